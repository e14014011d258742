# LUMORA_SANITIZE instruments every target of the build with the named sanitizers, for the test
# runs: "address,undefined" (every test) or "thread" (the tests whose code runs on several
# threads). Each sanitizer build lives in a folder of its own (build-asan, build-tsan).
set(LUMORA_SANITIZE "" CACHE STRING "Sanitizers for every target: address,undefined or thread; empty for none")

# They compile at -O1 with line tables only: a quarter faster to build than -O2 -g, and reports
# still name file and line. Half of what is compiled is tests, see lumora_sanitized_test_code.
if(LUMORA_SANITIZE)
  add_compile_options(-O1 -g1 -fsanitize=${LUMORA_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${LUMORA_SANITIZE})
endif()
# The web engine's libraries call the standard library's inline templates (shared_ptr's release)
# through the copies in our instrumented program, whose dynamic-type check cannot see the
# engine's hidden type information and stops the program with a false "invalid vptr" as a web
# view goes away. Every other undefined-behaviour check stays on.
if(LUMORA_SANITIZE MATCHES "undefined")
  add_compile_options(-fno-sanitize=vptr)
endif()
# Asio's handler calls end in a memory fence, which ThreadSanitizer cannot model and GCC says so
# in every file that runs a handler; the handlers are ordered by the queue's mutex, which it does.
if(LUMORA_SANITIZE MATCHES "thread")
  add_compile_options(-Wno-tsan)
endif()

# lumora_sanitizer_defaults(<executable>): in a sanitizer build (the fuzz build is one), the
# program carries the sanitizers' defaults (tests/sanitizers/SanitizerDefaults.cpp), so that it
# runs the same under ctest, by hand, started by a test, or exploring with libFuzzer.
# The defaults are compiled once, for every program (an object library: the linker keeps its
# definitions, which a static library's would lose to the runtimes' weak defaults).
function(lumora_sanitizer_defaults target)
  if(LUMORA_SANITIZE OR LUMORA_FUZZ)
    if(NOT TARGET lumora_sanitizer_defaults)
      add_library(lumora_sanitizer_defaults OBJECT ${CMAKE_SOURCE_DIR}/tests/sanitizers/SanitizerDefaults.cpp)
      # The sanitizers call it while they start, before the memory their checks use is there.
      target_compile_options(lumora_sanitizer_defaults PRIVATE -fno-sanitize=all)
    endif()
    target_link_libraries(${target} PRIVATE lumora_sanitizer_defaults)
  endif()
endfunction()

# lumora_sanitized_test_code(<test binary>): in a sanitizer build, the test's own code compiles at
# -O0, a third faster than at -O1, and without the undefined-behaviour checks, a further sixth:
# it holds no loop that a test's time depends on, and little arithmetic of its own. The code
# under test, in the libraries, keeps -O1 and every check; AddressSanitizer stays on for both.
function(lumora_sanitized_test_code target)
  if(LUMORA_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
    if(LUMORA_SANITIZE MATCHES "undefined")
      target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
    endif()
  endif()
endfunction()

# lumora_sanitized_bench_code(<benchmark>): a sanitizer build compiles the benchmarks only so that
# they keep building (their figures come from a release build): their own code at -O0 and
# without instrumentation, linked with the sanitizers' runtimes that the libraries need.
function(lumora_sanitized_bench_code target)
  if(LUMORA_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -fno-sanitize=all)
  endif()
endfunction()
