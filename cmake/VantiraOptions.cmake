# Compiler, output layout and build-speed settings shared by every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  message(FATAL_ERROR "Vantira builds 64-bit only")
endif()

# Everything the host loads sits in one directory, found through $ORIGIN.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH "$ORIGIN")
set(CMAKE_INSTALL_RPATH "$ORIGIN")

find_program(VANTIRA_CCACHE ccache)
if(VANTIRA_CCACHE)
  # Precompiled headers are new at every build and carry the macros they were
  # made with; without this sloppiness ccache would miss on every file that uses one.
  set(VANTIRA_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${VANTIRA_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${VANTIRA_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VANTIRA_CCACHE_LAUNCHER})
endif()

if(VANTIRA_UNITY)
  # Each target sets its own batch size (vantira_unity_batch); this is the
  # size of the rest.
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # A batch includes its .cpp files as if they were headers, so g++ would warn
  # about every file-local type a class of the same file uses; in a batch those
  # types are still local to the one translation unit.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  # Nor may it fold alike helpers of different files into one: the bounds
  # checks would then judge one file's objects by the other file's types, and
  # sanitizer reports would name a function of the wrong file.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-fno-ipa-icf>)
endif()

# The tests and benchmarks link the libraries' code through shared libraries
# built once for all of them (cmake/VantiraTestLibraries.cmake), so the code
# they hold keeps its symbols visible; the deliverables still export only what
# their version script names.
if(VANTIRA_TESTS OR VANTIRA_BENCH)
  set(VANTIRA_SHARED_TEST_LIBRARIES ON)
endif()

# The code is never interposed (the deliverables bind to their own symbols and
# the shared test libraries hold one copy of each): calls within a translation
# unit may be inlined even where symbols stay visible.
add_compile_options(-fno-semantic-interposition)
# Floating-point math that neither sets errno nor keeps traps exact: the game
# reads no math function's errno and enables no floating-point trap, so square
# roots are inlined and float branches may become selects, every value the same.
# Calls across libraries load their target from the GOT instead of going through
# a PLT stub, and functions start on a cache line.
add_compile_options(-fno-math-errno -fno-trapping-math -fno-plt -falign-functions=64)
# -Winvalid-pch: a precompiled header that gcc finds but cannot use is reported,
# not silently replaced by the headers themselves.
add_compile_options(-Wall -Wextra -fno-strict-aliasing -Winvalid-pch)
# Line tables only, compressed: sanitizer reports keep their file and line while
# the test build stays a few gigabytes on disk.
if(VANTIRA_COMPACT_DEBUG)
  add_compile_options(-g1 -gz)
  add_link_options(-gz)
endif()
if(VANTIRA_WERROR)
  add_compile_options(-Werror)
endif()

if(VANTIRA_SANITIZE OR VANTIRA_FUZZ)
  # g++ leaves float-cast-overflow out of "undefined"; name it so both compilers check it.
  set(VANTIRA_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_compile_options(${VANTIRA_SANITIZER_FLAGS})
  add_link_options(${VANTIRA_SANITIZER_FLAGS})
  # The libraries are optimised lightly, as the sanitizers' own guidance
  # suggests: at -O2 they take about a third longer to build.
  foreach(language C CXX)
    string(REPLACE "-O2" "-O1" CMAKE_${language}_FLAGS_RELWITHDEBINFO "${CMAKE_${language}_FLAGS_RELWITHDEBINFO}")
  endforeach()
  # Shared libraries built with the sanitizers leave the runtime symbols to the executable.
  set(VANTIRA_ALLOW_UNDEFINED ON)
endif()
if(VANTIRA_FUZZ)
  # Coverage feedback for libFuzzer in every library the fuzz targets reach.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
