# varneth-tool lint from the outside: the report on standard output, the summary on standard
# error, and the exit status for errors, for a clean game and for a game that cannot be read.
#   cmake -DTOOL=path -DFIXTURES=dir -DWORK=dir -P lint_tool_test.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var TOOL FIXTURES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "lint_tool_test.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${FIXTURES}/lint_faults" "${FIXTURES}/lint_clean" DESTINATION "${WORK}")

function(run_lint expectedStatus)
  execute_process(COMMAND "${TOOL}" lint ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status STREQUAL expectedStatus)
    message(FATAL_ERROR "varneth-tool lint ${ARGN}\nexited with ${status}, expected "
                        "${expectedStatus}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Errors: status 1, every finding named by the path given, the count on standard error.
run_lint(1 "${WORK}/lint_faults")
string(REPLACE "${WORK}/" "" out "${out}")
file(READ "${FIXTURES}/lint_faults.report" expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the report differs from lint_faults.report:\n${out}")
endif()
if(NOT err STREQUAL "13 errors, 4 warnings\n")
  message(FATAL_ERROR "unexpected summary: ${err}")
endif()

# A clean game, named by its settings file: status 0 and nothing on standard output.
run_lint(0 "${WORK}/lint_clean/jogo.ini")
if(NOT out STREQUAL "" OR NOT err STREQUAL "0 errors, 0 warnings\n")
  message(FATAL_ERROR "a clean game gave:\n${out}${err}")
endif()

# Warnings alone leave the status at 0.
file(WRITE "${WORK}/lint_warnings/start.scp" ":nunca\r\nfim\r\n")
run_lint(0 "${WORK}/lint_warnings")
if(NOT out STREQUAL "${WORK}/lint_warnings/start.scp:1: warning: label \"nunca\" is never jumped to\n")
  message(FATAL_ERROR "unexpected report: ${out}")
endif()

run_lint(2 "${WORK}/no_such_game")
run_lint(2)
