# Lints each manual page with mandoc and formats it with groff, as man(1)
# would: any message about a page fails. mandoc lints at every level (-W
# all): "-W style" leaves out the lowest one, where it puts "operating
# system explicitly specified". mandoc's notes about the host's own manuals
# (no manual database, a page named in SEE ALSO that is not installed, as
# sox(1) on a machine without sox) say nothing about the page; with only
# such notes mandoc ends with status 1.
#   cmake -DMANDOC=... -DGROFF=... "-DPAGES=sidehush.1;build/sidehush.1" -P man_check.cmake
foreach(page IN LISTS PAGES)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "${page}: no such page")
  endif()
  execute_process(COMMAND ${MANDOC} -T lint -W all ${page}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[^\n]*mandoc\\.db[^\n]*\n?" "" out "${out}")
  string(REGEX REPLACE "[^\n]*STYLE: referenced manual not found[^\n]*\n?" "" out "${out}")
  if(status GREATER 1 OR NOT out STREQUAL "")
    message(FATAL_ERROR "mandoc -T lint, ${page} (status ${status}):\n${out}")
  endif()
  execute_process(COMMAND ${GROFF} -k -mandoc -Tutf8 -ww -z ${page}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "groff, ${page} (status ${status}):\n${out}")
  endif()
endforeach()
