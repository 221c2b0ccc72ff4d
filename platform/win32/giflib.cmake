# giflib for the Windows program's captures (--capture), which Debian does not build for
# MinGW: Debian's source of the giflib that the native build links (Debian's patches applied),
# which scripts/windows fetches into the build folder, compiled here into the program, so that
# a capture has the same bytes on both hosts. Named as the system's giflib is, so that the
# capture layer links it as it does the system's.
enable_language(C)
set(VORNHAM_GIFLIB_SOURCE ${PROJECT_BINARY_DIR}/giflib/src CACHE PATH "giflib's unpacked source")
if(NOT EXISTS ${VORNHAM_GIFLIB_SOURCE}/egif_lib.c)
  message(FATAL_ERROR "no giflib source in ${VORNHAM_GIFLIB_SOURCE}: scripts/windows fetches it")
endif()
add_library(vornham_win32_giflib STATIC)
# The library's files as its Makefile lists them.
foreach(name dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize)
  target_sources(vornham_win32_giflib PRIVATE ${VORNHAM_GIFLIB_SOURCE}/${name}.c)
endforeach()
target_include_directories(vornham_win32_giflib SYSTEM PUBLIC ${VORNHAM_GIFLIB_SOURCE})
set_target_properties(vornham_win32_giflib PROPERTIES C_STANDARD 99 C_EXTENSIONS ON)
target_compile_options(vornham_win32_giflib PRIVATE -w)  # its warnings are not ours to fix
add_library(GIF::GIF ALIAS vornham_win32_giflib)
