# SPDX-License-Identifier: GPL-3.0-or-later
# Data files made at build time: the teachers' guide Brolle.pdf and the
# document the about box opens, documento.pdf.
if(COMMAND lurena_html_to_pdf)
  lurena_html_to_pdf(brolle_manual
    INPUT "${CMAKE_CURRENT_SOURCE_DIR}/manual/Brolle.html"
    OUTPUT "${CMAKE_BINARY_DIR}/Brolle/Brolle.pdf")
  lurena_html_to_pdf(brolle_document
    INPUT "${CMAKE_CURRENT_SOURCE_DIR}/manual/documento.html"
    OUTPUT "${CMAKE_BINARY_DIR}/Brolle/documento.pdf")
  add_dependencies(Brolle brolle_manual brolle_document)
endif()
