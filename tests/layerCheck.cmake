# The layers look only down: a source of one layer includes headers of its own
# layer and of the layers below it, never of one above or beside it.
#   base <- arith <- console <- runtime <- solver <- program
#                    console <- platform <------------ program
#                    console <- web <----------------- program
#                    platform <- web (the page reuses the Linux display and key decoder)
# program/ is the top: it puts the program together (qroot's main, and the
# WebAssembly build's) and may include any layer.
# Run as: cmake -DSOURCE=<project dir> -P layerCheck.cmake
cmake_minimum_required(VERSION 3.25)
set(below_base "")
set(below_arith base)
set(below_console base arith)
set(below_runtime base arith console)
set(below_solver base arith console runtime)
set(below_platform base arith console)
set(below_web base arith console platform)
set(below_program base arith console runtime solver platform web)

set(broken "")
foreach(layer base arith console runtime solver platform web program)
  file(GLOB sources ${SOURCE}/${layer}/*.h ${SOURCE}/${layer}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^#include \"[a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" included ${line})
      if(NOT included STREQUAL layer AND NOT included IN_LIST below_${layer})
        file(RELATIVE_PATH name ${SOURCE} ${source})
        list(APPEND broken "${name}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(broken)
  list(JOIN broken "\n  " text)
  message(FATAL_ERROR "includes against the layers:\n  ${text}")
endif()
