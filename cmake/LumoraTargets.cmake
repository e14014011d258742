# Helpers that give every folder the same shape: one library, one test binary, one benchmark.

# A precompiled header of the standard library, shared by every target of the project.
add_library(lumora_pch INTERFACE)
target_precompile_headers(lumora_pch INTERFACE ${CMAKE_SOURCE_DIR}/cmake/lumora_pch.h)

function(lumora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# lumora_library(<name> SOURCES ... [DEPS ...])
# The library's public headers are included by folder from the project root:
# #include "platform/foundation/RunLoop.h".
function(lumora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} lumora_pch)
  lumora_warnings(${name})
endfunction()

# lumora_test(<name> SOURCES ... DEPS ...): a GoogleTest binary, its cases listed to CTest at test time.
function(lumora_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} lumora_testkit GTest::gtest GTest::gmock lumora_pch)
  target_compile_definitions(${name} PRIVATE LUMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  lumora_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "LUMORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# lumora_benchmark(<name> SOURCES ... DEPS ...): a Google Benchmark binary in bench/.
function(lumora_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main lumora_pch)
  lumora_warnings(${name})
endfunction()

# lumora_fuzzer(<name> SOURCES ... DEPS ... [CORPUS dir]): a libFuzzer target (only in the
# LUMORA_FUZZ build), with a short bounded run registered as a test.
function(lumora_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  add_dependencies(fuzzers ${name})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${work})
  add_test(NAME ${name} COMMAND ${name} -runs=200000 -max_total_time=60 -max_len=4096 ${work} ${ARG_CORPUS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "UBSAN_OPTIONS=halt_on_error=1")
endfunction()

# lumora_folder_library(<name> DEPS ... [PRIVATE_DEPS ...]): a library of every .cpp of the calling
# folder, for the folders that grow screen by screen (the shell and subsystems 4 to 11).
function(lumora_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  lumora_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
endfunction()

# lumora_folder_test(<name> DEPS ...): the test binary of every .cpp of the calling tests folder.
function(lumora_folder_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  lumora_test(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
endfunction()
