# varneth-tool replay from the outside: the demo's walkthrough replays as recorded and leaves the
# demo untouched; a change to a script shows as the first difference and --update takes it in; a
# tiny game's walkthrough with its own state and a timer; a game that closes itself early; and
# walkthroughs that cannot be read.
#   cmake -DTOOL=path -DWALKS=dir -DDEMO=dir -DWORK=dir -P replay_tool_test.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var TOOL WALKS DEMO WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "replay_tool_test.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{LANGUAGE} en)

# No service answers there: the demo is offline whatever runs on this machine.
set(offline --service http://127.0.0.1:9/)

function(replay expectedStatus)
  execute_process(COMMAND "${TOOL}" replay ${offline} ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT status STREQUAL expectedStatus)
    message(FATAL_ERROR "varneth-tool replay ${ARGN}\nexited with ${status}, expected "
                        "${expectedStatus}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_contains text wanted where)
  string(FIND "${text}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${where} lacks \"${wanted}\":\n${text}")
  endif()
endfunction()

# The demo's walkthrough names the demo's folder; the replay plays a copy of it.
set(stateFiles demo.rgs demo.obx demo.obz demo.ini)
foreach(name ${stateFiles})
  file(SHA256 "${DEMO}/${name}" before_${name})
endforeach()
replay(0 "${WALKS}/demo.walk")
if(NOT out STREQUAL "")
  message(FATAL_ERROR "an equal replay printed:\n${out}")
endif()
foreach(name ${stateFiles})
  file(SHA256 "${DEMO}/${name}" after)
  if(NOT after STREQUAL before_${name})
    message(FATAL_ERROR "the replay changed ${DEMO}/${name}")
  endif()
endforeach()

# A deliberate change to the lighthouse's script: the first difference comes after the typed
# NORTE, in farol.scp, with what was recorded and what came.
file(COPY "${DEMO}/" DESTINATION "${WORK}/demo")
file(READ "${WORK}/demo/farol.scp" farol)
string(REPLACE "reg= 40,chuva" "reg= 40,sol" changed "${farol}")
if(changed STREQUAL farol)
  message(FATAL_ERROR "farol.scp no longer brings the rain")
endif()
file(WRITE "${WORK}/demo/farol.scp" "${changed}")
replay(1 "${WALKS}/demo.walk" "${WORK}/demo")
expect_contains("${out}" "demo.walk:" "the report")
expect_contains("${out}" ": the trace differs after the input at line " "the report")
expect_contains("${out}" "(at 2000 type NORTE)" "the report")
expect_contains("${out}" "script farol.scp, line 9\n" "the report")
expect_contains("${out}" "\n-    8: reg= 40,chuva\n-    9: tela= farol.png\n" "the report")
expect_contains("${out}" "\n+    8: reg= 40,sol\n+    9: tela= farol.png\n" "the report")
expect_contains("${out}" "expected:" "the report")
expect_contains("${out}" "actual:" "the report")
expect_contains("${out}" "\n- " "the report")
expect_contains("${out}" "\n+ " "the report")

# --update takes the change in and keeps the inputs and comments; then the changed game replays
# as recorded and the original differs.
file(COPY_FILE "${WALKS}/demo.walk" "${WORK}/demo.walk")
replay(0 --update "${WORK}/demo.walk" "${WORK}/demo")
file(READ "${WORK}/demo.walk" updated)
expect_contains("${updated}" "# The demo from its start" "the updated walkthrough")
expect_contains("${updated}" "\nat 9500 click 820,88\n" "the updated walkthrough")
replay(0 "${WORK}/demo.walk" "${WORK}/demo")
replay(1 "${WORK}/demo.walk" "${DEMO}")

# A tiny game: its state comes from the walkthrough, the inputs at their game times.
replay(0 "${WALKS}/walk_game.walk")
# A game that closes itself before the walkthrough's next input.
replay(1 "${WALKS}/walk_game_quits.walk")
expect_contains("${out}" "walk_game_quits.walk:" "the report")
expect_contains("${out}" "(at 2000 type OLHAR)" "the report")
expect_contains("${out}" "the game ended before this input" "the report")

# Walkthroughs that cannot be run: status 2, the file and line named, nothing replayed.
set(faults
    "heading.walk|:1: not a walkthrough"
    "bad_time.walk|:4: \"at\" needs a game time"
    "unknown_key.walk|:5: no key is named NoSuchKey"
    "state_outside.walk|:2: a state file is a plain file name"
    "no_game.walk|:2: cannot find the game")
foreach(fault ${faults})
  string(REPLACE "|" ";" parts "${fault}")
  list(GET parts 0 file)
  list(GET parts 1 wanted)
  replay(2 "${WALKS}/faults/${file}")
  expect_contains("${err}" "${file}" "standard error")
  expect_contains("${err}" "${wanted}" "standard error")
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "${file} replayed:\n${out}")
  endif()
endforeach()
replay(2 "${WORK}/missing.walk")
expect_contains("${err}" "cannot read" "standard error")
set(offline)
replay(2)
replay(2 --faster "${WALKS}/demo.walk")
