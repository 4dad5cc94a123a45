# varneth-tool from the outside, one case per run:
#   cmake -DCASE=NAME -DTOOL=path -DFIXTURES=dir -DWORK=dir -P tool_test.cmake
# The game is copied into WORK first, so nothing the tool writes lands in the source tree.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/checks.cmake)

foreach(var CASE TOOL FIXTURES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "tool_test.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${FIXTURES}/tool_game" "${FIXTURES}/tool_bad_ini" "${FIXTURES}/tool_hostile_layout"
     DESTINATION "${WORK}")
set(game "${WORK}/tool_game")

# Runs the tool with the arguments after `expectedStatus`; fails unless it exits with that status.
# Standard output goes to WORK/stdout.txt, byte for byte; standard error is left in `err`.
function(run_tool expectedStatus)
  execute_process(COMMAND "${TOOL}" ${ARGN} RESULT_VARIABLE status
                  OUTPUT_FILE "${WORK}/stdout.txt" ERROR_VARIABLE err TIMEOUT 60)
  file(READ "${WORK}/stdout.txt" out)
  if(NOT status STREQUAL expectedStatus)
    message(FATAL_ERROR "varneth-tool ${ARGN}\nexited with ${status}, expected ${expectedStatus}\n"
                        "stdout:\n${out}\nstderr:\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Fails unless the two files hold the same bytes.
function(expect_same_bytes actualFile expectedFile)
  file(READ "${actualFile}" actual HEX)
  file(READ "${expectedFile}" expected HEX)
  if(NOT actual STREQUAL expected)
    file(READ "${actualFile}" text)
    message(FATAL_ERROR "${actualFile} differs from ${expectedFile}:\n${text}")
  endif()
endfunction()

if(CASE STREQUAL "run_trace")
  run_tool(0 run --trace "${game}/jogo.ini")
  expect_same_bytes("${WORK}/stdout.txt" "${FIXTURES}/tool_start.trace")
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "a clean run wrote to standard error:\n${err}")
  endif()

elseif(CASE STREQUAL "help_language")
  # The tool's help, messages and load errors in the user's language: English on a plain desktop, Brazilian
  # Portuguese when LANGUAGE asks for it before LANG.
  set(english LANG=C.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES=)
  set(portuguese LANG=C.UTF-8 LANGUAGE=pt_BR LC_ALL= LC_MESSAGES=)
  foreach(language english portuguese)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${${language}} "${TOOL}" --help
                    RESULT_VARIABLE status OUTPUT_VARIABLE help_${language} TIMEOUT 60)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "--help in ${language} exited with ${status}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${${language}} "${TOOL}" run --for soon x.ini
                    RESULT_VARIABLE status ERROR_VARIABLE error_${language} TIMEOUT 60)
    if(NOT status EQUAL 2)
      message(FATAL_ERROR "a wrong --for in ${language} exited with ${status}")
    endif()
  endforeach()
  expect_contains("${help_english}" "Usage:\n  varneth-tool run" "--help in English")
  expect_contains("${help_english}" "\nExit status: 0 when" "--help in English")
  expect_contains("${help_portuguese}" "Uso:\n  varneth-tool run" "--help in Portuguese")
  expect_contains("${help_portuguese}" "\nCódigo de saída: 0 quando" "--help in Portuguese")
  if(NOT error_english STREQUAL "varneth-tool: --for takes a number of milliseconds\n")
    message(FATAL_ERROR "the English message reads: ${error_english}")
  endif()
  if(NOT error_portuguese STREQUAL
     "varneth-tool: --for recebe um número de milissegundos\n")
    message(FATAL_ERROR "the Portuguese message reads: ${error_portuguese}")
  endif()
  # A game that cannot load says why in the language; the file name and the line's text are the
  # game's, and the English is the message the tool always wrote.
  set(ini "${WORK}/tool_bad_ini/ruim.ini")
  foreach(language english portuguese)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${${language}} "${TOOL}" run "${ini}"
                    RESULT_VARIABLE status ERROR_VARIABLE load_${language} TIMEOUT 60)
    if(NOT status EQUAL 2)
      message(FATAL_ERROR "a game that cannot load, in ${language}, exited with ${status}")
    endif()
  endforeach()
  set(expected "varneth-tool: ${ini}, line 5: the register count must be a whole number, not \"abc\"\n")
  if(NOT load_english STREQUAL expected)
    message(FATAL_ERROR "the English load error reads: ${load_english}")
  endif()
  set(expected "varneth-tool: ${ini}, linha 5: o número de registradores deve ser um número inteiro, não \"abc\"\n")
  if(NOT load_portuguese STREQUAL expected)
    message(FATAL_ERROR "the Portuguese load error reads: ${load_portuguese}")
  endif()

