# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by every program folder.

set(LURENA_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# lurena_program(<Program> SOURCES ... LIBS ... DATA_DIR <dir> [ICON <png>] [COMMENT <text>]
#                [STARTUP_FILE <file>] [HELPERS <targets>...])
# Builds the executable into build/<Program>/, copies the data folder beside it,
# and installs the whole program folder under <prefix>/lib/lurena/<Program>/
# with a launcher, a .desktop entry and an icon.  STARTUP_FILE names a data
# file that the program reads at every start (the install check looks for it).
# HELPERS are executables the program starts itself: each is built beside it
# and installed with it, and building the program builds them.
function(lurena_program name)
  cmake_parse_arguments(P "" "DATA_DIR;ICON;COMMENT;STARTUP_FILE" "SOURCES;LIBS;HELPERS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY LURENA_PROGRAMS "${name}:${P_STARTUP_FILE}")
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
  set(executables "${name}")
  foreach(helper ${P_HELPERS})
    set_target_properties(${helper} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${progdir}")
    add_dependencies(${name} ${helper})
    get_target_property(helperfile ${helper} OUTPUT_NAME)
    if(NOT helperfile)
      set(helperfile ${helper})
    endif()
    list(APPEND executables "${helperfile}")
  endforeach()
  list(JOIN executables "|" executables)
  # The program folder as it stands in the build tree (data files, manuals made
  # at build time), then the executables themselves, installed with their run
  # path.
  install(DIRECTORY "${progdir}/" DESTINATION "${instdir}"
          REGEX "/${name}/(${executables})$" EXCLUDE)
  install(TARGETS ${name} ${P_HELPERS} RUNTIME DESTINATION "${instdir}")
  # Launcher: finds the program folder from where it lies, so that it works
  # under any prefix and in a staged install.
  file(RELATIVE_PATH tolib "/${CMAKE_INSTALL_BINDIR}" "/${instdir}")
  set(launcher "${CMAKE_CURRENT_BINARY_DIR}/${name}.launcher")
  file(WRITE "${launcher}" "#!/bin/sh\nhere=$(dirname \"$(readlink -f \"$0\")\")\nexec \"$here/${tolib}/${name}\" \"$@\"\n")
  install(PROGRAMS "${launcher}" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME "${name}")
  # Desktop entry and icon
  string(TOLOWER "${name}" lower)
  if(NOT P_COMMENT)
    set(P_COMMENT "${name}")
  endif()
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${lower}.desktop"
    "[Desktop Entry]\nType=Application\nName=${name}\nComment=${P_COMMENT}\nExec=${name}\nIcon=${lower}\nTerminal=false\nCategories=Education;Game;KidsGame;\n")
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${lower}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  if(P_ICON AND EXISTS "${P_ICON}")
    install(FILES "${P_ICON}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps" RENAME "${lower}.png")
  endif()
endfunction()

# lurena_logic_library(<target> LIBS ...): the calling folder's library of rules
# and state, every src/logic/*.cpp and *.h, without widgets, so that the tests
# drive it headless.  Its headers are found from src/logic.
function(lurena_logic_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/logic/*.cpp"
                                      "${CMAKE_CURRENT_SOURCE_DIR}/src/logic/*.h")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC src/logic)
  target_link_libraries(${name} PUBLIC ${L_LIBS})
  target_compile_options(${name} PRIVATE ${LURENA_WARNINGS})
endfunction()

# lurena_test(<name> SOURCES ... LIBS ... [PRINT]): a QtTest program registered
# with CTest, run on the offscreen platform.  PRINT, or a first source that
# says in its first lines
#   // test: --print
# runs it with a print system of its own, one queue in it
# (cmake/print_server.sh: CUPS_SERVER, LURENA_PRINT_QUEUE, LURENA_PRINT_FILE),
# its test sheet description in LURENA_PRINT_PPD.
# Each test has a home of its own in the build folder (test-homes/<name>:
# HOME, and its settings, data and runtime folders), so that no two tests,
# of one suite or of two suites run side by side, share a settings file
# (Qt's own file dialog keeps its history in QtProject.conf there).
function(lurena_test name)
  cmake_parse_arguments(T "PRINT" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_options(${name} PRIVATE ${LURENA_WARNINGS})
  list(GET T_SOURCES 0 first)
  get_filename_component(first "${first}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  file(STRINGS "${first}" marker LIMIT_INPUT 2000 REGEX "^// test: --print")
  if(T_PRINT OR marker)
    target_compile_definitions(${name} PRIVATE
      LURENA_PRINT_PPD="${CMAKE_CURRENT_FUNCTION_LIST_DIR}/print_queue.ppd")
    add_test(NAME ${name} COMMAND "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/print_server.sh" $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(home "${CMAKE_BINARY_DIR}/test-homes/${name}")
  file(MAKE_DIRECTORY "${home}/config" "${home}/data" "${home}/run")
  file(CHMOD "${home}/run" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LURENA_SEED=12345;HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_RUNTIME_DIR=${home}/run;${T_ENV}"
    TIMEOUT 300)
endfunction()

# lurena_e2e_test(<name> SCRIPT <file> [DEPENDS targets...]): an end-to-end test,
# a bash script run under its own Xvfb server (cmake/under_xvfb.sh) with the build
# folder as its first argument.  The script starts the real program, drives it
# with xdotool and checks the scene log and the files written.  A script that
# says, in its first lines,
#   # e2e: --sound --wm --print
# runs with a sound server of its own, under a window manager, and with a
# print queue of its own, as on a classroom PC (cmake/under_xvfb.sh).
function(lurena_e2e_test name)
  cmake_parse_arguments(E "" "SCRIPT" "DEPENDS" ${ARGN})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${E_SCRIPT}")
  file(STRINGS "${E_SCRIPT}" options LIMIT_INPUT 2000 REGEX "^# e2e: ")
  string(REPLACE "# e2e: " "" options "${options}")
  separate_arguments(options UNIX_COMMAND "${options}")
  add_test(NAME ${name}
    COMMAND "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/under_xvfb.sh" ${options} 1280x1024x24
            bash "${E_SCRIPT}" "${CMAKE_BINARY_DIR}")
  # One at a time: each drives a real window with its own X server, and a
  # machine loaded with parallel builds and tests slows them past their waits.
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS e2e RUN_SERIAL TRUE
    ENVIRONMENT "LURENA_SEED=12345")
endfunction()

# lurena_busy_tests(<test>...): tests of the calling folder that load the
# whole machine with busy loops (cmake/busy_loops.inc.sh; a QtTest takes the
# same lock).  Their loops never run beside another such test's, of this
# suite or of another run beside it on the machine, so a test may first wait
# for the other's loops to end: up to the longest of them (Brolle's busy
# scanning holds its loops for some six minutes on a quiet machine, longer on
# a busy one).  Their time-out, and a QtTest's time-out for each function,
# get fifteen minutes more for that wait.  Labelled "busy".
function(lurena_busy_tests)
  foreach(t ${ARGN})
    if(NOT TEST ${t})
      continue()
    endif()
    get_test_property(${t} TIMEOUT own)
    if(NOT own)
      set(own 1500) # CTest's own
    endif()
    math(EXPR timeout "${own} + 900")
    set_tests_properties(${t} PROPERTIES TIMEOUT ${timeout})
    set_property(TEST ${t} APPEND PROPERTY LABELS busy)
    math(EXPR function_ms "(300 + 900) * 1000")
    set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=${function_ms}")
  endforeach()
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
    WORKING_DIRECTORY "${inputdir}"
    COMMENT "Making ${output}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${output}")
endfunction()

# lurena_folder_tests(<prefix> LIBS ... [ENV ...] [DEPENDS <target>]): every
# tests/tst_<Name>.cpp of the calling folder becomes the QtTest <prefix>_<Name>,
# and every tests/e2e_<name>.sh the end-to-end test <prefix>_e2e_<name>.  The
# tests find their folder's helpers in tests/, and those every folder's tests
# share in common/tests/.
function(lurena_folder_tests prefix)
  cmake_parse_arguments(F "" "DEPENDS" "LIBS;ENV" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_*.cpp")
  foreach(t ${tests})
    get_filename_component(n ${t} NAME_WE)
    string(REPLACE "tst_" "" n ${n})
    lurena_test(${prefix}_${n} SOURCES ${t} LIBS ${F_LIBS} ENV "${F_ENV}")
    target_include_directories(${prefix}_${n} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests"
                                                      "${PROJECT_SOURCE_DIR}/common/tests")
    if(F_DEPENDS)
      add_dependencies(${prefix}_${n} ${F_DEPENDS})
    endif()
  endforeach()
  file(GLOB e2e CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e_*.sh")
  foreach(s ${e2e})
    get_filename_component(n ${s} NAME_WE)
    lurena_e2e_test(${prefix}_${n} SCRIPT ${s})
  endforeach()
endfunction()

# lurena_folder_benchmarks(<prefix> LIBS ... [DEFINITIONS ...]): every
# bench/bench_<name>.cpp of the calling folder becomes the Google Benchmark
# program <prefix>_bench_<name> (not run by ctest).
function(lurena_folder_benchmarks prefix)
  cmake_parse_arguments(B "" "" "LIBS;DEFINITIONS" ${ARGN})
  file(GLOB benches CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_*.cpp")
  foreach(b ${benches})
    get_filename_component(n ${b} NAME_WE)
    add_executable(${prefix}_${n} ${b})
    target_link_libraries(${prefix}_${n} PRIVATE ${B_LIBS} benchmark::benchmark)
    if(B_DEFINITIONS)
      target_compile_definitions(${prefix}_${n} PRIVATE ${B_DEFINITIONS})
    endif()
    target_compile_options(${prefix}_${n} PRIVATE ${LURENA_WARNINGS})
  endforeach()
endfunction()
