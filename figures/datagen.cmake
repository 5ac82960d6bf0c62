# SPDX-License-Identifier: GPL-3.0-or-later
# Data files made at build time: the teachers' manual zembrini.pdf.
if(COMMAND lurena_html_to_pdf)
  lurena_html_to_pdf(zembrini_manual
    INPUT "${CMAKE_CURRENT_SOURCE_DIR}/manual/zembrini.html"
    OUTPUT "${CMAKE_BINARY_DIR}/Zembrini/zembrini.pdf")
  add_dependencies(Zembrini zembrini_manual)
endif()
