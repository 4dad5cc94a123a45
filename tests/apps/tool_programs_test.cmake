# varneth-tool runs a game's programs only with --allow-programs:
#   cmake -DTOOL=path -DFIXTURES=dir -DWORK=dir -P tool_programs_test.cmake
# Without the option "executar#" acts as a program that could not start and "executar" opens
# nothing; standard error names each program once, with the option. The trace is the same
# either way, since the game sees no difference but the program's effect.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/checks.cmake)

foreach(var TOOL FIXTURES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "tool_programs_test.cmake needs -D${var}=...")
  endif()
endforeach()

function(fresh_game)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  file(COPY "${FIXTURES}/tool_programs" DESTINATION "${WORK}")
endfunction()
set(game "${WORK}/tool_programs")

# Runs the tool; it must exit with 0. Leaves standard output in `out` and standard error in `err`.
function(run_tool)
  execute_process(COMMAND "${TOOL}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "varneth-tool ${ARGN}\nexited with ${status}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Without the option: the marker is not written, one line names the program and the option, and
# the run goes on past the command.
fresh_game()
run_tool(run --trace "${game}/jogo.ini")
set(refusedTrace "${out}")
if(EXISTS "${game}/marca.txt")
  message(FATAL_ERROR "the program ran without --allow-programs")
endif()
expect_contains("${err}" "marca.sh um dois" "standard error")
expect_contains("${err}" "--allow-programs" "standard error")
expect_contains("${out}" "   2: pausa= 1" "the trace")
string(REGEX MATCHALL "\n" errLines "${err}")
list(LENGTH errLines errCount)
if(NOT errCount EQUAL 1)
  message(FATAL_ERROR "expected one line on standard error, got:\n${err}")
endif()

# With it: the program runs with its arguments, nothing is said, and the trace is the same.
fresh_game()
run_tool(run --trace --allow-programs "${game}/jogo.ini")
if(NOT EXISTS "${game}/marca.txt")
  message(FATAL_ERROR "the program did not run with --allow-programs\nstderr:\n${err}")
endif()
file(READ "${game}/marca.txt" marker)
if(NOT marker STREQUAL "um dois\n")
  message(FATAL_ERROR "the program got the arguments \"${marker}\"")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "an allowed program was reported on standard error:\n${err}")
endif()
if(NOT out STREQUAL refusedTrace)
  message(FATAL_ERROR "the traces differ:\nrefused:\n${refusedTrace}\nallowed:\n${out}")
endif()

# Opening a file with its program is refused the same way, and named once for two requests.
fresh_game()
run_tool(run "${game}/jogo.ini" abre)
expect_contains("${err}" "leia.txt" "standard error")
expect_contains("${err}" "--allow-programs" "standard error")
string(REGEX MATCHALL "\n" errLines "${err}")
list(LENGTH errLines errCount)
if(NOT errCount EQUAL 1)
  message(FATAL_ERROR "expected one line on standard error, got:\n${err}")
endif()
