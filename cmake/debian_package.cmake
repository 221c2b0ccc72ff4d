# Run by cpack on the staged files of the Debian package before it packs them: what Debian's
# layout asks of the package that an install under a prefix should not have.
# - The program in /usr/games, where Debian keeps the programs of section games; under a prefix
#   it stays in bin/, which is on the user's PATH. The window module is found from the
#   program's folder, and ../lib/... leads to it from either.
# - No .comment sections (the compilers' names and versions) in the stripped binaries, as
#   Debian's dh_strip leaves them.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(usr ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
file(MAKE_DIRECTORY ${usr}/games)
file(RENAME ${usr}/bin/vornham ${usr}/games/vornham)
file(GLOB others ${usr}/bin/*)
if(others)
  message(FATAL_ERROR "the package has more than the program in bin/: ${others}")
endif()
file(REMOVE_RECURSE ${usr}/bin)
file(GLOB_RECURSE modules ${usr}/lib/*.so)
foreach(binary ${usr}/games/vornham ${modules})
  execute_process(COMMAND ${CPACK_VORNHAM_OBJCOPY} --remove-section=.comment ${binary}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
