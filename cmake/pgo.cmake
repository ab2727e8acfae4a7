# Profile-guided optimisation of the solver's objects (GCC and Clang).
#   TAVREND_PGO=generate  instrument tavrend_core; running writes profiles
#                         into TAVREND_PGO_DIR
#   TAVREND_PGO=use       optimise tavrend_core with the profiles there
# scripts/pgo-build does both, training on the bench suite.  Without
# profiles (or with another compiler) "use" builds as plain Release: the
# build never fails for want of a profile.
set(TAVREND_PGO "" CACHE STRING "Profile-guided optimisation: generate, use, or empty")
set(TAVREND_PGO_DIR "${PROJECT_BINARY_DIR}/pgo" CACHE PATH "Where the profiles are written and read")

# Every program or library that takes in the instrumented objects links
# the profiling runtime.
if(TAVREND_PGO STREQUAL "generate" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_link_options(-fprofile-generate)
endif()

function(tavrend_apply_pgo target)
  if(NOT TAVREND_PGO)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(WARNING "TAVREND_PGO: ${CMAKE_CXX_COMPILER_ID} is not supported; building without it")
    return()
  endif()
  if(TAVREND_PGO STREQUAL "generate")
    # One thread trains, so that the profiles (and the build) are repeatable.
    target_compile_options(${target} PRIVATE -fprofile-generate -fprofile-update=single
                           -fprofile-dir=${TAVREND_PGO_DIR})
  elseif(TAVREND_PGO STREQUAL "use")
    file(GLOB_RECURSE _profiles "${TAVREND_PGO_DIR}/*.gcda")
    if(NOT _profiles)
      message(WARNING "TAVREND_PGO=use: no profiles in ${TAVREND_PGO_DIR}; building without them")
      return()
    endif()
    target_compile_options(${target} PRIVATE -fprofile-use -fprofile-partial-training
                           -fprofile-dir=${TAVREND_PGO_DIR} -Wno-missing-profile)
  else()
    message(FATAL_ERROR "TAVREND_PGO must be generate, use or empty, not '${TAVREND_PGO}'")
  endif()
endfunction()