elseif(CASE STREQUAL "trace_language")
  # A game's own texts are the game's whatever the language: its trace and the state files its
  # run writes hold the same bytes in English and in Portuguese.
  set(english LANG=C.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES=)
  set(portuguese LANG=C.UTF-8 LANGUAGE=pt_BR LC_ALL= LC_MESSAGES=)
  foreach(language english portuguese)
    file(COPY "${FIXTURES}/tool_game" DESTINATION "${WORK}/${language}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${${language}} "${TOOL}" run --trace
                            --for 1000 "${WORK}/${language}/tool_game/jogo.ini"
                    RESULT_VARIABLE status OUTPUT_FILE "${WORK}/${language}.trace"
                    ERROR_VARIABLE err TIMEOUT 60)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "the run in ${language} exited with ${status}:\n${err}")
    endif()
  endforeach()
  expect_same_bytes("${WORK}/portuguese.trace" "${WORK}/english.trace")
  expect_same_bytes("${WORK}/english.trace" "${FIXTURES}/tool_start.trace")
  file(GLOB written RELATIVE "${WORK}/english/tool_game" "${WORK}/english/tool_game/*")
  foreach(name ${written})
    expect_same_bytes("${WORK}/portuguese/tool_game/${name}" "${WORK}/english/tool_game/${name}")
  endforeach()

elseif(CASE STREQUAL "version")
  run_tool(0 --version)
  if(NOT out STREQUAL "varneth-tool ${VERSION} (language 3.0b)\n")
    message(FATAL_ERROR "--version printed: ${out}")
  endif()
  # -h is --help; both print the help on standard output and say what the exit codes mean.
  run_tool(0 -h)
  expect_contains("${out}" "Exit status:" "-h")
  expect_contains("${out}" "varneth-tool --version" "-h")

elseif(CASE STREQUAL "missing_ini")
  run_tool(2 run --trace "${game}/naoexiste.ini")
  expect_contains("${err}" "naoexiste.ini" "standard error")
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "a game that did not load produced a trace:\n${out}")
  endif()

elseif(CASE STREQUAL "hostile_layout")
  # The settings ask for pictures of 2000000000 and 60000 pixels a side, negative sizes, a font
  # and positions at the end of the int range, and a panel picture that does not exist. The
  # sizes are clamped, the picture is reported on standard error, and the game runs with the
  # trace it always had.
  run_tool(0 run --trace "${WORK}/tool_hostile_layout/jogo.ini")
  expect_same_bytes("${WORK}/stdout.txt" "${FIXTURES}/tool_start.trace")
  expect_contains("${err}" "nada.png" "standard error")

elseif(CASE STREQUAL "bad_ini")
  # Line 5, the register count, is not an integer.
  run_tool(2 run --trace "${WORK}/tool_bad_ini/ruim.ini")
  expect_contains("${err}" "ruim.ini" "standard error")
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "a game that did not load produced a trace:\n${out}")
  endif()

