# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers. The
# programs are linked statically, so that they run without the compiler's
# run-time DLLs; built programs (tests, the bundled vocabulary) are run
# through wine.
#   cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
if(NOT VST_MINGW_TRIPLE)
  set(VST_MINGW_TRIPLE x86_64-w64-mingw32)
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
endif()

# The "posix" thread model gives std::thread and std::mutex, which the test
# libraries need.
set(CMAKE_C_COMPILER ${VST_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VST_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VST_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VST_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages built for this target (GoogleTest) live outside the root.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(VST_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VST_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VST_WINE})
endif()
