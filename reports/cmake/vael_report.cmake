# The one way a deliverable enters the build.
#
#   vael_report(NAME CLASS <report class> [LIBS <family or other libraries>])
#
# called in reports/<subsystem>/CMakeLists.txt, one line per deliverable. It expects the folder
# reports/<subsystem>/NAME/ with NAME.h declaring the report class as vael::NAME::<CLASS>, and
# builds:
#   - vael_report_NAME, an object library of every .cpp in the folder (the report module); it
#     links the engine and the suite, and the LIBS;
#   - NAME_test, a test program of every .cpp in NAME/tests/ (when there are any), linked with the
#     module, the report test kit and GoogleTest, built after the deliverable's plug-in;
#   - an entry NAME -> CLASS in the list of deliverables (global property VAEL_REPORTS), from
#     which plugins/ builds build/plugins/NAME.so and the test programs learn the deliverables.
#
# Report modules are object libraries on purpose: every object of a module is linked wherever the
# module is, so two modules that define the same class (an out-of-line Versao and ImprimirInterno)
# in the same namespace cannot meet in one program without a "multiple definition" link error,
# where static archives would let the linker take one of them silently.
#
#   vael_report_family(NAME [LIBS ...])
#
# builds reports/<subsystem>/NAME/ (code that several deliverables of a subsystem share, such as
# a template-method base) into the static library vael_family_NAME, for the LIBS of the members.

# vael_report_module(TARGET DIR [EXCLUDE_FROM_ALL] [LIBS ...]): the object library of one report
# folder (also used by the test that proves a class clash fails the link).
function(vael_report_module target dir)
  cmake_parse_arguments(M "EXCLUDE_FROM_ALL" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(M_EXCLUDE_FROM_ALL)
    add_library(${target} OBJECT EXCLUDE_FROM_ALL ${sources})
  else()
    add_library(${target} OBJECT ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${dir})
  target_link_libraries(${target} PUBLIC vael_engine vael_suite_link ${M_LIBS})
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# vael_report_tests(NAME DIR LIBRARY): the test program NAME_test of every .cpp in DIR/tests/. Its
# include path has DIR/tests and the subsystem folder, so test helpers that several folders of a
# subsystem share live in reports/<subsystem>/tests/ and are included as "tests/<name>.h".
function(vael_report_tests name dir library)
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(tests)
    vael_test(${name}_test SOURCES ${tests} LIBS ${library} vael_report_kit)
    target_include_directories(${name}_test PRIVATE ${dir}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
endfunction()

function(vael_report name)
  cmake_parse_arguments(R "" "CLASS" "LIBS" ${ARGN})
  if(NOT R_CLASS)
    message(FATAL_ERROR "vael_report(${name}): CLASS is required")
  endif()
  if(R_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vael_report(${name}): unknown arguments ${R_UNPARSED_ARGUMENTS}")
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  if(NOT EXISTS ${dir}/${name}.h)
    message(FATAL_ERROR "vael_report(${name}): ${dir}/${name}.h not found")
  endif()
  get_property(known GLOBAL PROPERTY VAEL_REPORTS)
  if(name IN_LIST known)
    message(FATAL_ERROR "vael_report(${name}): deliverable registered twice")
  endif()

  vael_report_module(vael_report_${name} ${dir} LIBS ${R_LIBS})

  set_property(GLOBAL APPEND PROPERTY VAEL_REPORTS ${name})
  set_property(GLOBAL PROPERTY VAEL_REPORT_CLASS_${name} ${R_CLASS})

  vael_report_tests(${name} ${dir} vael_report_${name})
  if(TARGET ${name}_test)
    # A test may load the deliverable's plug-in (plugins/ makes the target NAME later).
    add_dependencies(${name}_test ${name})
  endif()
endfunction()

function(vael_report_family name)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(vael_family_${name} STATIC ${sources})
  target_include_directories(vael_family_${name} PUBLIC ${dir})
  target_link_libraries(vael_family_${name} PUBLIC vael_engine vael_suite_link ${F_LIBS})
  set_target_properties(vael_family_${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  vael_report_tests(${name} ${dir} vael_family_${name})
endfunction()
