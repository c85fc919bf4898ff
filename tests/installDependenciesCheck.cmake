# tools/install-dependencies run by a user who is not root, with every package
# missing, on a PATH of stand-ins (id, dpkg-query, apt-get, and sudo or none):
# without sudo it prints the apt-get line to run as root and fails, running
# nothing; with sudo it installs through it.
# Run as: cmake -DSOURCE=<project dir> -DWORK=<scratch dir> -P installDependenciesCheck.cmake
cmake_minimum_required(VERSION 3.25)
find_program(SH sh REQUIRED)
find_program(GREP grep REQUIRED)

# A PATH of stand-ins; each records its arguments in calls.log. WITH_SUDO puts
# a sudo there that runs its command.
function(make_path directory with_sudo)
  file(REMOVE_RECURSE "${directory}")
  file(MAKE_DIRECTORY "${directory}")
  file(CREATE_LINK "${GREP}" "${directory}/grep" SYMBOLIC)
  set(stands_in id "echo 1000" dpkg-query "exit 1" apt-get "exit 0")
  if(with_sudo)
    list(APPEND stands_in sudo "\"$@\"")
  endif()
  while(stands_in)
    list(POP_FRONT stands_in name body)
    file(WRITE "${directory}/${name}" "#!${SH}\necho \"${name} $*\" >>\"${directory}/calls.log\"\n${body}\n")
    file(CHMOD "${directory}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  endwhile()
endfunction()

function(run_script directory)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PATH=${directory} ${SH} ${SOURCE}/tools/install-dependencies
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(calls "")
  if(EXISTS "${directory}/calls.log")
    file(READ "${directory}/calls.log" calls)
  endif()
  set(result "${result}" PARENT_SCOPE)
  set(said "${output}${errors}" PARENT_SCOPE)
  set(calls "${calls}" PARENT_SCOPE)
endfunction()

make_path("${WORK}/no-sudo" OFF)
run_script("${WORK}/no-sudo")
if(result EQUAL 0 OR NOT said MATCHES "apt-get update && apt-get install -y --no-install-recommends [^\n]* libgmp-dev"
   OR said MATCHES "not found")
  message(FATAL_ERROR "without root or sudo (exit ${result}), expected the apt-get line and a failure:\n${said}")
endif()
if(calls MATCHES "apt-get")
  message(FATAL_ERROR "without root or sudo, apt-get was run:\n${calls}")
endif()

make_path("${WORK}/sudo" ON)
run_script("${WORK}/sudo")
if(NOT result EQUAL 0 OR NOT calls MATCHES "sudo apt-get install [^\n]* libgmp-dev")
  message(FATAL_ERROR "with sudo (exit ${result}), expected apt-get install through sudo:\n${said}\n${calls}")
endif()
