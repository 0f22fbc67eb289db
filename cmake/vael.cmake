# vael_test(NAME SOURCES... LIBS ...): one GoogleTest program registered with CTest.
function(vael_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VAEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};VAEL_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# vael_benchmark(NAME SOURCES... LIBS ...): a Google Benchmark program (not run by CTest).
function(vael_benchmark name)
  if(NOT VAEL_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# vael_no_undefined(TARGET): a library loaded on demand must resolve every symbol at link time,
# so a missing one fails the build rather than the run that loads it. Not under clang's
# sanitizers: clang puts their runtime in the program only (as for the plug-ins).
function(vael_no_undefined name)
  if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (VAEL_SANITIZE OR VAEL_FUZZ)))
    target_link_options(${name} PRIVATE "LINKER:-z,defs")
  endif()
endfunction()
