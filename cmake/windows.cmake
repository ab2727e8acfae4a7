# tavrend.dll: what a Windows game loads.  Included from src/ for WIN32.
#  - the exports are the names in tavrend.def, undecorated;
#  - the compiler's run-time is linked in, so that the DLL imports only
#    system DLLs (KERNEL32, msvcrt) and ships alone;
#  - a version resource carries the project's version;
#  - "cpack -G ZIP" packs the DLL, its import library, the header and the
#    .def file.
set_target_properties(tavrend PROPERTIES
  PREFIX ""
  OUTPUT_NAME tavrend
  RUNTIME_OUTPUT_NAME tavrend)

configure_file(${PROJECT_SOURCE_DIR}/src/tavrend.rc.in ${CMAKE_CURRENT_BINARY_DIR}/tavrend.rc @ONLY)
target_sources(tavrend PRIVATE
  ${PROJECT_SOURCE_DIR}/src/tavrend.def
  ${CMAKE_CURRENT_BINARY_DIR}/tavrend.rc)

if(MINGW)
  # libgcc, libstdc++ and (posix flavour) winpthread go inside the DLL.
  target_link_options(tavrend PRIVATE -static)
endif()

if(TAVREND_INSTALL)
  install(FILES ${PROJECT_SOURCE_DIR}/src/tavrend.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tavrend)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_SYSTEM_NAME win64)
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
