# Shared build helpers for every QUIREL folder.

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
endfunction()

# quirel_pkg(<module>): an imported target quirel_pkg_<module> from pkg-config.
function(quirel_pkg mod)
  if(TARGET quirel_pkg_${mod})
    return()
  endif()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QPKG_${mod} REQUIRED IMPORTED_TARGET GLOBAL ${mod})
  add_library(quirel_pkg_${mod} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(quirel_pkg_${mod} INTERFACE PkgConfig::QPKG_${mod})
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
