# The varneth player from the outside, one case per run:
#   cmake -DCASE=NAME -DPLAYER=path -DVERSION=x.y.z -DFIXTURES=dir -DWORK=dir -P player_test.cmake
# The game is copied into WORK first, since a game writes its saved state beside its files.
cmake_minimum_required(VERSION 3.25)

foreach(var CASE PLAYER VERSION FIXTURES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "player_test.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${FIXTURES}/closing" DESTINATION "${WORK}" PATTERN ".gitattributes" EXCLUDE)
set(game "${WORK}/closing")
set(trace "${WORK}/trace.txt")

# Runs the player with the arguments after `expectedStatus`; fails unless it exits with that
# status. The player's output is left in `out` and `err`.
function(run_player expectedStatus)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 60)
  if(NOT status STREQUAL expectedStatus)
    message(FATAL_ERROR "${ARGN}\nexited with ${status}, expected ${expectedStatus}\n"
                        "stdout:\n${out}\nstderr:\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# The trace of the closing game, byte for byte (it holds Windows-1252 bytes).
function(expect_closing_trace)
  if(NOT EXISTS "${trace}")
    message(FATAL_ERROR "no trace file was written")
  endif()
  file(READ "${trace}" actual HEX)
  file(READ "${FIXTURES}/closing.trace" expected HEX)
  if(NOT actual STREQUAL expected)
    file(READ "${trace}" text)
    message(FATAL_ERROR "the trace differs from closing.trace:\n${text}")
  endif()
endfunction()

# The register names are written at shutdown only, even when the game gave none.
function(expect_shutdown)
  if(NOT EXISTS "${game}/closing.nrg")
    message(FATAL_ERROR "the player closed without writing the game's state")
  endif()
endfunction()

# No script ran: the trace file is absent, or empty when the player got as far as opening it.
function(expect_no_trace)
  if(EXISTS "${trace}")
    file(SIZE "${trace}" size)
    if(NOT size EQUAL 0)
      message(FATAL_ERROR "a trace was written")
    endif()
  endif()
endfunction()

if(CASE STREQUAL "version")
  run_player(0 "${PLAYER}" --version)
  if(NOT out STREQUAL "Varneth ${VERSION} (language 3.0b)\n")
    message(FATAL_ERROR "--version printed: ${out}")
  endif()
  # -h is --help, and the help says what the exit codes mean.
  run_player(0 "${PLAYER}" -h)
  string(FIND "${out}" "Exit status: 0 when the game (or the launcher) closes" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "-h printed: ${out}")
  endif()

elseif(CASE STREQUAL "language")
  # The player's own texts in Portuguese when LANGUAGE asks for it; the game's trace and the
  # state files it writes are the same bytes as in English.
  set(english LANG=C.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES=)
  set(portuguese LANG=C.UTF-8 LANGUAGE=pt_BR LC_ALL= LC_MESSAGES=)
  run_player(0 ${CMAKE_COMMAND} -E env ${portuguese} "${PLAYER}" --help)
  string(FIND "${out}" "Uso: varneth [--trace ARQUIVO]" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "--help in Portuguese printed: ${out}")
  endif()
  run_player(2 ${CMAKE_COMMAND} -E env ${portuguese} "${PLAYER}" --nada)
  string(FIND "${err}" "varneth: opção desconhecida --nada\nExperimente 'varneth --help'.\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "a wrong option in Portuguese printed: ${err}")
  endif()
  # A game that cannot load: on standard error, and in the box (on the terminal offscreen).
  file(COPY "${FIXTURES}/tool_bad_ini" DESTINATION "${WORK}")
  set(ini "${WORK}/tool_bad_ini/ruim.ini")
  set(english_load "${ini}, line 5: the register count must be a whole number, not \"abc\"")
  set(portuguese_load
      "${ini}, linha 5: o número de registradores deve ser um número inteiro, não \"abc\"")
  foreach(language english portuguese)
    run_player(2 ${CMAKE_COMMAND} -E env ${${language}} "${PLAYER}" "${ini}")
    string(FIND "${err}" "varneth: ${${language}_load}\n${${language}_load}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "a load error in ${language} printed: ${err}")
    endif()
  endforeach()
  foreach(language english portuguese)
    file(COPY "${FIXTURES}/closing" DESTINATION "${WORK}/${language}"
         PATTERN ".gitattributes" EXCLUDE)
    run_player(0 ${CMAKE_COMMAND} -E env ${${language}} "${PLAYER}" --skip-opening --trace
               "${WORK}/${language}.trace" "${WORK}/${language}/closing/closing.ini")
  endforeach()
  set(trace "${WORK}/portuguese.trace")
  expect_closing_trace()
  file(GLOB written RELATIVE "${WORK}/english/closing" "${WORK}/english/closing/*")
  foreach(name ${written})
    file(READ "${WORK}/english/closing/${name}" englishBytes HEX)
    file(READ "${WORK}/portuguese/closing/${name}" portugueseBytes HEX)
    if(NOT englishBytes STREQUAL portugueseBytes)
      message(FATAL_ERROR "${name} differs between English and Portuguese")
    endif()
  endforeach()

elseif(CASE STREQUAL "settings_file")
  run_player(0 "${PLAYER}" --skip-opening --trace "${trace}" "${game}/closing.ini")
  expect_closing_trace()
  expect_shutdown()

elseif(CASE STREQUAL "folder")
  run_player(0 "${PLAYER}" --skip-opening --trace "${trace}" "${game}/")
  expect_closing_trace()

elseif(CASE STREQUAL "named_link")
  # A link named after the game, started without arguments, plays the game beside it.
  file(CREATE_LINK "${PLAYER}" "${game}/closing" SYMBOLIC)
  run_player(0 "${game}/closing" --skip-opening --trace "${trace}")
  expect_closing_trace()

elseif(CASE STREQUAL "no_trace")
  run_player(0 "${PLAYER}" --skip-opening "${game}/closing.ini")
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "without --trace the player printed:\n${out}")
  endif()

elseif(CASE STREQUAL "sigterm")
  # A game that never closes itself: SIGTERM, sent once its opening script has ended, closes the
  # player normally.
  file(WRITE "${game}/start.scp" "fim\r\n")
  # (The shell text holds no semicolon, which CMake would take for a list separator.)
  run_player(0 sh -c [[
    "$0" --skip-opening --trace "$1" "$2" & pid=$!
    tries=0
    until grep -q '^=====' "$1" 2>/dev/null
    do
      tries=$((tries + 1))
      test $tries -le 400 || { kill -KILL $pid
                               exit 99
                             }
      sleep 0.05
    done
    kill -TERM $pid
    wait $pid]] "${PLAYER}" "${trace}" "${game}/closing.ini")
  file(READ "${trace}" text)
  string(REPEAT "=" 48 rule)
  if(NOT text MATCHES "\n   0: fim <-[^\n]*\n${rule}\n\n$")
    message(FATAL_ERROR "unexpected trace:\n${text}")
  endif()
  expect_shutdown()

elseif(CASE STREQUAL "no_start_script")
  # The click on the opening picture finds no game to start and closes the player.
  file(REMOVE "${game}/start.scp")
  run_player(0 "${PLAYER}" --skip-opening --trace "${trace}" "${game}/closing.ini")
  expect_no_trace()

elseif(CASE STREQUAL "folder_of_two_games")
  file(COPY_FILE "${game}/closing.ini" "${game}/other.ini")
  run_player(2 "${PLAYER}" --trace "${trace}" "${game}")
  expect_no_trace()

elseif(CASE STREQUAL "folder_without_game")
  file(REMOVE "${game}/closing.ini")
  run_player(2 "${PLAYER}" --trace "${trace}" "${game}")
  expect_no_trace()

elseif(CASE STREQUAL "bad_command_line")
  run_player(2 "${PLAYER}" --frobnicate)
  run_player(2 "${PLAYER}" "${game}/closing.ini" "${game}/closing.ini")
  run_player(2 "${PLAYER}" --trace)

elseif(CASE STREQUAL "no_display")
  # Without a display the player says so in one line, and where to turn, instead of aborting.
  run_player(2 ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
               --unset=QT_QPA_PLATFORM "${PLAYER}" --trace "${trace}" "${game}/closing.ini")
  if(NOT err MATCHES "^varneth: no display found[^\n]*varneth-tool[^\n]*\n$")
    message(FATAL_ERROR "unexpected message:\n${err}")
  endif()
  expect_no_trace()

elseif(CASE STREQUAL "missing_folder")
  # A folder that is not there is reported as a folder, not as a missing settings file.
  foreach(folder "${WORK}/naoha/" "${WORK}/naoha")
    run_player(2 "${PLAYER}" "${folder}")
    string(FIND "${err}" "varneth: there is no game folder ${folder}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "unexpected message for ${folder}:\n${err}")
    endif()
  endforeach()

else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
