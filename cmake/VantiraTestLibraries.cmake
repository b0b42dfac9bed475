# Shared test builds of the libraries' code. The tests and the benchmarks link
# these instead of the object and static libraries themselves, so that the
# server's, the client's and the host's code is linked once for all of them.
# Every library a test process needs comes from here, so that a process holds
# one copy of each global (the core library's registries, the host's services);
# the deliverables a test loads at run time keep their own private copy behind
# their version script, as they do in the game.

# vantira_shared_test_library(<name> OBJECTS <object or static libraries> [LIBS <libraries>])
# A shared library of every object of the OBJECTS libraries (all of a static
# library's, so that no registration is left out), with their usage
# requirements, linking LIBS for its users too.
function(vantira_shared_test_library name)
  cmake_parse_arguments(ARG "" "" "OBJECTS;LIBS" ${ARGN})
  add_library(${name} SHARED)
  foreach(library IN LISTS ARG_OBJECTS)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:${library}>)
    target_include_directories(${name} PUBLIC $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PUBLIC $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_DEFINITIONS>)
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  vantira_no_undefined(${name})
endfunction()

if(VANTIRA_SHARED_TEST_LIBRARIES)
  # The core library with the user command, the sentence tracks, the studio models and their
  # compiler and the physics library's text readers, over the platform libraries.
  vantira_shared_test_library(ostrum1_shared OBJECTS ostrum1 usercmd studio sentencetrack modelcompile qphysicstext
    LIBS ostrum0 qstdlib platform_interfaces mvec ${CMAKE_DL_LIBS})
  vantira_shared_test_library(enginehost_shared OBJECTS enginehost
    LIBS ostrum1_shared OpenGL::OpenGL OpenGL::EGL PNG::PNG Freetype::Freetype)
  vantira_shared_test_library(serverentities_shared OBJECTS serverentities LIBS ostrum1_shared choreography_shared)
  vantira_shared_test_library(serverworld_shared OBJECTS serverworld LIBS serverentities_shared)
  vantira_shared_test_library(clientframework_shared OBJECTS clientframework LIBS ostrum1_shared)
  vantira_shared_test_library(choreography_shared OBJECTS choreography LIBS ostrum1_shared)
endif()

# vantira_link_test_libraries(<target> <libraries>)
# Links <target> with the shared test build of each named library (ostrum1,
# usercmd, studio, sentencetrack, modelcompile, qphysicstext, enginehost, serverentities, serverworld,
# clientframework, choreography); other names, and all names in a build without them (the
# libFuzzer build), are linked as they are.
function(vantira_link_test_libraries target)
  set(libraries)
  foreach(library IN LISTS ARGN)
    if(library MATCHES "^(usercmd|studio|sentencetrack|modelcompile|qphysicstext)$" AND TARGET ostrum1_shared)
      list(APPEND libraries ostrum1_shared)
    elseif(TARGET ${library}_shared)
      list(APPEND libraries ${library}_shared)
    else()
      list(APPEND libraries ${library})
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE ${libraries})
endfunction()
