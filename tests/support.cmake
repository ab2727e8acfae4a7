# The tests' support library: layouts, deals and tile lists on top of
# tools/ (which also holds the checker, the brute force and the random small
# layouts that the fuzzers share).
add_library(tavrend_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/support.cpp)
target_include_directories(tavrend_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tavrend_test_support PUBLIC tavrend_tools)
target_compile_definitions(tavrend_test_support PUBLIC
  TAVREND_LAYOUTS_DIR="${TAVREND_LAYOUTS_DIR}")
