# Shared build helpers for every QUIREL folder.

include(${CMAKE_CURRENT_LIST_DIR}/LazyLib.cmake)

set(QUIREL_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# quirel_library(<name> [RECURSE] [DIRS <dir>...] [DEPS <target>...] [PKGS <pkg-config module>...])
# A static library from every .cpp of the given folders (default: the current one); RECURSE
# takes the subfolders too, so parallel work adds files without editing this list.
function(quirel_library name)
  cmake_parse_arguments(Q "RECURSE" "" "DIRS;DEPS;PKGS" ${ARGN})
  if(NOT Q_DIRS)
    set(Q_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(srcs)
  foreach(d ${Q_DIRS})
    if(Q_RECURSE)
      file(GLOB_RECURSE s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    else()
      file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    endif()
    list(APPEND srcs ${s})
  endforeach()
  # A folder with headers only (or not yet any source) becomes an interface library.
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_compile_options(${name} PRIVATE ${QUIREL_WARNINGS})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  if(Q_DEPS)
    target_link_libraries(${name} ${scope} ${Q_DEPS})
  endif()
  foreach(p ${Q_PKGS})
    quirel_pkg(${p})
    target_link_libraries(${name} ${scope} quirel_pkg_${p})
  endforeach()
  # Form files (<unit>.form, platform/ui/formfile.h) become headers <unit>.form.h holding
  # their text, so a screen's design travels inside the program.
  set(forms)
  foreach(d ${Q_DIRS})
    if(Q_RECURSE)
      file(GLOB_RECURSE f CONFIGURE_DEPENDS ${d}/*.form)
    else()
      file(GLOB f CONFIGURE_DEPENDS ${d}/*.form)
    endif()
    list(APPEND forms ${f})
  endforeach()
  if(forms)
    set(outdir ${CMAKE_CURRENT_BINARY_DIR}/forms)
    set(headers)
    foreach(f ${forms})
      get_filename_component(base ${f} NAME_WE)
      set(out ${outdir}/${base}.form.h)
      add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DIN=${f} -DOUT=${out} -DNAME=${base} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedForm.cmake
        DEPENDS ${f} ${PROJECT_SOURCE_DIR}/cmake/EmbedForm.cmake
        COMMENT "Form file ${base}.form")
      list(APPEND headers ${out})
    endforeach()
    add_custom_target(${name}_forms DEPENDS ${headers})
    add_dependencies(${name} ${name}_forms)
    target_include_directories(${name} ${scope} ${outdir})
  endif()
endfunction()

# quirel_pkg(<module>): an imported target quirel_pkg_<module> from pkg-config.
function(quirel_pkg mod)
  if(TARGET quirel_pkg_${mod})
    return()
  endif()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QPKG_${mod} REQUIRED IMPORTED_TARGET GLOBAL ${mod})
  add_library(quirel_pkg_${mod} INTERFACE IMPORTED GLOBAL)
  # The module's usage, with the libraries loaded on first use (LazyLib.cmake) linked as stubs.
  foreach(p INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_DEFINITIONS
            INTERFACE_LINK_OPTIONS INTERFACE_LINK_DIRECTORIES)
    get_target_property(v PkgConfig::QPKG_${mod} ${p})
    if(v)
      set_property(TARGET quirel_pkg_${mod} PROPERTY ${p} "${v}")
    endif()
  endforeach()
  get_target_property(libs PkgConfig::QPKG_${mod} INTERFACE_LINK_LIBRARIES)
  if(libs)
    quirel_lazy_link(libs ${libs})
    set_property(TARGET quirel_pkg_${mod} PROPERTY INTERFACE_LINK_LIBRARIES "${libs}")
  endif()
endfunction()

# quirel_test(<name> SOURCES <files>... DEPS <targets>... [DB] [LABELS <labels>...])
# A GoogleTest program whose cases ctest runs one by one. DB marks tests that need the
# database server of scripts/start-db; they read QUIREL_TEST_DB_HOST/PORT when set.
function(quirel_test name)
  cmake_parse_arguments(Q "DB" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_compile_options(${name} PRIVATE ${QUIREL_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${Q_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(labels ${Q_LABELS})
  if(Q_DB)
    list(APPEND labels db)
  endif()
  set(props ENVIRONMENT "QUIREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(labels)
    list(APPEND props LABELS "${labels}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES ${props}
    DISCOVERY_TIMEOUT 60)
endfunction()

# quirel_libfuzzer(<var>): sets <var> to the clang++ that builds libFuzzer targets (clang and
# libclang-rt-14-dev), or to an empty text when there is none or the build is under ASan.
# Fuzz targets are built with it straight from their sources, whatever compiler builds the rest.
function(quirel_libfuzzer var)
  set(${var} "" PARENT_SCOPE)
  find_program(QUIREL_CLANGXX NAMES clang++ clang++-14)
  if(NOT QUIREL_CLANGXX OR QUIREL_ASAN)
    return()
  endif()
  if(NOT DEFINED CACHE{QUIREL_LIBFUZZER_OK})
    set(dir ${CMAKE_BINARY_DIR}/libfuzzer-sonda)
    file(MAKE_DIRECTORY ${dir})
    file(WRITE ${dir}/sonda.cpp
      "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
    execute_process(COMMAND ${QUIREL_CLANGXX} -fsanitize=fuzzer,address ${dir}/sonda.cpp -o ${dir}/sonda
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(rc EQUAL 0)
      set(QUIREL_LIBFUZZER_OK ON CACHE INTERNAL "clang++ builds libFuzzer targets")
    else()
      set(QUIREL_LIBFUZZER_OK OFF CACHE INTERNAL "clang++ builds libFuzzer targets")
      message(STATUS "libFuzzer indisponível: os alvos de fuzzing ficam de fora")
    endif()
  endif()
  if(QUIREL_LIBFUZZER_OK)
    set(${var} ${QUIREL_CLANGXX} PARENT_SCOPE)
  endif()
endfunction()

# quirel_fuzz_test(<test> TARGET <target> COMMENT <text> SOURCES <files>... HEADERS <globs>...
#                  OPTIONS <libFuzzer options>... [SEEDS <folders>...] [PKG <modules>...]
#                  [DEFINES <-D...>...])
# A libFuzzer target, named after its first source, built by quirel_libfuzzer's clang++ under
# ASan and UBSan from SOURCES and platform/rtl (with PKG's pkg-config flags), rebuilt when one of
# them or a header matching HEADERS changes; and <test> running it for a bounded time over a
# corpus folder in the build tree, where new inputs go, and the SEEDS. Left out without libFuzzer.
function(quirel_fuzz_test test)
  cmake_parse_arguments(Q "" "TARGET;COMMENT" "SOURCES;HEADERS;OPTIONS;SEEDS;PKG;DEFINES" ${ARGN})
  quirel_libfuzzer(clangxx)
  if(NOT clangxx)
    return()
  endif()
  set(src ${PROJECT_SOURCE_DIR}/src)
  set(cflags "")
  set(ldflags "")
  if(Q_PKG)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(QFUZZ_${Q_TARGET} REQUIRED ${Q_PKG})
    set(cflags ${QFUZZ_${Q_TARGET}_CFLAGS})
    set(ldflags ${QFUZZ_${Q_TARGET}_LDFLAGS})
  endif()
  file(GLOB rtl_srcs CONFIGURE_DEPENDS ${src}/platform/rtl/*.cpp)
  set(srcs ${Q_SOURCES} ${rtl_srcs})
  file(GLOB headers CONFIGURE_DEPENDS ${Q_HEADERS} ${src}/platform/rtl/*.h)
  list(GET Q_SOURCES 0 first)
  get_filename_component(bin ${first} NAME_WE)
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/${bin})
  add_custom_command(
    OUTPUT ${bin}
    COMMAND ${clangxx} -std=c++20 -O1 -g -fno-omit-frame-pointer
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            ${Q_DEFINES} -I${src} ${cflags} ${srcs} ${ldflags} -o ${bin}
    DEPENDS ${srcs} ${headers}
    COMMENT "${Q_COMMENT}"
    VERBATIM)
  add_custom_target(${Q_TARGET} ALL DEPENDS ${bin})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${test}
    COMMAND ${bin} ${Q_OPTIONS} -runs=3000000 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
            ${corpus} ${Q_SEEDS})
  set_tests_properties(${test} PROPERTIES TIMEOUT 180 LABELS fuzz)
endfunction()
