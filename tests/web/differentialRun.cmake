# The differential run: the native and the WebAssembly differentialRun write
# their results for the same COUNT operand sets, and every byte must agree.
#   cmake -DCOUNT=... -DNATIVE=... -DWEB="node;....js" -DCOMPARE=compareText -DOUTPUT=prefix -P differentialRun.cmake
# The two outputs are kept after a failure for a look, and removed after a pass.
execute_process(COMMAND ${NATIVE} ${COUNT} OUTPUT_FILE ${OUTPUT}.native RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the native differentialRun failed (${status})")
endif()
execute_process(COMMAND ${WEB} ${COUNT} OUTPUT_FILE ${OUTPUT}.web RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the WebAssembly differentialRun failed (${status})")
endif()
execute_process(COMMAND ${COMPARE} ${OUTPUT}.native ${OUTPUT}.web RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the WebAssembly build's results differ from the native build's: ${OUTPUT}.native, ${OUTPUT}.web")
endif()
file(SIZE ${OUTPUT}.native size)
if(size EQUAL 0)
  message(FATAL_ERROR "differentialRun wrote nothing")
endif()
file(REMOVE ${OUTPUT}.native ${OUTPUT}.web)
message("${COUNT} operand sets, ${size} bytes of results, 0 differences")
