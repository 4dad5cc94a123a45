# varneth-tool lsp and keywords --describe from the outside: a framed conversation on standard
# input gives framed replies and status 0; input that ends before "exit" gives status 1.
#   cmake -DTOOL=path -DWORK=dir -P lsp_tool_test.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var TOOL WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "lsp_tool_test.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(framed out)
  set(text "")
  foreach(body ${ARGN})
    string(LENGTH "${body}" length)
    string(APPEND text "Content-Length: ${length}\r\n\r\n${body}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

framed(input [[{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}]]
             [[{"jsonrpc":"2.0","id":2,"method":"shutdown"}]]
             [[{"jsonrpc":"2.0","method":"exit"}]])
file(WRITE "${WORK}/session.in" "${input}")
execute_process(COMMAND "${TOOL}" lsp INPUT_FILE "${WORK}/session.in" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lsp exited with ${status}\nstdout:\n${out}\nstderr:\n${err}")
endif()
string(FIND "${out}" "Content-Length: " first)
string(FIND "${out}" [[{"jsonrpc":"2.0","id":1,"result":{"capabilities":]] initialized)
string(FIND "${out}" [[{"jsonrpc":"2.0","id":2,"result":null}]] shutdown)
if(NOT first EQUAL 0 OR initialized LESS 0 OR shutdown LESS 0)
  message(FATAL_ERROR "unexpected replies (${first} ${initialized} ${shutdown}):\n${out}")
endif()

framed(input [[{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}]])
file(WRITE "${WORK}/cut.in" "${input}")
execute_process(COMMAND "${TOOL}" lsp INPUT_FILE "${WORK}/cut.in" RESULT_VARIABLE status
                OUTPUT_QUIET TIMEOUT 60)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "lsp exited with ${status} when its input ended before exit")
endif()

execute_process(COMMAND "${TOOL}" keywords --describe RESULT_VARIABLE status OUTPUT_VARIABLE out
                TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT out MATCHES "\npausa= pause= pausa pause delay\t[^\n]+\n")
  message(FATAL_ERROR "keywords --describe gave ${status}:\n${out}")
endif()
