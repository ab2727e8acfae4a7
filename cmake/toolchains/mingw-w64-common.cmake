# Shared part of the mingw-w64 toolchain files; TAVREND_MINGW_TRIPLET names
# the target.
#
# TAVREND_MINGW_THREADS picks Debian's compiler flavour.  "posix" (the
# default) has std::thread and std::mutex, which GoogleTest and the thread
# tests need; GCC 12's "win32" flavour lacks them, so with it only the DLL
# builds (-DTAVREND_BUILD_TESTS=OFF).  Either way the run-time, winpthread
# included, is linked into the DLL: it imports only KERNEL32 and msvcrt.
set(TAVREND_MINGW_THREADS posix CACHE STRING "mingw-w64 thread model: posix or win32")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVREND_MINGW_TRIPLET TAVREND_MINGW_THREADS)

set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${TAVREND_MINGW_TRIPLET}")

set(CMAKE_C_COMPILER ${TAVREND_MINGW_TRIPLET}-gcc-${TAVREND_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${TAVREND_MINGW_TRIPLET}-g++-${TAVREND_MINGW_THREADS})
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
