# Warnings on for every target of the project, at zero.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wpedantic -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor> -Wcast-align
                      -Wundef -Wformat=2)
  if(TAVREND_WERROR)
    add_compile_options(-Werror)
  endif()
endif()
# GCC 12 reports -Wrestrict inside std::string's operator+ at -O3, a false
# positive of the compiler's own headers (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
