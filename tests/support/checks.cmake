# Checks that the script tests (cmake -P) share; a script takes them with
#   include(${CMAKE_CURRENT_LIST_DIR}/../support/checks.cmake)

# Fails unless `text` holds `part`; `what` names the text in the message.
function(expect_contains text part what)
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what} does not contain \"${part}\":\n${text}")
  endif()
endfunction()

# Fails unless `file` starts as a PNG file does.
function(expect_png file)
  file(READ "${file}" png HEX LIMIT 8)
  if(NOT png STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "no PNG screenshot was written to ${file}")
  endif()
endfunction()
