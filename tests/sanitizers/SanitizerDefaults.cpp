// The sanitizers' defaults for every program of a sanitizer build: the test binaries, and the
// client and the stand-in service that tests start. Options in the environment (ASAN_OPTIONS,
// LSAN_OPTIONS, UBSAN_OPTIONS, TSAN_OPTIONS) still override them.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>

#define LUMORA_SANITIZER_DEFAULT extern "C" __attribute__((visibility("default"), used)) const char*

namespace {

// The suppressions are the clone's files, found as the programs find their data: in the first
// folder, from the executable's up, that holds tests/sanitizers. The sanitizers ask for their
// options before their interceptors are ready, so this uses raw system calls and buffers of its own.
constexpr size_t kBuffer = 8192;

// Appends `text` at `at` within a buffer of kBuffer bytes, always terminated; the new end.
size_t append(char* into, size_t at, const char* text)
{
    while (*text && at + 1 < kBuffer)
        into[at++] = *text++;
    into[at] = '\0';
    return at;
}

// The path of tests/sanitizers/<file> in the first folder above the executable that holds it.
bool findSuppressions(char* path, const char* file)
{
    char folder[kBuffer];
    long end = syscall(SYS_readlinkat, AT_FDCWD, "/proc/self/exe", folder, kBuffer / 2);
    if (end <= 0)
        return false;
    folder[end] = '\0';
    for (;;) {
        while (end > 0 && folder[end] != '/')
            --end;
        folder[end] = '\0';
        append(path, append(path, append(path, 0, folder), "/tests/sanitizers/"), file);
        if (syscall(SYS_faccessat, AT_FDCWD, path, R_OK, 0) == 0)
            return true;
        if (end == 0)
            return false;
    }
}

// "suppressions=<found file>:<rest>", or `rest` alone when no folder holds the file: a
// suppressions file that cannot be read stops the program.
const char* withSuppressions(char* options, const char* file, const char* rest)
{
    char path[kBuffer];
    size_t at = 0;
    if (findSuppressions(path, file))
        at = append(options, append(options, append(options, 0, "suppressions="), path), ":");
    append(options, at, rest);
    return options;
}

} // namespace

// Leaks are checked at exit; third-party caches that live as long as the process are not leaks.
LUMORA_SANITIZER_DEFAULT __lsan_default_options()
{
    static char options[kBuffer];
    return withSuppressions(options, "lsan.supp", "print_suppressions=0");
}

LUMORA_SANITIZER_DEFAULT __ubsan_default_options()
{
    return "print_stacktrace=1";
}

// Lock-order reports show where both locks were taken; third-party code that TSan cannot see
// into is left out (tsan.supp).
LUMORA_SANITIZER_DEFAULT __tsan_default_options()
{
    static char options[kBuffer];
    return withSuppressions(options, "tsan.supp", "second_deadlock_stack=1");
}
