# Cross builds for Windows: GoogleTest built from Debian's sources (there is
# no Windows package of it), and every test run under Wine through
# CMAKE_CROSSCOMPILING_EMULATOR, in a prefix inside the build tree.
# Included from tests/CMakeLists.txt before the test programs are defined.

set(TAVREND_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS ${TAVREND_GTEST_SOURCE}/googletest/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${TAVREND_GTEST_SOURCE} (Debian package googletest)")
endif()
set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)  # let the variables below set its options
set(BUILD_GMOCK OFF)
set(INSTALL_GTEST OFF)
add_subdirectory(${TAVREND_GTEST_SOURCE}/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own code is not ours to warn about, and its headers count as system
# headers, as they do when installed.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
get_target_property(_gtest_includes gtest INTERFACE_INCLUDE_DIRECTORIES)
set_target_properties(gtest PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_gtest_includes}")

find_program(TAVREND_WINE wine)
find_program(TAVREND_WINESERVER wineserver)
if(NOT TAVREND_WINE OR NOT TAVREND_WINESERVER)
  message(WARNING "wine not found: the Windows tests are built but cannot run")
endif()

set(TAVREND_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
set(_wine_sh ${CMAKE_CURRENT_LIST_DIR}/wine.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${_wine_sh} run ${TAVREND_WINEPREFIX})

# The prefix is created once per test run; the server it starts stays up
# until the cleanup, so that no test pays for a start of Wine.
add_test(NAME wine.setup COMMAND sh ${_wine_sh} setup ${TAVREND_WINEPREFIX})
add_test(NAME wine.cleanup COMMAND sh ${_wine_sh} cleanup ${TAVREND_WINEPREFIX})
set_tests_properties(wine.setup PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine.cleanup PROPERTIES FIXTURES_CLEANUP wine)

# Under Wine the Unix root is drive Z:.
set(TAVREND_WINE_LAYOUTS_DIR "Z:${TAVREND_LAYOUTS_DIR}")

# Runs a GoogleTest program in shards, one test each (discovering the test
# names would start Wine at build time, before the fixture exists).
function(tavrend_wine_gtest target shards)
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${target}.shard${i} COMMAND ${target})
    set_tests_properties(${target}.shard${i} PROPERTIES
      FIXTURES_REQUIRED wine
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};TAVREND_LAYOUTS_DIR=${TAVREND_WINE_LAYOUTS_DIR}")
  endforeach()
endfunction()
