# Cross-building the Windows program on Debian: MinGW-w64's GCC for x86-64 in its POSIX thread
# model (std::thread and std::mutex need it), Debian's MinGW zlib, and nothing of the build
# machine's own libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs made here run under Wine: the tests' discovery and ctest go through it.
find_program(VORNHAM_WINE_LOADER NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VORNHAM_WINE_LOADER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORNHAM_WINE_LOADER})
endif()

# One self-contained program: the C++ run-time, the threads library and zlib linked in, so
# that nothing but the system's own DLLs has to lie beside it. Unused code is dropped and the
# symbols stripped: most of the program is then the C++ run-time's locale and streams.
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--gc-sections -s")
set(ZLIB_USE_STATIC_LIBS ON)
