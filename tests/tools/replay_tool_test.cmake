# varneth-tool replay from the outside: a change to a copied script shows as the first difference
# and --update takes it in; a tiny game's walkthrough with its own state and a timer; a game that
# closes itself early; and walkthroughs that cannot be read.
#   cmake -DTOOL=path -DWALKS=dir -DGAMES=dir -DWORK=dir -P replay_tool_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/checks.cmake)

foreach(var TOOL WALKS GAMES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "replay_tool_test.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{LANGUAGE} en)

# No service answers there: a game is offline whatever runs on this machine.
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

# A deliberate change to the look's script: the first difference comes after the click on the
# link, in olhar.scp, with what was recorded and what came.
file(COPY "${GAMES}/walk_game/" DESTINATION "${WORK}/walk_game")
file(READ "${WORK}/walk_game/olhar.scp" olhar)
string(REPLACE "msg= olhando #2" "msg= visto #2" changed "${olhar}")
if(changed STREQUAL olhar)
  message(FATAL_ERROR "olhar.scp no longer shows register 2")
endif()
file(WRITE "${WORK}/walk_game/olhar.scp" "${changed}")
replay(1 "${WALKS}/walk_game.walk" "${WORK}/walk_game")
expect_contains("${out}" "walk_game.walk:" "the report")
expect_contains("${out}" ": the trace differs after the input at line " "the report")
expect_contains("${out}" "(at 1200 click 30,30)" "the report")
expect_contains("${out}" "script olhar.scp, line 2\n" "the report")
expect_contains("${out}" "\n-    1: msg= olhan...\n-    0: msg= tique...\n" "the report")
expect_contains("${out}" "\n+    1: msg= visto...\n+    0: msg= tique...\n" "the report")
expect_contains("${out}" "expected:" "the report")
expect_contains("${out}" "actual:" "the report")
expect_contains("${out}" "\n- " "the report")
expect_contains("${out}" "\n+ " "the report")

# --update takes the change in and keeps the inputs and comments; then the changed game replays
# as recorded and the original differs.
file(COPY_FILE "${WALKS}/walk_game.walk" "${WORK}/walk_game.walk")
replay(0 --update "${WORK}/walk_game.walk" "${WORK}/walk_game")
file(READ "${WORK}/walk_game.walk" updated)
expect_contains("${updated}" "# A tiny game with a timer every second" "the updated walkthrough")
expect_contains("${updated}" "\nat 1200 click 30,30\n" "the updated walkthrough")
replay(0 "${WORK}/walk_game.walk" "${WORK}/walk_game")
replay(1 "${WORK}/walk_game.walk" "${GAMES}/walk_game")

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
replay(2 --faster "${WALKS}/walk_game.walk")
