# Helper functions that give every target of the project the same shape.

set(VANTIRA_EXPORT_MAP ${CMAKE_CURRENT_LIST_DIR}/deliverable.map)

# Collects every .cpp file below the given directories, sorted, into <out>.
function(vantira_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Hides every symbol of <target> that is not marked for export.
function(vantira_hide_symbols target)
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Hides the symbols of a library whose code the tests also link; in a build with
# tests or benchmarks they stay visible, for the shared test libraries.
function(vantira_library_visibility target)
  if(NOT VANTIRA_SHARED_TEST_LIBRARIES)
    vantira_hide_symbols(${target})
  endif()
endfunction()

# Sets how many source files of <target> go into one translation unit of a
# unity build.
function(vantira_unity_batch target size)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
endfunction()

# Refuses undefined symbols at link time, except in sanitizer builds where the
# runtime belongs to the executable.
function(vantira_no_undefined target)
  if(NOT VANTIRA_ALLOW_UNDEFINED)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# A platform library: a shared library with the usual "lib" prefix whose API is
# marked for export in its headers.
function(vantira_platform_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  vantira_hide_symbols(${target})
  vantira_no_undefined(${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src/platform)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
endfunction()

# A deliverable the engine loads by name: "<target>.so", exporting only
# CreateInterface, bound to its own symbols first.
function(vantira_deliverable target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX "")
  # Hidden where no test links the same code: the version script below hides
  # everything but CreateInterface in any case.
  vantira_library_visibility(${target})
  vantira_no_undefined(${target})
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${VANTIRA_EXPORT_MAP} -Wl,-Bsymbolic)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${VANTIRA_EXPORT_MAP})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ostrum1 ${ARG_LIBS})
endfunction()
