# varneth-service's own texts for its operator in the locale's language:
#   cmake -DSERVICE=path -DWORK=dir -P service_language_test.cmake
# English on a plain desktop, Brazilian Portuguese when LANGUAGE asks for it before LANG; the
# address of the start-up line is the same in both.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/checks.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(english LANG=C.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES=)
set(portuguese LANG=C.UTF-8 LANGUAGE=pt_BR LC_ALL= LC_MESSAGES=)

foreach(language english portuguese)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${${language}} "${SERVICE}" --help
                  RESULT_VARIABLE status OUTPUT_VARIABLE help_${language} TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "--help in ${language} exited with ${status}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${${language}} "${SERVICE}" --port 70000
                  RESULT_VARIABLE status ERROR_VARIABLE error_${language} TIMEOUT 60)
  if(NOT status EQUAL 2)
    message(FATAL_ERROR "a wrong --port in ${language} exited with ${status}")
  endif()
  # Started on a free port with a folder of game files that is missing, then stopped by the
  # time limit: the start-up line and the warning are all it writes.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${${language}} "${SERVICE}" --port 0
                          --db "${WORK}/${language}.db" --files "${WORK}/nothing"
                  OUTPUT_VARIABLE start_${language} ERROR_VARIABLE warning_${language}
                  TIMEOUT 3)
endforeach()

expect_contains("${help_english}" "Usage: varneth-service [--host ADDRESS]" "--help in English")
expect_contains("${help_english}" "\n  --port N        the port (default 8080;" "--help in English")
expect_contains("${help_portuguese}" "Uso: varneth-service [--host ENDEREÇO]"
                "--help in Portuguese")
expect_contains("${help_portuguese}" "\n  --port N        a porta (padrão 8080;"
                "--help in Portuguese")

expect_contains("${error_english}" "varneth-service: bad value for --port: 70000\nUsage:"
                "a wrong --port in English")
expect_contains("${error_portuguese}" "varneth-service: valor inválido para --port: 70000\nUso:"
                "a wrong --port in Portuguese")

string(REGEX REPLACE "http://127\\.0\\.0\\.1:[0-9]+/" "ADDRESS" start_english "${start_english}")
string(REGEX REPLACE "http://127\\.0\\.0\\.1:[0-9]+/" "ADDRESS" start_portuguese
                     "${start_portuguese}")
if(NOT start_english STREQUAL
   "varneth-service: listening on ADDRESS (store: ${WORK}/english.db)\n")
  message(FATAL_ERROR "the English start-up line reads: ${start_english}")
endif()
if(NOT start_portuguese STREQUAL
   "varneth-service: escutando em ADDRESS (armazenamento: ${WORK}/portuguese.db)\n")
  message(FATAL_ERROR "the Portuguese start-up line reads: ${start_portuguese}")
endif()
# The descriptor limit may add its own line before it.
expect_contains("${warning_english}"
                "varneth-service: no folder ${WORK}/nothing: no game files will be served\n"
                "the English warnings")
expect_contains(
  "${warning_portuguese}"
  "varneth-service: a pasta ${WORK}/nothing não existe: nenhum arquivo de jogo será servido\n"
  "the Portuguese warnings")
