# Installs the build into a fresh prefix and checks that the program and its
# manual page land where a Linux system looks for them.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE result
                OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
if(NOT EXISTS "${PREFIX}/bin/qroot" OR IS_DIRECTORY "${PREFIX}/bin/qroot")
  message(FATAL_ERROR "no bin/qroot")
endif()
execute_process(COMMAND sh -c "printf '1\\r3\\r2\\r' | '${PREFIX}/bin/qroot'" OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT output MATCHES "x2 = -2 ")
  message(FATAL_ERROR "the installed qroot did not run the dialogue: ${result}")
endif()
file(READ "${PREFIX}/share/man/man1/qroot.1" page)
if(NOT page MATCHES "\\.TH QROOT 1" OR NOT page MATCHES "\\.SH EXIT STATUS")
  message(FATAL_ERROR "share/man/man1/qroot.1 is not the manual page")
endif()
