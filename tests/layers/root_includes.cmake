# Every quoted include in the layers' code names its file from the project root
# ("platform/input/keymap.h"). An include written relative to the including file ("keymap.h",
# "../platform/keymap.h") is found beside the source before any include path, so it would
# pass a layer's boundaries unchecked.
# cmake -DROOT=folder -DFOLDERS="app;game;..." -P root_includes.cmake

set(wrong)
foreach(folder ${FOLDERS})
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(file ${found})
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(include ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" name "${include}")
      if(NOT name MATCHES "^(app|game|services|platform)/" OR name MATCHES "\\.\\./")
        list(APPEND wrong "${file}: \"${name}\"")
      endif()
    endforeach()
  endforeach()
endforeach()
if(wrong)
  list(JOIN wrong "\n  " lines)
  message(FATAL_ERROR "includes not written from the project root:\n  ${lines}")
endif()