elseif(CASE STREQUAL "failure_exit")
  # A settings line beyond the list is a failure that no command handles: the run ends, the
  # failure is reported, and the tool still ends normally.
  run_tool(0 run --trace "${game}/jogo.ini" falha)
  if(err STREQUAL "")
    message(FATAL_ERROR "the failure was not reported on standard error")
  endif()
  expect_contains("${out}" "   0: ; antes\n" "the trace")
  string(FIND "${out}" "nunca" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the line after the failure ran:\n${out}")
  endif()

elseif(CASE STREQUAL "game_time_bound")
  # --for bounds game time after the script's lines whatever follows them. "volta" recalls
  # itself a second later, so it runs at 0, 1000, ... 5000 ms. "laco" pauses a second in an
  # endless loop and never ends its lines: --max-time ends it, its fifth pause at 5000 ms, the
  # run in the sixth. Line 2 of the register file is register 1.
  run_tool(0 run --trace --for 5000 "${game}/jogo.ini" volta)
  string(REGEX MATCHALL "Executando script: volta.scp" runs "${out}")
  list(LENGTH runs count)
  if(NOT count EQUAL 6)
    message(FATAL_ERROR "volta ran ${count} times in 5000 ms, not 6:\n${out}")
  endif()
  run_tool(0 run --max-time 5000 "${game}/jogo.ini" laco)
  file(STRINGS "${game}/jogo.rgs" registers)
  list(GET registers 1 volta)
  list(GET registers 2 laco)
  if(NOT volta STREQUAL "6" OR NOT laco STREQUAL "6")
    message(FATAL_ERROR "registers 1 and 2 are ${volta} and ${laco}, not 6 and 6")
  endif()
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "the bound was reported as a problem:\n${err}")
  endif()
  # A script whose own lines pause longer than --for still runs to its end: --for counts after
  # them, as it always has.
  run_tool(0 run --for 500 "${game}/jogo.ini" longo)
  file(STRINGS "${game}/jogo.rgs" registers)
  list(GET registers 3 longo)
  if(NOT longo STREQUAL "fim")
    message(FATAL_ERROR "the script was cut before its end: register 3 is '${longo}'")
  endif()

elseif(CASE STREQUAL "window_game_time_bound")
  # In the window, the run and each key after it get their own span of game time.
  run_tool(0 run --trace --for 1000 --key F3 --key F3 "${game}/jogo.ini" volta)
  string(REGEX MATCHALL "Executando script: volta.scp" runs "${out}")
  list(LENGTH runs count)
  if(NOT count EQUAL 2)
    message(FATAL_ERROR "volta ran ${count} times in 1000 ms, not 2:\n${out}")
  endif()

elseif(CASE STREQUAL "scramble_roundtrip")
  configure_file("${game}/start.scp" "${WORK}/rt.scp" COPYONLY)
  run_tool(0 scramble "${WORK}/rt.scp")
  file(READ "${WORK}/rt.scx" scrambled)
  if(NOT scrambled MATCHES "^[0-9\r\n]+$")
    message(FATAL_ERROR "rt.scx holds more than digits and line ends:\n${scrambled}")
  endif()
  file(RENAME "${WORK}/rt.scp" "${WORK}/original.scp")
  run_tool(0 descramble "${WORK}/rt.scx")
  expect_same_bytes("${WORK}/rt.scp" "${WORK}/original.scp")

