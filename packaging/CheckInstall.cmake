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
  ${DATADIR}/applications/ravik-display.desktop
  ${DATADIR}/icons/hicolor/scalable/apps/ravik-display.svg
  lib/udev/rules.d/70-ravik-display.rules
  ${DOCDIR}/examples/ser2net.yaml)
# The manual pages, the icon in every size, Tab completion and the AppStream metainfo.
list(APPEND expected
  ${DATADIR}/man/man1/ravik-display.1
  ${DATADIR}/man/man1/ravik-display-sim.1
  ${DATADIR}/bash-completion/completions/ravik-display
  ${DATADIR}/bash-completion/completions/ravik-display-sim
  ${DATADIR}/metainfo/org.ravik.RavikDisplay.metainfo.xml)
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

execute_process(COMMAND ${PREFIX}/${BINDIR}/ravik-display-sim --help
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed ravik-display-sim does not run: ${result}")
endif()

file(READ ${PREFIX}/${DATADIR}/applications/ravik-display.desktop desktop)
if(NOT desktop MATCHES "\nExec=ravik-display --from-menu\n" OR NOT desktop MATCHES "\nIcon=ravik-display\n")
  message(FATAL_ERROR "the desktop entry does not start ravik-display with its icon")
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

file(REMOVE_RECURSE ${PREFIX})
