# The WebAssembly build's tests where its tools are missing: skipped, with the
# reason and the remedy; in CI (CI=true), where they must run, a failure.
#   cmake -DREASON=... [-DREMEDY=...] -P unavailable.cmake
if(NOT DEFINED REMEDY)
  set(REMEDY "QROOT_WITH_WEB=1 sh tools/install-dependencies installs them")
endif()
set(text "the WebAssembly build's tests: ${REASON} (${REMEDY})")
if("$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "${text}, and CI must run them")
endif()
message("skipped: ${text}")
