# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the HTML to PDF tool on a small page and checks the PDF it writes.
file(REMOVE "${OUTPUT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "${TOOL}" "${INPUT}" "${OUTPUT}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "htmltopdf failed: ${rc}")
endif()
file(READ "${OUTPUT}" head LIMIT 5)
if(NOT "${head}" MATCHES "^%PDF-")
  message(FATAL_ERROR "not a PDF: ${head}")
endif()
# A missing input fails and writes nothing.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "${TOOL}" "${INPUT}.none" "${OUTPUT}.none"
                RESULT_VARIABLE rc2 OUTPUT_QUIET ERROR_QUIET)
if(rc2 EQUAL 0 OR EXISTS "${OUTPUT}.none")
  message(FATAL_ERROR "a missing input was not reported")
endif()
# The PDF made at build time by lurena_html_to_pdf().
file(READ "${BUILT}" built LIMIT 5)
if(NOT "${built}" MATCHES "^%PDF-")
  message(FATAL_ERROR "lurena_html_to_pdf made no PDF: ${BUILT}")
endif()
