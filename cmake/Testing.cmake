# korvella_test(NAME SOURCES... LIBS ...): one GoogleTest program registered with CTest.
include(GoogleTest)
find_package(GTest REQUIRED)

# GoogleTest's header is compiled once and every test program reuses it (REUSE_FROM): parsing it
# again in each of the tests' sources was a large part of a clean build. -fpch-preprocess lets
# ccache cache the sources that use it (with the sloppiness the top CMakeLists.txt sets). GCC takes
# a precompiled header only where the macros it was built with are defined alike; SDL's flags
# define _REENTRANT in about half of the tests, so every test and the header define it.
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/korvella_test_headers.cpp
  CONTENT "// The tests' precompiled header is built beside this empty source.\n")
add_library(korvella_test_headers OBJECT ${CMAKE_CURRENT_BINARY_DIR}/korvella_test_headers.cpp)
korvella_warnings(korvella_test_headers)
target_compile_options(korvella_test_headers PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>)
target_compile_definitions(korvella_test_headers PRIVATE _REENTRANT)
# With the header precompiled, GCC 12 warns that std::string's operator+ on a moved string copies past
# its object (known false -Warray-bounds and -Wstringop-overflow reports of that release, gone in
# GCC 13); the header keeps the diagnostic state it was built with, so it and the tests drop those two
# warnings alike. Without the precompiled header the same sources compile clean with them on.
set(gcc12 $<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>)
set(KORVELLA_TEST_HEADER_WARNINGS $<${gcc12}:-Wno-array-bounds> $<${gcc12}:-Wno-stringop-overflow>)
target_compile_options(korvella_test_headers PRIVATE ${KORVELLA_TEST_HEADER_WARNINGS})
target_link_libraries(korvella_test_headers PRIVATE GTest::gtest)
target_precompile_headers(korvella_test_headers PRIVATE <gtest/gtest.h>)

function(korvella_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  korvella_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>)
  target_compile_definitions(${name} PRIVATE _REENTRANT)
  target_precompile_headers(${name} REUSE_FROM korvella_test_headers)
  target_compile_options(${name} PRIVATE ${KORVELLA_TEST_HEADER_WARNINGS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
