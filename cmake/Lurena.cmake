# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by every program folder.

set(LURENA_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# lurena_program(<Program> SOURCES ... LIBS ... DATA_DIR <dir> [ICON <png>] [COMMENT <text>])
# Builds the executable into build/<Program>/, copies the data folder beside it,
# and installs both under <prefix>/lib/lurena/<Program>/ with a launcher,
# a .desktop entry and an icon.
function(lurena_program name)
  cmake_parse_arguments(P "" "DATA_DIR;ICON;COMMENT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  target_compile_options(${name} PRIVATE ${LURENA_WARNINGS})
  set(progdir "${CMAKE_BINARY_DIR}/${name}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${progdir}")
  if(P_DATA_DIR AND EXISTS "${P_DATA_DIR}")
    file(GLOB_RECURSE datafiles CONFIGURE_DEPENDS "${P_DATA_DIR}/*")
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${name}_data.stamp")
    add_custom_command(OUTPUT "${stamp}"
      COMMAND ${CMAKE_COMMAND} -E copy_directory "${P_DATA_DIR}" "${progdir}"
      COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
      DEPENDS ${datafiles}
      COMMENT "Copying the data files of ${name}")
    add_custom_target(${name}_data ALL DEPENDS "${stamp}")
    add_dependencies(${name} ${name}_data)
  endif()
  set(instdir "${LURENA_INSTALL_LIBDIR}/${name}")
  install(TARGETS ${name} RUNTIME DESTINATION "${instdir}")
  install(DIRECTORY "${progdir}/" DESTINATION "${instdir}" USE_SOURCE_PERMISSIONS
          PATTERN "${name}" EXCLUDE)
  # Launcher
  set(launcher "${CMAKE_CURRENT_BINARY_DIR}/${name}.launcher")
  file(WRITE "${launcher}" "#!/bin/sh\nexec \"${CMAKE_INSTALL_PREFIX}/${instdir}/${name}\" \"$@\"\n")
  install(PROGRAMS "${launcher}" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME "${name}")
  # Desktop entry and icon
  string(TOLOWER "${name}" lower)
  if(NOT P_COMMENT)
    set(P_COMMENT "${name}")
  endif()
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${lower}.desktop"
    "[Desktop Entry]\nType=Application\nName=${name}\nComment=${P_COMMENT}\nExec=${name}\nIcon=${lower}\nTerminal=false\nCategories=Education;Kids;\n")
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${lower}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  if(P_ICON AND EXISTS "${P_ICON}")
    install(FILES "${P_ICON}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps" RENAME "${lower}.png")
  endif()
endfunction()

# lurena_test(<name> SOURCES ... LIBS ...): a QtTest program registered with CTest,
# run on the offscreen platform.
function(lurena_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_options(${name} PRIVATE ${LURENA_WARNINGS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LURENA_SEED=12345;${T_ENV}"
    TIMEOUT 300)
endfunction()

# lurena_e2e_test(<name> SCRIPT <file> [DEPENDS targets...]): an end-to-end test,
# a bash script run under its own Xvfb server (xvfb-run -a) with the build
# folder as its first argument.  The script starts the real program, drives it
# with xdotool and checks the scene log and the files written.
function(lurena_e2e_test name)
  cmake_parse_arguments(E "" "SCRIPT" "DEPENDS" ${ARGN})
  add_test(NAME ${name}
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" bash "${E_SCRIPT}" "${CMAKE_BINARY_DIR}")
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS e2e
    ENVIRONMENT "LURENA_SEED=12345")
endfunction()

# lurena_html_to_pdf(<target-name> INPUT <html> OUTPUT <pdf>): makes a PDF
# manual from an HTML file at build time (A4; images beside the HTML file).
# The target is built by default; the PDF is remade when the HTML changes.
function(lurena_html_to_pdf name)
  cmake_parse_arguments(H "" "INPUT;OUTPUT" "" ${ARGN})
  if(NOT H_INPUT OR NOT H_OUTPUT)
    message(FATAL_ERROR "lurena_html_to_pdf(${name}): INPUT and OUTPUT are required")
  endif()
  get_filename_component(input "${H_INPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output "${H_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(inputdir "${input}" DIRECTORY)
  file(GLOB beside CONFIGURE_DEPENDS "${inputdir}/*.png" "${inputdir}/*.jpg" "${inputdir}/*.svg" "${inputdir}/*.css")
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lurena_htmltopdf> "${input}" "${output}"
    DEPENDS "${input}" ${beside} lurena_htmltopdf
    COMMENT "Making ${output}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${output}")
endfunction()