elseif(CASE STREQUAL "keywords")
  # "keywords" alone: one family a line, its keywords separated by blanks, engine first.
  run_tool(0 keywords)
  set(families "${out}")
  if(families MATCHES "\t" OR NOT families MATCHES "^fim end\npausa= pause= pausa pause delay\n")
    message(FATAL_ERROR "keywords is not one family a line:\n${families}")
  endif()
  # --signatures: one keyword a line, a tab and its argument letters.
  run_tool(0 keywords --signatures)
  set(signatures "${out}")
  string(REGEX REPLACE "[^\t\n ]+\t[rnvslptfc*]*\n" "" malformed "${signatures}")
  if(NOT malformed STREQUAL "")
    message(FATAL_ERROR "keywords --signatures has lines that are not keyword TAB letters:\n"
                        "${malformed}")
  endif()
  foreach(line "fim\t\n" "\ngoto\tl\n" "\nreg=\trv\n" "\ninc\tr\n" "\nif~\trvvc*\n"
               "\nlnkfnc=\ttsvvvvvpf\n")
    expect_contains("${signatures}" "${line}" "keywords --signatures")
  endforeach()
  # The same keywords in the same order in both listings.
  string(REGEX REPLACE "\t[^\n]*" "" listed "${signatures}")
  string(REPLACE "\n" " " listed "${listed}")
  string(REPLACE "\n" " " grouped "${families}")
  if(NOT listed STREQUAL grouped)
    message(FATAL_ERROR "the two listings differ:\n${grouped}\n${listed}")
  endif()
  run_tool(2 keywords --other)
  # --arcade: the arcade's own table, in the same two forms; its words are not the main table's
  # ("sprite" is the arcade's alone, and "goto" there takes its label too).
  run_tool(0 keywords --arcade)
  set(arcade_families "${out}")
  if(arcade_families MATCHES "\t" OR NOT arcade_families MATCHES "^fim end\n")
    message(FATAL_ERROR "keywords --arcade is not one family a line:\n${arcade_families}")
  endif()
  run_tool(0 keywords --signatures --arcade)
  set(arcade_signatures "${out}")
  string(REGEX REPLACE "[^\t\n ]+\t[rnvslptfc*]*\n" "" malformed "${arcade_signatures}")
  if(NOT malformed STREQUAL "")
    message(FATAL_ERROR "keywords --arcade --signatures has malformed lines:\n${malformed}")
  endif()
  foreach(line "\ngoto\tl\n" "\nsprite\tvvvvv\n" "\nloadsprite\tvpvvvvvv\n")
    expect_contains("${arcade_signatures}" "${line}" "keywords --arcade --signatures")
  endforeach()
  if(signatures MATCHES "\nsprite\t")
    message(FATAL_ERROR "the main table lists the arcade's \"sprite\"")
  endif()
  run_tool(0 keywords --arcade --signatures)
  if(NOT out STREQUAL arcade_signatures)
    message(FATAL_ERROR "the order of --arcade and --signatures changes the listing")
  endif()
  run_tool(2 keywords --arcade --arcade)
  # --where: the families of each listing in the same order, each with the source file that
  # registers it; the register and flow families of both tables live in the engine's files.
  foreach(table main arcade)
    if(table STREQUAL "arcade")
      run_tool(0 keywords --arcade --where)
      set(grouped "${arcade_families}")
    else()
      run_tool(0 keywords --where)
      set(grouped "${families}")
    endif()
    string(REGEX REPLACE "[^\t\n]+\t(src|apps)/[a-z0-9_/-]+\.cpp\n" "" malformed "${out}")
    if(NOT malformed STREQUAL "")
      message(FATAL_ERROR "keywords --where (${table}) has malformed lines:\n${malformed}")
    endif()
    string(REGEX REPLACE "\t[^\n]*" "" listed "${out}")
    if(NOT listed STREQUAL grouped)
      message(FATAL_ERROR "keywords --where (${table}) lists other families:\n${listed}")
    endif()
    set(${table}_homes "${out}")
  endforeach()
  foreach(line "\nreg=\tsrc/engine/registers.cpp\n" "\ngoto\tsrc/engine/flow.cpp\n"
               "\nzonplay zonplay=\tsrc/arcade/zonplay.cpp\n")
    expect_contains("${main_homes}" "${line}" "keywords --where")
  endforeach()
  foreach(line "\nsprite\tsrc/arcade/arcade_sprite_commands.cpp\n")
    expect_contains("${arcade_homes}" "${line}" "keywords --arcade --where")
  endforeach()
  run_tool(2 keywords --where --signatures)

elseif(CASE STREQUAL "window_click")
  # Through the player's window, offscreen: a click on the panel's east button walks to the
  # cave, and the screenshot shows it.
  file(COPY "${FIXTURES}/beach/" DESTINATION "${WORK}/jogo")
  run_tool(0 run --trace --click 820,88 --screenshot "${WORK}/gruta.png" "${WORK}/jogo/jogo.ini")
  expect_contains("${out}" "Executando script: gruta.scp" "the trace")
  expect_png("${WORK}/gruta.png")

