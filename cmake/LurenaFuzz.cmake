# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzing of the file readers.
#
# Every <folder>/fuzz/fuzz_<name>.cpp defines LLVMFuzzerTestOneInput for one
# reader.  With -DLURENA_FUZZ=ON (clang only: -DCMAKE_CXX_COMPILER=clang++)
# everything is built with AddressSanitizer, UBSan and libFuzzer's coverage,
# and each target becomes the program fuzz_<name> (tools/fuzz runs them).
# Whatever the setting, the inputs kept in <folder>/tests/fuzz-regressions/<name>/
# are replayed by the ordinary test <prefix>_fuzzreplay_<name>.

option(LURENA_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(LURENA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LURENA_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(LURENA_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  # libFuzzer's coverage is clang's alone: a C compiler of another kind (gcc
  # for the small C helpers) gets the sanitizers only.
  add_compile_options(${LURENA_SANITIZERS}
    "$<$<OR:$<COMPILE_LANG_AND_ID:CXX,Clang>,$<COMPILE_LANG_AND_ID:C,Clang>>:-fsanitize=fuzzer-no-link>")
  add_link_options(${LURENA_SANITIZERS})
endif()

# lurena_fuzz_targets(<folder> <prefix> LIBS ... [DEPENDS targets...]
#                     [DEFINITIONS ...]): the fuzz targets of a folder.  DEPENDS
# are built with them (a helper program the reader starts), DEFINITIONS are
# compile definitions of the targets and of their replay tests.
function(lurena_fuzz_targets folder prefix)
  cmake_parse_arguments(Z "" "" "LIBS;DEPENDS;DEFINITIONS" ${ARGN})
  set(dir "${CMAKE_SOURCE_DIR}/${folder}")
  file(GLOB targets CONFIGURE_DEPENDS "${dir}/fuzz/fuzz_*.cpp")
  foreach(src ${targets})
    get_filename_component(exe ${src} NAME_WE)
    string(REPLACE "fuzz_" "" name ${exe})
    if(LURENA_FUZZ)
      add_executable(${exe} ${src})
      target_link_libraries(${exe} PRIVATE ${Z_LIBS})
      target_include_directories(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/common/fuzz")
      target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
      set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
      target_compile_definitions(${exe} PRIVATE ${Z_DEFINITIONS})
      if(Z_DEPENDS)
        add_dependencies(${exe} ${Z_DEPENDS})
      endif()
    endif()
    if(LURENA_BUILD_TESTS)
      lurena_test(${prefix}_fuzzreplay_${name}
        SOURCES "${CMAKE_SOURCE_DIR}/common/tests/FuzzReplay.cpp" ${src}
        LIBS ${Z_LIBS})
      target_include_directories(${prefix}_fuzzreplay_${name} PRIVATE "${CMAKE_SOURCE_DIR}/common/fuzz")
      target_compile_definitions(${prefix}_fuzzreplay_${name} PRIVATE
        LURENA_FUZZ_REGRESSIONS="${dir}/tests/fuzz-regressions/${name}" ${Z_DEFINITIONS})
      if(Z_DEPENDS)
        add_dependencies(${prefix}_fuzzreplay_${name} ${Z_DEPENDS})
      endif()
    endif()
  endforeach()
endfunction()
