# Installs the library (shared, and static beside it), its header, a CMake
# package (find_package(tavrend), then tavrend::tavrend or
# tavrend::tavrend_static), a pkg-config file, the licence and, when it is
# built, the tool.  Off Windows, `cpack -G DEB` packs all of it.
include(CMakePackageConfigHelpers)

install(TARGETS tavrend tavrend_static EXPORT tavrendTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET tavrend_exe)
  install(TARGETS tavrend_exe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The licence: beside the DLL in the Windows ZIP, with the documentation
# elsewhere.  The tool bundles the Turtle layout, whose licence is named in
# NOTICE beside it.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  if(TARGET tavrend_exe)
    install(FILES ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endif()

set(TAVREND_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/tavrend)
install(EXPORT tavrendTargets NAMESPACE tavrend:: DESTINATION ${TAVREND_CMAKEDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/tavrendConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/tavrendConfig.cmake
  INSTALL_DESTINATION ${TAVREND_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/tavrendConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tavrendConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/tavrendConfigVersion.cmake
        DESTINATION ${TAVREND_CMAKEDIR})

file(RELATIVE_PATH TAVREND_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${CMAKE_CURRENT_LIST_DIR}/tavrend.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tavrend.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tavrend.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The Debian package: `cpack -G DEB` in the build tree (the Windows ZIP is
# set up in windows.cmake).
if(NOT WIN32)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME tavrend)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION} (library, header, tool)")
  set(CPACK_PACKAGE_CONTACT "the tavrend developers")
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)  # and the ldconfig trigger
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${PROJECT_DESCRIPTION}: library, header and tool
 tavrend solves stacked tile-matching solitaire: the shared and static
 library, its C header, CMake and pkg-config files, and the tavrend tool.
 The code is MIT-licensed; the Turtle layout bundled in the tool is
 GPL-2.0-or-later (see /usr/share/doc/tavrend/NOTICE).")
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endif()
