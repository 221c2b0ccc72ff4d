# The layers of the program as libraries that the build holds to their places. Sources write
# includes from the project root ("services/graphics.h"), but no target is given the root as
# an include path: each layer gets a folder of its own in the build tree holding links to its
# headers only (its view), and a library sees its own view and the views of the layers it
# links. An include across a boundary the graph does not draw is then a missing file, and the
# layers that may not use SDL find stand-ins for its headers (and for ALSA's, which the
# window back end uses too) that stop the compile. With
# VORNHAM_LINK_CHECKS, each layer is also linked whole against what it declares, so a call
# into a layer it does not link fails to link.

set(VORNHAM_VIEWS ${PROJECT_BINARY_DIR}/layers)
set(VORNHAM_WINDOW_STAND_INS ${VORNHAM_VIEWS}/window-libraries-stand-ins)

# vornham_files(VAR PATTERN... [EXCEPT PATTERN...]): the files under the project root that
# match, as paths from the root, without those matching the EXCEPT patterns. A pattern without
# wildcards names a file that may not exist yet, and yields nothing until it does.
function(vornham_files var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCEPT")
  set(files)
  foreach(pattern ${arg_UNPARSED_ARGUMENTS})
    file(GLOB found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${pattern})
    list(APPEND files ${found})
  endforeach()
  foreach(pattern ${arg_EXCEPT})
    file(GLOB found RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${pattern})
    if(found)
      list(REMOVE_ITEM files ${found})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# A folder of links to the given headers (paths from the root), laid out as in the source
# tree. Remade at every configure, so a header that left the layer leaves its view too.
function(vornham_make_view folder)
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  foreach(header ${ARGN})
    get_filename_component(parent ${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${folder}/${header} SYMBOLIC)
  endforeach()
endfunction()

# Stand-ins for every header of the libraries the window back end keeps to itself (SDL, ALSA),
# each an #error: found before the system's copy by any layer that may not use SDL
# (everything but the window back end).
function(vornham_make_window_stand_ins)
  file(REMOVE_RECURSE ${VORNHAM_WINDOW_STAND_INS})
  foreach(library ${ARGN})
    # The folder the library's headers are included through: SDL2/ for SDL.h, alsa/ for ALSA.
    get_target_property(folders ${library} INTERFACE_INCLUDE_DIRECTORIES)
    set(header_dir)
    foreach(folder ${folders})
      if(EXISTS ${folder}/SDL.h)
        set(header_dir ${folder})
      elseif(EXISTS ${folder}/alsa/asoundlib.h)
        set(header_dir ${folder}/alsa)
      endif()
    endforeach()
    if(NOT header_dir)
      message(FATAL_ERROR "no SDL.h or alsa/asoundlib.h in the include folders of ${library}: ${folders}")
    endif()
    get_filename_component(prefix ${header_dir} NAME)
    file(GLOB headers RELATIVE ${header_dir} ${header_dir}/*.h)
    foreach(header ${headers})
      file(WRITE ${VORNHAM_WINDOW_STAND_INS}/${prefix}/${header}
        "#error \"the headers in ${prefix}/ are the window back end's own: other layers reach the host through platform/contract/platform.h\"\n")
    endforeach()
  endforeach()
endfunction()

# vornham_layer(TARGET KIND
#     [SOURCES PATTERN...]   its sources
#     [HEADERS PATTERN...]   its headers that the layers above it may include
#     [INTERNAL PATTERN...]  its headers that only it (and the tests) may include
#     [EXCEPT PATTERN...]    files the patterns above leave out (another layer's)
#     [SEES TARGET...]       the layers it stands on: linked, their views visible to it and
#                            to whatever links it
#     [USES TARGET...]       layers or outside libraries (zlib, SDL2) it links privately:
#                            visible to it, not to what links it)
# KIND is STATIC, OBJECT, INTERFACE or EXECUTABLE. Patterns are globs from the project root.
# A layer that USES SDL2::SDL2 is the only kind that finds SDL's (and ALSA's) real headers.
function(vornham_layer target kind)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;HEADERS;INTERNAL;EXCEPT;SEES;USES")
  vornham_files(sources ${arg_SOURCES} EXCEPT ${arg_EXCEPT})
  vornham_files(headers ${arg_HEADERS} EXCEPT ${arg_EXCEPT})
  vornham_files(internal ${arg_INTERNAL} EXCEPT ${arg_EXCEPT})
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/)
  if(kind STREQUAL "EXECUTABLE")
    add_executable(${target} ${sources})
  else()
    add_library(${target} ${kind} ${sources})
  endif()
  if(kind STREQUAL "INTERFACE")
    set(scope INTERFACE)
  elseif(kind STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()

  if(headers)
    vornham_make_view(${VORNHAM_VIEWS}/${target} ${headers})
    target_include_directories(${target} ${scope} ${VORNHAM_VIEWS}/${target})
  endif()
  target_link_libraries(${target} ${scope} ${arg_SEES})
  if(kind STREQUAL "INTERFACE")
    return()
  endif()
  if(internal)
    vornham_make_view(${VORNHAM_VIEWS}/${target}-internal ${internal})
    target_include_directories(${target} PRIVATE ${VORNHAM_VIEWS}/${target}-internal)
  endif()
  target_link_libraries(${target} PRIVATE ${arg_USES})
  if(TARGET SDL2::SDL2 AND NOT "SDL2::SDL2" IN_LIST arg_USES)
    target_include_directories(${target} BEFORE PRIVATE ${VORNHAM_WINDOW_STAND_INS})
  endif()

  # What the layer sees, for the test that tries to include across its boundaries.
  file(GENERATE OUTPUT ${VORNHAM_VIEWS}/${target}.includes
       CONTENT "$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,\n>\n")

  # The layer linked whole, with only what it links: a symbol it uses from a layer it does not
  # link is missing here even when the program happens to link that layer too.
  if(VORNHAM_LINK_CHECKS AND NOT kind STREQUAL "EXECUTABLE")
    if(NOT EXISTS ${VORNHAM_VIEWS}/link_check.cpp)
      file(WRITE ${VORNHAM_VIEWS}/link_check.cpp
        "// A program that only holds a layer linked whole.\nint main() { return 0; }\n")
    endif()
    add_executable(${target}_link_check ${VORNHAM_VIEWS}/link_check.cpp)
    set_target_properties(${target}_link_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORNHAM_VIEWS})
    if(kind STREQUAL "STATIC")
      target_link_libraries(${target}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    else()
      target_link_libraries(${target}_link_check PRIVATE ${target})
    endif()
  endif()
endfunction()