elseif(CASE STREQUAL "window_objects")
  # The inventory as a grid of tiles on the command panel: a click on the second tile runs the
  # script named by its object's id, and the screenshot is written.
  file(COPY "${FIXTURES}/tool_objects" DESTINATION "${WORK}")
  run_tool(0 run --trace --click 825,95 --screenshot "${WORK}/objetos.png"
           "${WORK}/tool_objects/jogo.ini")
  expect_contains("${out}" "dispobj= jog,fnc,0,0,200,200,2" "the trace")
  expect_contains("${out}" "Executando script: chave.scp" "the trace")
  expect_png("${WORK}/objetos.png")

elseif(CASE STREQUAL "window_textbox")
  # A click on a link in the text box that "memo" shows runs the link's script; the screenshot
  # shows the box.
  file(COPY "${FIXTURES}/tool_textbox/" DESTINATION "${WORK}/jogo")
  run_tool(0 run --trace --click 54,51 --screenshot "${WORK}/caixa.png" "${WORK}/jogo/jogo.ini")
  expect_contains("${out}" "Executando script: bilhete.scp" "the trace")
  expect_png("${WORK}/caixa.png")

elseif(CASE STREQUAL "window_floating")
  # A floating window over the blue backdrop, below the main window: a click on its area runs the
  # area's script, and the whole screen is written.
  file(COPY "${FIXTURES}/tool_floating/" DESTINATION "${WORK}/jogo")
  run_tool(0 run --trace --click 169,454 --screenshot-screen "${WORK}/tela.png"
           "${WORK}/jogo/jogo.ini")
  expect_contains("${out}" "Executando script: olhar.scp" "the trace")
  expect_png("${WORK}/tela.png")
  run_tool(0 --help)
  expect_contains("${out}" "--screenshot-screen FILE.png" "the help")

elseif(CASE STREQUAL "window_map")
  # The map page that "showmap" opens is the active page, and the screenshot shows it; a click
  # on the player's marker goes back to the game through the return script, and a click on the
  # map beside it runs nothing.
  file(COPY "${FIXTURES}/tool_map/" DESTINATION "${WORK}/jogo")
  run_tool(0 run --trace --screenshot "${WORK}/mapa.png" "${WORK}/jogo/jogo.ini")
  expect_png("${WORK}/mapa.png")
  run_tool(0 run --trace --click 100,100 "${WORK}/jogo/jogo.ini")
  expect_contains("${out}" "Executando script: volta.scp" "the trace")
  run_tool(0 run --trace --click 200,150 "${WORK}/jogo/jogo.ini")
  string(FIND "${out}" "volta.scp" volta)
  if(NOT volta EQUAL -1)
    message(FATAL_ERROR "a click on the map ran the return script:\n${out}")
  endif()

elseif(CASE STREQUAL "window_keys")
  # Typed commands and keys, in command-line order with the clicks: to the lighthouse by typing,
  # back by the down arrow, into the cave by the panel, and a key without a name.
  file(COPY "${FIXTURES}/beach/" DESTINATION "${WORK}/jogo")
  run_tool(0 run --trace --type norte --key Down --click 820,88 "${WORK}/jogo/jogo.ini")
  string(FIND "${out}" "Executando script: farol.scp" farol)
  string(FIND "${out}" "Executando script: praia.scp" praia REVERSE)
  string(FIND "${out}" "Executando script: gruta.scp" gruta)
  if(farol EQUAL -1 OR NOT farol LESS praia OR NOT praia LESS gruta)
    message(FATAL_ERROR "not farol, praia, gruta in that order:\n${out}")
  endif()
  run_tool(2 run --key Nenhuma "${WORK}/jogo/jogo.ini")
  expect_contains("${err}" "no key is named Nenhuma" "standard error")

