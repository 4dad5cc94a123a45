# Installs the build into a scratch DESTDIR and checks the tree: the programs, the desktop entry,
# the icon, the AppStream metadata, the manual pages and the service's systemd unit are in place,
# and the validators that desktops, software centres and systemd use accept them.
#   cmake -DBUILD=dir -DWORK=dir -DWITH_QT=ON|OFF -P install_test.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var BUILD WORK WITH_QT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "install_test.cmake needs -D${var}=...")
  endif()
endforeach()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(WITH_QT AND (NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI))
  message("SKIPPED: desktop-file-validate or appstreamcli is missing; "
          "scripts/install-deps installs desktop-file-utils and appstream")
  cmake_language(EXIT 77)
endif()

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${WORK}
                        ${CMAKE_COMMAND} --install "${BUILD}" --prefix /usr
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}\n${err}")
endif()

set(root "${WORK}/usr")
set(expected bin/varneth-tool share/man/man1/varneth-tool.1 share/man/pt_BR/man1/varneth-tool.1
             bin/varneth-service lib/systemd/system/varneth-service.service
             share/varneth/nginx/varneth.conf share/varneth/nginx/varneth-nodes.conf
             share/varneth/nginx/varneth-paths.conf)
if(WITH_QT)
  list(APPEND expected bin/varneth share/man/man1/varneth.1 share/man/pt_BR/man1/varneth.1
       share/varneth/translations/varneth_pt_BR.qm
       share/applications/io.varneth.Varneth.desktop
       share/metainfo/io.varneth.Varneth.metainfo.xml
       share/icons/hicolor/scalable/apps/io.varneth.Varneth.svg)
endif()
foreach(file ${expected})
  if(NOT EXISTS "${root}/${file}")
    message(FATAL_ERROR "the install tree lacks ${file}")
  endif()
endforeach()
foreach(program varneth varneth-tool varneth-service)
  if(EXISTS "${root}/bin/${program}")
    execute_process(COMMAND test -x "${root}/bin/${program}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "bin/${program} is not executable")
    endif()
  endif()
endforeach()

# Runs a checker; fails with its output unless it exits with 0.
function(expect_passes what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

if(WITH_QT)
  # desktop-file-validate exits with 0 on hints too; only errors and warnings count.
  expect_passes("desktop-file-validate" "${DESKTOP_FILE_VALIDATE}"
                "${root}/share/applications/io.varneth.Varneth.desktop")
  if(NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate complained:\n${out}${err}")
  endif()
  expect_passes("appstreamcli validate" "${APPSTREAMCLI}" validate --no-net
                "${root}/share/metainfo/io.varneth.Varneth.metainfo.xml")
  # A Portuguese desktop shows the program's name, summary and description in Portuguese.
  file(READ "${root}/share/applications/io.varneth.Varneth.desktop" text)
  foreach(key "Name[pt_BR]=" "GenericName[pt_BR]=" "Comment[pt_BR]=")
    string(FIND "${text}" "\n${key}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the desktop entry lacks ${key}")
    endif()
  endforeach()
  file(READ "${root}/share/metainfo/io.varneth.Varneth.metainfo.xml" text)
  foreach(element "<name xml:lang=\"pt-BR\">" "<summary xml:lang=\"pt-BR\">"
                  "<p xml:lang=\"pt-BR\">")
    string(FIND "${text}" "${element}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the AppStream metadata lacks ${element}")
    endif()
  endforeach()
  # The version is filled in: a placeholder left in the metadata or a page is a build fault.
  foreach(file share/metainfo/io.varneth.Varneth.metainfo.xml share/man/man1/varneth.1
               share/man/pt_BR/man1/varneth.1)
    file(READ "${root}/${file}" text)
    string(FIND "${text}" "@PROJECT_VERSION@" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${file} still holds @PROJECT_VERSION@")
    endif()
  endforeach()
endif()

# The manual pages format without a warning, where groff is at hand.
find_program(GROFF groff)
if(GROFF)
  foreach(page ${expected})
    if(page MATCHES "\\.1$")
      expect_passes("groff on ${page}" "${GROFF}" -man -Tutf8 -ww -z "${root}/${page}")
      if(NOT err STREQUAL "")
        message(FATAL_ERROR "groff warns about ${page}:\n${err}")
      endif()
    endif()
  endforeach()
endif()

# The service's unit names the installed program, and systemd accepts it. systemd-analyze checks
# that the program exists, so a copy names the one in the scratch tree.
set(unit "${root}/lib/systemd/system/varneth-service.service")
file(READ "${unit}" text)
string(FIND "${text}" "\nExecStart=/usr/bin/varneth-service " at)
if(at EQUAL -1)
  message(FATAL_ERROR "the service's unit does not start /usr/bin/varneth-service:\n${text}")
endif()
find_program(SYSTEMD_ANALYZE systemd-analyze)
if(SYSTEMD_ANALYZE)
  string(REPLACE "ExecStart=/usr/bin/" "ExecStart=${root}/bin/" text "${text}")
  file(WRITE "${WORK}/verify/varneth-service.service" "${text}")
  expect_passes("systemd-analyze verify" "${SYSTEMD_ANALYZE}" verify
                "${WORK}/verify/varneth-service.service")
  if(NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "systemd-analyze verify complained:\n${out}${err}")
  endif()
endif()
