# SPDX-License-Identifier: Apache-2.0
# Run by ctest: installs the build into PREFIX, checks what landed where, runs the installed
# programs once, and removes PREFIX again.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
  ${BINDIR}/ravik-display
  ${BINDIR}/ravik-display-sim
  ${PROGRAMSDIR}/ravik-display-cli
  ${PROGRAMSDIR}/ravik-display-full
  ${DATADIR}/applications/ravik-display.desktop
  ${DATADIR}/icons/hicolor/scalable/apps/ravik-display.svg
  lib/udev/rules.d/70-ravik-display.rules
  lib/systemd/system/ravik-display-serve@.service
  ${DOCDIR}/README.md
  ${DOCDIR}/examples/ser2net.yaml)
# The manual pages, the icon in every size, Tab completion and the AppStream metainfo.
list(APPEND expected
  ${DATADIR}/man/man1/ravik-display.1
  ${DATADIR}/man/man1/ravik-display-sim.1
  ${DATADIR}/bash-completion/completions/ravik-display
  ${DATADIR}/bash-completion/completions/ravik-display-sim
  ${DATADIR}/metainfo/org.ravik.RavikDisplay.metainfo.xml
  ${DATADIR}/ravik-display/translations/ravik-display_en.qm
  ${DATADIR}/ravik-display/translations/ravik-display_ru.qm)
foreach(size 32 48 64 128 256)
  list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/ravik-display.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

execute_process(COMMAND ${PREFIX}/${BINDIR}/ravik-display --version
                RESULT_VARIABLE result OUTPUT_VARIABLE version)
if(NOT result EQUAL 0 OR NOT version MATCHES "^ravik-display [0-9]")
  message(FATAL_ERROR "the installed ravik-display does not run: ${result} ${version}")
endif()
# The window is the whole program's: without a display, it is the one that says so.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        ${PREFIX}/${BINDIR}/ravik-display
                RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 1 OR NOT err MATCHES "display" OR err MATCHES "install ravik-display again")
  message(FATAL_ERROR "the installed ravik-display did not hand the window over: ${result} ${err}")
endif()
# Snapshots need no display: PNG and bitmap both, with DISPLAY and WAYLAND_DISPLAY unset.
set(snapshot ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    ${PREFIX}/${BINDIR}/ravik-display snapshot --device sim)
execute_process(COMMAND ${snapshot} ${PREFIX}/check.png RESULT_VARIABLE result ERROR_VARIABLE err)
if(EXISTS ${PREFIX}/check.png)
  file(READ ${PREFIX}/check.png signature LIMIT 4 HEX)
endif()
if(NOT result EQUAL 0 OR NOT signature STREQUAL "89504e47")
  message(FATAL_ERROR "the installed ravik-display wrote no PNG: ${result} ${err}")
endif()
execute_process(COMMAND ${snapshot} ${PREFIX}/check.bmp RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT EXISTS ${PREFIX}/check.bmp)
  message(FATAL_ERROR "the installed ravik-display wrote no bitmap: ${result} ${err}")
endif()

# The installed program finds its translations under its own prefix.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8
                ${PREFIX}/${BINDIR}/ravik-display snapshot --device ${PREFIX}/no-such-device
                ${PREFIX}/none.bmp ERROR_VARIABLE err)
if(NOT err MATCHES "^InitConnect: Cannot create the port!\n")
  message(FATAL_ERROR "the installed ravik-display does not speak English in en_US: ${err}")
endif()

execute_process(COMMAND ${PREFIX}/${BINDIR}/ravik-display-sim --help
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed ravik-display-sim does not run: ${result}")
endif()

file(READ ${PREFIX}/${DATADIR}/applications/ravik-display.desktop desktop)
if(NOT desktop MATCHES "\nExec=/[^\n ]*/${PROGRAMSDIR}/ravik-display-full --from-menu\n" OR
   NOT desktop MATCHES "\nIcon=ravik-display\n")
  message(FATAL_ERROR "the desktop entry does not start ravik-display's window with its icon")
endif()
# The rule's latency timer for ftdi_sio is the one the program sets through libftdi.
file(READ ${CMAKE_CURRENT_LIST_DIR}/../src/device/UsbDevices.h usb_header)
string(REGEX MATCH "kUsbLatencyTimerMs = ([0-9]+);" latency_line "${usb_header}")
set(latency ${CMAKE_MATCH_1})
file(READ ${PREFIX}/lib/udev/rules.d/70-ravik-display.rules rules)
if(NOT latency OR rules MATCHES "0666" OR NOT rules MATCHES "TAG\\+=\"uaccess\"" OR
   NOT rules MATCHES "ATTR{latency_timer}=\"${latency}\"")
  message(FATAL_ERROR "the udev rule lost its access settings, or its latency timer is not "
                      "the program's ${latency} ms")
endif()
# The USB device goes to plugdev; the serial port keeps the group and mode the system gives it
# (dialout), so users of every other FTDI cable keep their access.
string(REGEX MATCHALL "[^\n]*SUBSYSTEM==\"(usb|tty)\"[^\n]*" node_rules "${rules}")
foreach(rule IN LISTS node_rules)
  if(rule MATCHES "SUBSYSTEM==\"tty\"" AND rule MATCHES "(GROUP|MODE|OWNER)=")
    message(FATAL_ERROR "the udev rule takes the serial port from its group: ${rule}")
  endif()
  if(rule MATCHES "SUBSYSTEM==\"usb\"" AND NOT rule MATCHES "GROUP=\"plugdev\", MODE=\"0660\"")
    message(FATAL_ERROR "the udev rule no longer gives the USB device to plugdev: ${rule}")
  endif()
endforeach()

# The manual page: the latency it names is the rule's, and its synopsis has every form --help
# lists.
file(READ ${PREFIX}/${DATADIR}/man/man1/ravik-display.1 page)
string(REGEX MATCHALL "latency\n?[ a-z\n]*timer[^.]*[0-9]+ ms" page_latencies "${page}")
if(NOT page_latencies)
  message(FATAL_ERROR "ravik-display(1) names no latency timer")
endif()
foreach(said IN LISTS page_latencies)
  if(NOT said MATCHES "[^0-9]${latency} ms$")
    message(FATAL_ERROR "ravik-display(1) says \"${said}\"; the rule sets ${latency} ms")
  endif()
endforeach()
string(REGEX MATCH "\n[.]SH SYNOPSIS\n.*\n[.]SH DESCRIPTION" synopsis "${page}")
execute_process(COMMAND ${PREFIX}/${BINDIR}/ravik-display --help OUTPUT_VARIABLE help)
string(REGEX MATCHALL "\n  ravik-display [a-z][a-z-]*" help_commands "${help}")
foreach(command IN LISTS help_commands)
  string(REGEX REPLACE ".* " "" command "${command}")
  string(REPLACE "-" "\\-" roff_command "${command}")
  string(FIND "${synopsis}" "ravik\\-display ${roff_command}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "ravik-display(1) has no SYNOPSIS line for the command ${command}: add "
                        "it to packaging/man/ravik-display.h2m")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