elseif(CASE STREQUAL "window_input")
  # The tool's input takes the window's path: a click moves the pointer there first, and a window
  # that takes no input ("visible= stop") gets neither the click nor the typed command.
  file(COPY "${FIXTURES}/tool_input/" DESTINATION "${WORK}/jogo")
  set(ini "${WORK}/jogo/jogo.ini")
  run_tool(0 run --trace --click 30,30 "${ini}")
  expect_contains("${out}" "Executando script: olhar.scp" "the trace")
  file(STRINGS "${WORK}/jogo/jogo.rgs" registers)
  list(GET registers 5 x)
  list(GET registers 6 y)
  if(NOT x STREQUAL "30" OR NOT y STREQUAL "30")
    message(FATAL_ERROR "getmouse after --click 30,30 gave ${x},${y}")
  endif()
  run_tool(0 run --trace --type OLHAR "${ini}")
  expect_contains("${out}" "Executando script: olhar.scp" "the trace")
  run_tool(0 run --trace --click 30,30 --type OLHAR "${ini}" parado)
  string(FIND "${out}" "olhar.scp" ran)
  if(NOT ran EQUAL -1)
    message(FATAL_ERROR "a window that takes no input ran a script:\n${out}")
  endif()
  # A bad key is found before anything runs or is written.
  file(COPY_FILE "${FIXTURES}/tool_input/jogo.rgs" "${WORK}/jogo/jogo.rgs")
  file(REMOVE "${WORK}/jogo/jogo.nrg")
  run_tool(2 run --trace --click 30,30 --key NoSuchKey "${ini}")
  expect_contains("${err}" "no key is named NoSuchKey" "standard error")
  if(NOT out STREQUAL "" OR EXISTS "${WORK}/jogo/jogo.nrg")
    message(FATAL_ERROR "the game ran before the key was checked:\n${out}")
  endif()
  expect_same_bytes("${WORK}/jogo/jogo.rgs" "${FIXTURES}/tool_input/jogo.rgs")
  run_tool(2 run --hold Nada,10 "${ini}")
  expect_contains("${err}" "no key is named Nada" "standard error")

elseif(CASE STREQUAL "window_screen")
  # The offscreen screen holds the game and its backdrop: 1920x1080 unless --screen says
  # otherwise; and a windowed run raises no window on a window system that cannot.
  file(COPY "${FIXTURES}/tool_floating/" DESTINATION "${WORK}/jogo")
  set(ini "${WORK}/jogo/jogo.ini")
  foreach(size "" 1024x768)
    set(screenOption)
    set(expected "0000078000000438")
    if(size)
      set(screenOption --screen ${size})
      set(expected "0000040000000300")
    endif()
    run_tool(0 run ${screenOption} --screenshot-screen "${WORK}/tela.png" "${ini}")
    expect_png("${WORK}/tela.png")
    file(READ "${WORK}/tela.png" dimensions HEX OFFSET 16 LIMIT 8)
    if(NOT dimensions STREQUAL expected)
      message(FATAL_ERROR "the screen ${size} is ${dimensions}, not ${expected}")
    endif()
    string(FIND "${err}" "raise()" raised)
    if(NOT raised EQUAL -1)
      message(FATAL_ERROR "a windowed run warned about raising windows:\n${err}")
    endif()
  endforeach()
  foreach(bad 10x10 1024 x768 1024x768x2 99999x100)
    run_tool(2 run --screen ${bad} --screenshot-screen "${WORK}/tela.png" "${ini}")
    expect_contains("${err}" "--screen takes WxH" "standard error")
  endforeach()

elseif(CASE STREQUAL "window_visor")
  # A panorama turned by the right arrow held for 30 ms of game time: three ticks of 2 pixels.
  # The registers it keeps are saved with the game; the screenshot shows the turned view.
  file(COPY "${FIXTURES}/tool_visor" DESTINATION "${WORK}")
  run_tool(0 run --hold Right,30 --screenshot "${WORK}/visor.png" "${WORK}/tool_visor/jogo.ini")
  if(NOT EXISTS "${WORK}/visor.png")
    message(FATAL_ERROR "no screenshot was written")
  endif()
  file(READ "${WORK}/tool_visor/jogo.rgs" registers)
  # Line n + 1 holds register n: the heading 10, the position 12 (8 div 2 + 6), the eighth 13.
  string(REPLACE "\r" "" registers "${registers}")
  string(REPEAT "\n" 10 empty)
  string(FIND "${registers}" "${empty}0\n\n10\n1\n" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "registers 10 to 13 after the turn are not 0, empty, 10, 1:\n${registers}")
  endif()
  run_tool(2 run --hold Right "${WORK}/tool_visor/jogo.ini")
  expect_contains("${err}" "--hold takes NAME,MS" "standard error")

