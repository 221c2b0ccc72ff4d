# zlib for the browser build's PNG writer, which the browser toolchain lacks (its own would be
# fetched from the net): the deflate side of Debian's source of the zlib that the native build
# links, which scripts/web fetches into the build folder, so that a shot has the same bytes on
# every host. Its CRC tables are computed when first used rather than stored, which keeps
# about 5 KiB (compressed) of numbers out of the download. Named as the system's zlib is.
enable_language(C)
set(VORNHAM_ZLIB_SOURCE ${PROJECT_BINARY_DIR}/zlib/src CACHE PATH "zlib's unpacked source")
if(NOT EXISTS ${VORNHAM_ZLIB_SOURCE}/deflate.c)
  message(FATAL_ERROR "no zlib source in ${VORNHAM_ZLIB_SOURCE}: scripts/web fetches it")
endif()
add_library(vornham_web_zlib STATIC)
foreach(name adler32 compress crc32 deflate trees zutil)
  target_sources(vornham_web_zlib PRIVATE ${VORNHAM_ZLIB_SOURCE}/${name}.c)
endforeach()
target_include_directories(vornham_web_zlib SYSTEM PUBLIC ${VORNHAM_ZLIB_SOURCE})
target_compile_definitions(vornham_web_zlib PRIVATE DYNAMIC_CRC_TABLE)
target_compile_options(vornham_web_zlib PRIVATE -w)  # its warnings are not ours to fix
add_library(ZLIB::ZLIB ALIAS vornham_web_zlib)
