# Lints the manual page with mandoc and formats it with groff, as man(1)
# would: any message about the page fails. mandoc's notes about the host's
# own manual database (which pages it lacks) say nothing about this page.
#   cmake -DMANDOC=... -DGROFF=... -DPAGE=sidehush.1 -P man_check.cmake
execute_process(COMMAND ${MANDOC} -T lint -W style ${PAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "[^\n]*mandoc\\.db[^\n]*\n?" "" out "${out}")
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "mandoc -T lint (status ${status}):\n${out}")
endif()
execute_process(COMMAND ${GROFF} -k -mandoc -Tutf8 -ww -z ${PAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "groff (status ${status}):\n${out}")
endif()
