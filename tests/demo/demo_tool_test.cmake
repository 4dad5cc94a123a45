# varneth-tool over the demo game, one case per run:
#   cmake -DCASE=NAME -DTOOL=path -DDEMO=dir -DWALK=file -DWORK=dir -P demo_tool_test.cmake
# The tool plays a copy of the demo in WORK, so nothing it writes lands in the source tree.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/checks.cmake)

foreach(var CASE TOOL DEMO WALK WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "demo_tool_test.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{LANGUAGE} en)

# Runs the tool with the arguments after `expectedStatus`; fails unless it exits with that status.
function(run_tool expectedStatus)
  execute_process(COMMAND "${TOOL}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 120)
  if(NOT status STREQUAL expectedStatus)
    message(FATAL_ERROR "varneth-tool ${ARGN}\nexited with ${status}, expected ${expectedStatus}\n"
                        "stdout:\n${out}\nstderr:\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "window_arcade_demo")
  # The demo's shell game plays to its end in the arcade window, and its score comes back to
  # the beach: the count the main script puts in its message is register 52 in the saved state.
  file(COPY "${DEMO}/" DESTINATION "${WORK}/demo")
  run_tool(0 run --trace --screenshot "${WORK}/praia.png" "${WORK}/demo/demo.ini" conchas)
  expect_contains("${out}" "zonplay= apanhar" "the trace")
  expect_contains("${out}" "msg= Voc" "the trace")
  if(NOT out MATCHES "concat 54,([0-9]+)\r?\n")
    message(FATAL_ERROR "the score is not in the message:\n${out}")
  endif()
  set(score "${CMAKE_MATCH_1}")
  file(STRINGS "${WORK}/demo/demo.rgs" registers)
  list(GET registers 52 saved)
  if(NOT saved STREQUAL score)
    message(FATAL_ERROR "register 52 holds '${saved}', the message says ${score}")
  endif()
  expect_png("${WORK}/praia.png")

elseif(CASE STREQUAL "replay_demo")
  # The demo's recorded walkthrough replays as recorded, printing nothing, and the replay plays a
  # copy: the demo's own state files are left as they were. No service answers at the address
  # given, so the demo is offline whatever runs on this machine.
  set(stateFiles demo.rgs demo.obx demo.obz demo.ini)
  foreach(name ${stateFiles})
    file(SHA256 "${DEMO}/${name}" before_${name})
  endforeach()
  run_tool(0 replay --service http://127.0.0.1:9/ "${WALK}")
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "an equal replay printed:\n${out}")
  endif()
  foreach(name ${stateFiles})
    file(SHA256 "${DEMO}/${name}" after)
    if(NOT after STREQUAL before_${name})
      message(FATAL_ERROR "the replay changed ${DEMO}/${name}")
    endif()
  endforeach()

else()
  message(FATAL_ERROR "no case ${CASE}")
endif()
