# Helpers that give every folder the same shape: one library, one test binary, one benchmark.

# The precompiled headers, each compiled once and shared by every target compiled with the same
# options (one per target took as long as compiling a tenth of the project). A target that uses
# one must be compiled with its holder's options: the libraries and programs, the tests' own code
# (lumora_sanitized_test_code) and the benchmarks' (lumora_sanitized_bench_code) each have theirs.
# Definitions a target adds are fine; every target compiles with -pthread (CMakeLists.txt).
# lumora_use_pch(<target> [TEST|BENCH]): the standard library's headers; with TEST, the test
# frameworks' too; with BENCH, the standard library's compiled as the benchmarks' code is.
function(lumora_pch_holder holder header)
  add_library(${holder} OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/precompiled.cpp)
  target_precompile_headers(${holder} PRIVATE ${header})
  target_include_directories(${holder} PRIVATE ${CMAKE_SOURCE_DIR})
  # Without the headers' times in it, a precompiled header made from the same headers is the same
  # file in every clone, so ccache finds the compiles that use it (scripts/fixed-tree).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${holder} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()
lumora_pch_holder(lumora_pch ${CMAKE_SOURCE_DIR}/cmake/lumora_pch.h)
if(NOT LUMORA_FUZZ)
  lumora_pch_holder(lumora_test_pch ${CMAKE_SOURCE_DIR}/cmake/lumora_test_pch.h)
  target_link_libraries(lumora_test_pch PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
  lumora_pch_holder(lumora_bench_pch ${CMAKE_SOURCE_DIR}/cmake/lumora_pch.h)
endif()

function(lumora_use_pch target)
  set(holder lumora_pch)
  if(ARGV1 STREQUAL "TEST")
    set(holder lumora_test_pch)
  elseif(ARGV1 STREQUAL "BENCH")
    set(holder lumora_bench_pch)
  endif()
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${holder})
endfunction()

# In the unity build every library's source is also compiled on its own, for errors only (no
# code is made): a file that leans on a header that only its batch neighbours include fails
# there, so that the batches never hide a missing include. The test binaries' whole batches
# (lumora_whole_batch) are checked there too. scripts/check-sources-alone builds it.
if(LUMORA_UNITY_BUILD)
  add_custom_target(sources_alone)
endif()

# The holders of the tests' and the benchmarks' precompiled headers are compiled as their code is.
if(NOT LUMORA_FUZZ)
  lumora_sanitized_test_code(lumora_test_pch)
  lumora_sanitized_bench_code(lumora_bench_pch)
endif()

