# A game in a folder it cannot write (an installed game), played to the end three times: twice by
# varneth-tool and, when PLAYER is given, once by the player. Its settings and saved state must
# land in $XDG_DATA_HOME/varneth/saves/ro/ and be read back from there (the run counter in
# register 1 reaches 3), and the game's folder must stay exactly as it was.
#   cmake -DTOOL=path [-DPLAYER=path] -DFIXTURES=dir -DWORK=dir -P read_only_test.cmake
# Root writes into any folder, so as root the programs run as "nobody" (through setpriv); the
# test is skipped (exit 77) only when the folder stays writable all the same.
cmake_minimum_required(VERSION 3.25)

foreach(var TOOL FIXTURES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "read_only_test.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data" "${WORK}/runtime")
file(CHMOD "${WORK}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(COPY "${FIXTURES}/readonly/" DESTINATION "${WORK}/ro")
set(game "${WORK}/ro")
set(saves "${WORK}/data/varneth/saves/ro")

set(runner)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  find_program(SETPRIV setpriv)
  if(NOT SETPRIV)
    message("SKIPPED: running as root, and setpriv (util-linux) is missing to drop root")
    cmake_language(EXIT 77)
  endif()
  set(runner "${SETPRIV}" --reuid=65534 --regid=65534 --clear-groups)
  execute_process(COMMAND chown -R 65534:65534 "${WORK}/data" "${WORK}/runtime")
  execute_process(COMMAND ${runner} "${TOOL}" --version RESULT_VARIABLE status OUTPUT_QUIET
                  ERROR_QUIET)
  if(NOT status EQUAL 0)
    message("SKIPPED: the user nobody cannot run ${TOOL}")
    cmake_language(EXIT 77)
  endif()
endif()

file(GLOB files RELATIVE "${game}" "${game}/*")
foreach(f ${files})
  file(SHA256 "${game}/${f}" before_${f})
endforeach()
file(CHMOD ${game} DIRECTORY_PERMISSIONS OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
file(GLOB paths "${game}/*")
file(CHMOD ${paths} FILE_PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
execute_process(COMMAND ${runner} test -w "${game}" RESULT_VARIABLE writable)
if(writable EQUAL 0)
  file(CHMOD ${game} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  message("SKIPPED: the read-only folder is writable all the same for this user")
  cmake_language(EXIT 77)
endif()

function(play)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data
                          XDG_RUNTIME_DIR=${WORK}/runtime QT_QPA_PLATFORM=offscreen ${runner} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    file(CHMOD ${game} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    message(FATAL_ERROR "${ARGN}\nexited with ${status}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

play("${TOOL}" run "${game}/ro.ini")
play("${TOOL}" run "${game}/ro.ini")
set(runs 2)
if(DEFINED PLAYER)
  play("${PLAYER}" --skip-opening "${game}/ro.ini")
  set(runs 3)
endif()
# The folder is made writable again, so that the next run can remove it.
file(CHMOD ${game} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

file(GLOB after RELATIVE "${game}" "${game}/*")
if(NOT after STREQUAL files)
  message(FATAL_ERROR "the game folder changed: it held\n${files}\nand now holds\n${after}")
endif()
foreach(f ${files})
  file(SHA256 "${game}/${f}" sum)
  if(NOT sum STREQUAL before_${f})
    message(FATAL_ERROR "${f} in the read-only game folder was changed")
  endif()
endforeach()

foreach(f ro.ini ro.rgs ro.nrg ro.obx copia.rgs)
  if(NOT EXISTS "${saves}/${f}")
    message(FATAL_ERROR "the saves folder lacks ${f}")
  endif()
endforeach()
file(STRINGS "${saves}/ro.rgs" registers)
list(GET registers 1 counter)
string(STRIP "${counter}" counter)
if(NOT counter STREQUAL "${runs}")
  message(FATAL_ERROR "register 1 counts ${counter} runs, not ${runs}: the saved state was not "
                      "read back from the saves folder")
endif()
file(READ "${saves}/ro.nrg" names)
string(FIND "${names}" "contador" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the register names were not saved:\n${names}")
endif()
