# The tests' support library: layouts, deals and tile lists on top of
# tools/ (which also holds the checker, the brute force and the random small
# layouts that the fuzzers share).
add_library(tavrend_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/support.cpp)
target_include_directories(tavrend_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tavrend_test_support PUBLIC tavrend_tools)
target_compile_definitions(tavrend_test_support PUBLIC
  TAVREND_LAYOUTS_DIR="${TAVREND_LAYOUTS_DIR}")
# The words of every check, compiled in as a string (rewritten only when the
# table changes).
set(_table ${CMAKE_CURRENT_LIST_DIR}/diagnostics.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_table})
file(READ ${_table} _text)
set(_inc ${CMAKE_CURRENT_BINARY_DIR}/generated/diagnostics.inc)
set(_want "R\"tsv(${_text})tsv\"\n")
if(EXISTS ${_inc})
  file(READ ${_inc} _have)
endif()
if(NOT _have STREQUAL _want)
  file(WRITE ${_inc} "${_want}")
endif()
target_include_directories(tavrend_test_support PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