function(lumora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # In a batch each source is included by another file, and GCC then takes a class whose base
  # lies in that source's anonymous namespace for one that a header shares between sources.
  if(LUMORA_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# lumora_library(<name> SOURCES ... [DEPS ...])
# The library's public headers are included by folder from the project root:
# #include "platform/foundation/RunLoop.h".
function(lumora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  lumora_use_pch(${name})
  lumora_warnings(${name})
  if(LUMORA_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LUMORA_UNITY_BATCH_SIZE})
    lumora_sources_alone(${name})
  endif()
endfunction()

# The check of a batched library's sources one by one: the same sources, include folders,
# definitions and options (those added after the library was made too), compiled for errors only,
# with the libraries' precompiled standard headers (clang reads only what a file uses of them).
# The first source of each batch is left out: its batch compiles it as alone, with the same
# precompiled headers, before any other source; cmake/first-of-batch.cmake checks, as part of the
# check, that each batch begins with the source left out for it.
function(lumora_sources_alone name)
  get_target_property(sources ${name} SOURCES)
  set(batch_size ${LUMORA_UNITY_BATCH_SIZE})
  list(LENGTH sources count)
  if(batch_size LESS_EQUAL 0)
    set(batch_size ${count})
  endif()
  set(alone "")
  set(firsts "")
  set(index 0)
  foreach(source IN LISTS sources)
    math(EXPR position "${index} % ${batch_size}")
    if(position EQUAL 0)
      math(EXPR batch "${index} / ${batch_size}")
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND firsts "${batch}|${path}")
    else()
      list(APPEND alone ${source})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  add_custom_target(${name}_batch_firsts
    COMMAND ${CMAKE_COMMAND} "-DUNITY_DIR=${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/Unity"
      "-DFIRSTS=${firsts}" -P ${CMAKE_SOURCE_DIR}/cmake/first-of-batch.cmake
    VERBATIM)
  add_dependencies(sources_alone ${name}_batch_firsts)
  if(NOT alone)
    return()
  endif()
  lumora_syntax_check(${name}_alone ${name} "" ${alone})
endfunction()

# lumora_syntax_check(<check> <of> <pch kind> <sources>...): the sources compiled for errors only,
# with the include folders, definitions and options of target <of> (those added after it was made
# too) and the precompiled headers of lumora_use_pch's <pch kind>; part of sources_alone.
function(lumora_syntax_check check of pch)
  add_library(${check} OBJECT EXCLUDE_FROM_ALL ${ARGN})
  lumora_use_pch(${check} ${pch})
  set_target_properties(${check} PROPERTIES CXX_COMPILER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/syntax-only)
  target_include_directories(${check} PRIVATE $<TARGET_PROPERTY:${of},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${check} PRIVATE $<TARGET_PROPERTY:${of},COMPILE_DEFINITIONS>)
  target_compile_options(${check} PRIVATE $<TARGET_PROPERTY:${of},COMPILE_OPTIONS>)
  add_dependencies(sources_alone ${check})
endfunction()

# lumora_whole_batch(<test binary> <sources>...): a binary with more sources than one batch also
# has them checked for errors as one whole batch (sources_alone), so that no two of its files
# clash whatever batches they fall into as files are added; a smaller binary is one batch already.
# No code is made: about 40 CPU seconds for the four binaries that need it today.
function(lumora_whole_batch name)
  list(LENGTH ARGN count)
  if(LUMORA_UNITY_BATCH_SIZE LESS_EQUAL 0 OR count LESS_EQUAL LUMORA_UNITY_BATCH_SIZE)
    return()
  endif()
  lumora_syntax_check(${name}_whole ${name} TEST ${ARGN})
  set_target_properties(${name}_whole PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
endfunction()

# lumora_test(<name> SOURCES ... DEPS ... [EACH_CASE]): a GoogleTest binary, labelled with its
# name (`ctest -L net_tests`). CTest runs it as one test, all its cases in one process: they
# share the display and the web engine, which take seconds to start in each new process. With
# EACH_CASE every case is a test of its own, listed at test time: for binaries whose cases each
# run programs of their own for many seconds, so that they spread over the cores.
function(lumora_test name)
  cmake_parse_arguments(ARG "EACH_CASE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} lumora_testkit GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE LUMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  lumora_warnings(${name})
  lumora_sanitizer_defaults(${name})
  lumora_sanitized_test_code(${name})
  lumora_use_pch(${name} TEST)
  # A test file's own code is small beside the headers and the framework templates it reads:
  # in batches a binary compiles in about half the time.
  if(LUMORA_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LUMORA_UNITY_BATCH_SIZE})
    lumora_whole_batch(${name} ${ARG_SOURCES})
  endif()
  if(ARG_EACH_CASE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "LUMORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}" LABELS ${name})
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "LUMORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}" LABELS ${name})
  endif()
endfunction()

# lumora_benchmark(<name> SOURCES ... DEPS ...): a Google Benchmark binary in bench/, whose main()
# is compiled once for all of them.
function(lumora_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET lumora_bench_main)
    add_library(lumora_bench_main OBJECT ${CMAKE_SOURCE_DIR}/bench/BenchMain.cpp)
    target_link_libraries(lumora_bench_main PRIVATE lumora_foundation benchmark::benchmark)
    lumora_warnings(lumora_bench_main)
    lumora_sanitized_bench_code(lumora_bench_main)
    lumora_use_pch(lumora_bench_main BENCH)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} lumora_bench_main lumora_foundation benchmark::benchmark)
  lumora_warnings(${name})
  lumora_sanitized_bench_code(${name})
  lumora_use_pch(${name} BENCH)
endfunction()

# lumora_fuzzer(<name> SOURCES ... DEPS ...): a fuzz target, with a test that replays the inputs
# kept in the calling folder, once each: corpus/ (inputs worth keeping) and regressions/ (inputs
# that once failed). In the LUMORA_FUZZ build (clang) it is a libFuzzer binary that scripts/fuzz
# explores with; in the other builds a plain program that runs the files it is given.
set(LUMORA_FUZZ_LIMITS -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=60)
function(lumora_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} FuzzedDataProvider)
  lumora_warnings(${name})
  add_dependencies(fuzzers ${name})
  set(inputs "")
  foreach(kept corpus regressions)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${kept})
      list(APPEND inputs ${CMAKE_CURRENT_SOURCE_DIR}/${kept})
    endif()
  endforeach()
  lumora_sanitizer_defaults(${name})
  if(LUMORA_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    add_test(NAME ${name} COMMAND ${name} -runs=0 ${LUMORA_FUZZ_LIMITS} ${inputs})
  else()
    # The replays' main(), compiled once for all of them.
    if(NOT TARGET lumora_fuzz_replay_main)
      add_library(lumora_fuzz_replay_main OBJECT ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
      lumora_warnings(lumora_fuzz_replay_main)
    endif()
    target_link_libraries(${name} PRIVATE lumora_fuzz_replay_main)
    add_test(NAME ${name} COMMAND ${name} ${inputs})
    # The same limits under AddressSanitizer: one huge allocation, or too much held, fails.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=max_allocation_size_mb=512:hard_rss_limit_mb=2048")
  endif()
endfunction()

# lumora_folder_library(<name> DEPS ... [PRIVATE_DEPS ...]): a library of every .cpp of the calling
# folder, for the folders that grow screen by screen (the shell and subsystems 4 to 11).
function(lumora_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  lumora_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
endfunction()

# lumora_folder_test(<name> [EACH_CASE] DEPS ...): the test binary of every .cpp of the calling
# tests folder.
function(lumora_folder_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  lumora_test(${name} SOURCES ${sources} ${ARGN})
endfunction()