elseif(CASE STREQUAL "messages_locale")
  # The tool's own messages come in the terminal's encoding whatever bytes the game holds: a
  # Windows-1252 "\xEA" in a settings line, a folder name given in UTF-8, and a file that is no
  # settings file at all, none of whose bytes reach the terminal.
  file(COPY "${FIXTURES}/tool_messages" DESTINATION "${WORK}")
  set(messages "${WORK}/tool_messages")
  # Runs the tool in LC_ALL=locale; it must fail to load the game. Standard error is left in
  # `err`, and its bytes in hexadecimal in `errHex`.
  function(run_in_locale locale)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} "${TOOL}" ${ARGN}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out
                    ERROR_FILE "${WORK}/stderr.txt" TIMEOUT 60)
    file(READ "${WORK}/stderr.txt" err)
    file(READ "${WORK}/stderr.txt" errHex HEX)
    if(NOT status EQUAL 2 OR NOT out STREQUAL "")
      message(FATAL_ERROR "varneth-tool ${ARGN} in ${locale}\nexited with ${status}\n"
                          "stdout:\n${out}\nstderr:\n${err}")
    endif()
    # No byte below a blank but the line end.
    if(errHex MATCHES "^(..)*(0[0-9b-f]|1[0-9a-f])")
      message(FATAL_ERROR "standard error holds control bytes:\n${errHex}")
    endif()
    set(err "${err}" PARENT_SCOPE)
    set(errHex "${errHex}" PARENT_SCOPE)
  endfunction()

  run_in_locale(C.UTF-8 run --trace "${messages}/acento.ini")
  expect_contains("${err}" "acento.ini, line 5: the register count must be a whole number"
                  "standard error")
  expect_contains("${errHex}" "227472c3aa7322" "standard error in UTF-8")
  run_in_locale(C run --trace "${messages}/acento.ini")
  expect_contains("${err}" "not \"tr?s\"" "standard error in ASCII")

  run_in_locale(C.UTF-8 run --trace "${messages}/binario.ini")
  expect_contains("${err}" "binario.ini is not a game settings file" "standard error")

  run_in_locale(C.UTF-8 run --trace "${WORK}/pasta-ação/jogo.ini")
  expect_contains("${err}" "there is no folder ${WORK}/pasta-ação" "standard error")
  run_in_locale(C.UTF-8 run --trace "${messages}/falta.ini")
  expect_contains("${err}" "there is no settings file ${messages}/falta.ini" "standard error")

elseif(CASE STREQUAL "trace_terminal")
  # On a terminal the trace comes in the terminal's encoding ("Refer\xEAncia", "a\xE7\xE3o" of
  # the game become UTF-8); into a file its bytes stay as they are (run_trace).
  find_program(SCRIPT_COMMAND script)
  if(NOT SCRIPT_COMMAND)
    message(STATUS "script(1) is missing: no terminal to run the tool on")
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 "${SCRIPT_COMMAND}" -qec
                          "'${TOOL}' run --trace '${game}/jogo.ini'" /dev/null
                  RESULT_VARIABLE status OUTPUT_FILE "${WORK}/terminal.txt" TIMEOUT 60)
  file(READ "${WORK}/terminal.txt" shown)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the tool on a terminal exited with ${status}:\n${shown}")
  endif()
  expect_contains("${shown}" "1: :inicio <-Referência na linha: 1" "the trace on a terminal")
  expect_contains("${shown}" "abcdefghij ação" "the trace on a terminal")

else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
