# Every external package, found once. Folders link the imported targets named here and never
# look a package up themselves.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(OpenSSL REQUIRED)

function(lumora_pkg name)
  pkg_check_modules(${name} REQUIRED IMPORTED_TARGET GLOBAL ${ARGN})
endfunction()

lumora_pkg(CURL libcurl)
lumora_pkg(PLIST libplist-2.0)
lumora_pkg(SIMPLEINI simpleini)
lumora_pkg(SDL2 sdl2)
lumora_pkg(DRAWING cairo pangocairo libjpeg)
lumora_pkg(GIO gio-2.0)
lumora_pkg(EGL egl)
lumora_pkg(GLES glesv2)
lumora_pkg(FFMPEG libavformat libavcodec libavutil libswresample libswscale)
lumora_pkg(RTMP librtmp)
lumora_pkg(SOUNDTOUCH soundtouch)
lumora_pkg(CPP_HTTPLIB cpp-httplib)
lumora_pkg(WEBKIT webkit2gtk-4.1 gtk+-3.0)
# GModule asks programs to export all their symbols (for GtkBuilder's signal handlers, which we
# do not use). Exported, our sanitized copies of inline library code (shared_ptr's counts) would
# stand in for the web engine's own, which the undefined-behaviour checks then misjudge.
get_target_property(webkit_link_options PkgConfig::WEBKIT INTERFACE_LINK_OPTIONS)
list(REMOVE_ITEM webkit_link_options "-Wl,--export-dynamic")
set_target_properties(PkgConfig::WEBKIT PROPERTIES INTERFACE_LINK_OPTIONS "${webkit_link_options}")
lumora_pkg(MINIZIP minizip)

# Standalone Asio is header-only and ships no pkg-config file.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(Asio::Asio INTERFACE IMPORTED GLOBAL)
target_include_directories(Asio::Asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(Asio::Asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(Asio::Asio INTERFACE Threads::Threads)

# libFuzzer's input splitter (FuzzedDataProvider.h) is one header of clang's; the fuzz targets' replay
# builds (GCC) include it from there too.
file(GLOB LUMORA_CLANG_INCLUDE_DIRS /usr/lib/llvm-*/lib/clang/*/include)
find_path(FUZZED_DATA_PROVIDER_DIR fuzzer/FuzzedDataProvider.h HINTS ${LUMORA_CLANG_INCLUDE_DIRS} REQUIRED)
add_library(FuzzedDataProvider INTERFACE IMPORTED GLOBAL)
target_include_directories(FuzzedDataProvider SYSTEM INTERFACE ${FUZZED_DATA_PROVIDER_DIR}/fuzzer)

if(NOT LUMORA_FUZZ)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()
