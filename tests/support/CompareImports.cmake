# SPDX-License-Identifier: Apache-2.0
# Fails when the libusb calls libftdi (DOUBLE's client) and the program (PROGRAM) import differ
# from the libusb calls the double (DOUBLE) exports.
function(libusb_symbols file flags out)
  execute_process(COMMAND nm -D ${flags} ${file} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm could not read ${file}")
  endif()
  string(REGEX MATCHALL "libusb_[a-z_]+" names "${text}")
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

libusb_symbols(${LIBFTDI} --undefined-only from_libftdi)
libusb_symbols(${PROGRAM} --undefined-only from_program)
libusb_symbols(${DOUBLE} --defined-only exported)
set(imported ${from_libftdi} ${from_program})
list(REMOVE_DUPLICATES imported)
list(SORT imported)
list(LENGTH from_libftdi libftdi_count)
if(NOT libftdi_count GREATER 20)
  message(FATAL_ERROR "libftdi seems to import almost nothing from libusb: ${from_libftdi}")
endif()
if(NOT imported STREQUAL exported)
  set(missing ${imported})
  list(REMOVE_ITEM missing ${exported})
  set(extra ${exported})
  list(REMOVE_ITEM extra ${imported})
  message(FATAL_ERROR "the USB chip double is out of step with libftdi and the program:\n"
                      "  imported but not in the double: ${missing}\n"
                      "  in the double but imported by nobody: ${extra}")
endif()
message(STATUS "${libftdi_count} libusb calls from libftdi and the program's own are all in the double")
