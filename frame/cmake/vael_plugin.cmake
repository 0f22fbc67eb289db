# vael_plugin(NAME SOURCES ... [LIBS ...] [OUTPUT_DIRECTORY dir])
#
# Builds one report plug-in: the shared library NAME.so (no "lib" prefix) in the plug-in folder
# (build/plugins unless OUTPUT_DIRECTORY says otherwise), made of the frame and the report module.
# SOURCES must include the file holding the plug-in's VAEL_REGISTER_REPORT(...) line. Only the
# two exports Imprimir and ClassDll are visible; everything else stays inside the library, so
# two plug-ins whose report classes share a name can live in one process.
set(VAEL_FRAME_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/../exports.map CACHE INTERNAL "")

function(vael_plugin name)
  cmake_parse_arguments(P "" "OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  if(NOT P_SOURCES)
    message(FATAL_ERROR "vael_plugin(${name}): SOURCES is required")
  endif()
  if(NOT P_OUTPUT_DIRECTORY)
    set(P_OUTPUT_DIRECTORY ${VAEL_PLUGIN_DIR})
  endif()
  add_library(${name} MODULE ${P_SOURCES})
  target_link_libraries(${name} PRIVATE vael_frame ${P_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIRECTORY}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${VAEL_FRAME_EXPORTS_MAP})
  # Every symbol must resolve at link time (a missing registration fails the build, not the load).
  # Not under clang's sanitizers: clang puts their runtime in the program only, so a plug-in's
  # sanitizer calls resolve at load time (the gcc build keeps the check).
  target_link_options(${name} PRIVATE "LINKER:--version-script=${VAEL_FRAME_EXPORTS_MAP}")
  if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (VAEL_SANITIZE OR VAEL_FUZZ)))
    target_link_options(${name} PRIVATE "LINKER:-z,defs")
  endif()
endfunction()
