# The bench signature as a small library: used by bench/ (the signature
# binary and its test) and by the command-line tool (`tavrend bench`), so it
# is defined by whichever of the two comes first and needs no benchmark
# library.
if(NOT TARGET tavrend_signature)
  add_library(tavrend_signature STATIC ${CMAKE_CURRENT_LIST_DIR}/signature.cpp)
  target_include_directories(tavrend_signature PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(tavrend_signature PUBLIC tavrend_tools)
  target_compile_definitions(tavrend_signature PRIVATE
    TAVREND_LAYOUTS_DIR="${TAVREND_LAYOUTS_DIR}")
endif()
