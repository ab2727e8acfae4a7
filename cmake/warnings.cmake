# Warnings on for every target of the project, at zero.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
                      -Wundef -Wformat=2)
  if(TAVREND_WERROR)
    add_compile_options(-Werror)
  endif()
endif()
