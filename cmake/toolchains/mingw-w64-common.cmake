# Shared part of the mingw-w64 toolchain files; TAVREND_MINGW_TRIPLET names
# the target.  The "-win32" compilers are the flavour that needs no
# winpthread DLL.
set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${TAVREND_MINGW_TRIPLET}")

set(CMAKE_C_COMPILER ${TAVREND_MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${TAVREND_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${TAVREND_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${TAVREND_MINGW_TRIPLET}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${TAVREND_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here (tests, the host program) carry the compiler's run-time
# inside, so that Wine or Windows runs them without libstdc++ or libgcc DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
