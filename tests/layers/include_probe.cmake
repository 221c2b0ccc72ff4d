# Compiles a file that holds one include, with exactly the include paths a layer is built
# with, and checks that the include compiles (EXPECT=allowed) or is refused because the layer
# does not see the header (EXPECT=refused): not found, or one of the stand-ins for SDL or ALSA.
# cmake -DCOMPILER=... -DSTANDARD=-std=c++20 -DINCLUDES=layers/NAME.includes -DLAYER=NAME
#       -DHEADER=services/x.h|<SDL2/SDL.h> -DEXPECT=allowed|refused -DWORK=folder -P include_probe.cmake

foreach(var COMPILER INCLUDES LAYER HEADER EXPECT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "include_probe: ${var} not given")
  endif()
endforeach()

file(STRINGS ${INCLUDES} folders)
set(flags)
foreach(folder ${folders})
  list(APPEND flags -I${folder})
endforeach()

if(HEADER MATCHES "^<")
  set(line "#include ${HEADER}")
else()
  set(line "#include \"${HEADER}\"")
endif()
# The probe stands in a folder of its own, so only the include paths can find the header.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/probe.cpp "${line}\n")
execute_process(COMMAND ${COMPILER} ${STANDARD} -fsyntax-only ${flags} ${WORK}/probe.cpp
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)

if(EXPECT STREQUAL "allowed")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${LAYER} should see ${HEADER}, but the include does not compile:\n${output}")
  endif()
  message(STATUS "${LAYER} sees ${HEADER}")
elseif(EXPECT STREQUAL "refused")
  if(status EQUAL 0)
    message(FATAL_ERROR "${LAYER} sees ${HEADER}, which lies outside what it stands on")
  endif()
  if(NOT output MATCHES "No such file|file not found|are the window back end's own")
    message(FATAL_ERROR "the include of ${HEADER} in ${LAYER} failed, but not for want of the header:\n${output}")
  endif()
  message(STATUS "${LAYER} does not see ${HEADER}")
else()
  message(FATAL_ERROR "include_probe: EXPECT is allowed or refused, not ${EXPECT}")
endif()
