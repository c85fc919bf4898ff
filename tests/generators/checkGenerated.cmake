# Runs a table's generator and compares what it writes with the committed file:
#   cmake -DGENERATOR=... -DCOMPARE=... -DCOMMITTED=... -DOUTPUT=... -P checkGenerated.cmake
# OUTPUT keeps the generator's output for a look after a failure.
execute_process(COMMAND ${GENERATOR} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${status})")
endif()
execute_process(COMMAND ${COMPARE} ${OUTPUT} ${COMMITTED} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what ${GENERATOR} writes")
endif()
