// The sanitizers' defaults for every program of a sanitizer build: the test binaries, and the
// client and the stand-in service that tests start. Options in the environment (ASAN_OPTIONS,
// LSAN_OPTIONS, UBSAN_OPTIONS, TSAN_OPTIONS) still override them.
#define LUMORA_SANITIZER_DEFAULT extern "C" __attribute__((visibility("default"), used)) const char*

// Leaks are checked at exit; third-party caches that live as long as the process are not leaks.
LUMORA_SANITIZER_DEFAULT __lsan_default_options()
{
    return "suppressions=" LUMORA_SANITIZER_SUPPRESSIONS "/lsan.supp:print_suppressions=0";
}

LUMORA_SANITIZER_DEFAULT __ubsan_default_options()
{
    return "print_stacktrace=1";
}

// Lock-order reports show where both locks were taken; third-party code that TSan cannot see
// into is left out (tsan.supp).
LUMORA_SANITIZER_DEFAULT __tsan_default_options()
{
    return "second_deadlock_stack=1:suppressions=" LUMORA_SANITIZER_SUPPRESSIONS "/tsan.supp";
}
