# Installs the library (shared, and static beside it), its header, a CMake
# package (find_package(tavrend), then tavrend::tavrend or
# tavrend::tavrend_static), a pkg-config file, the licence and, when it is
# built, the tool: the MIT component "tavrend".  Off Windows, the standard
# layouts go to share/tavrend/layouts as a component of their own,
# "layouts" (GPL-2.0-or-later), and `cpack -G DEB` packs each component
# into its own package, tavrend and tavrend-layouts.
include(CMakePackageConfigHelpers)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME tavrend)

install(TARGETS tavrend tavrend_static EXPORT tavrendTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET tavrend_exe)
  install(TARGETS tavrend_exe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The licence: beside the DLL in the Windows ZIP, with the documentation
# elsewhere.  NOTICE tells where the layouts the tool reads come from.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  if(TARGET tavrend_exe)
    install(FILES ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endif()

if(NOT WIN32)
  install(DIRECTORY ${TAVREND_LAYOUTS_DIR}/ DESTINATION ${TAVREND_LAYOUTS_INSTALLDIR} COMPONENT layouts)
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
  set(CPACK_PACKAGE_CONTACT "the tavrend developers")
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # One package a licence: the MIT library and tool, the GPL layouts.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL tavrend layouts)
  set(CPACK_DEBIAN_TAVREND_PACKAGE_NAME tavrend)
  set(CPACK_DEBIAN_TAVREND_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_TAVREND_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  set(CPACK_DEBIAN_TAVREND_PACKAGE_RECOMMENDS tavrend-layouts)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)  # and the ldconfig trigger
  # Both packages have the project's summary; the text says which is which.
  set(CPACK_DEBIAN_TAVREND_DESCRIPTION "The library, its header and the tool.
tavrend solves stacked tile-matching solitaire: the shared and static
library, its C header, CMake and pkg-config files, and the tavrend tool.
MIT-licensed. The tool reads the standard layouts of tavrend-layouts.")
  set(CPACK_DEBIAN_LAYOUTS_PACKAGE_NAME tavrend-layouts)
  set(CPACK_DEBIAN_LAYOUTS_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_LAYOUTS_PACKAGE_ARCHITECTURE all)
  set(CPACK_DEBIAN_LAYOUTS_DESCRIPTION "The standard layouts.
The 106 standard layouts of three games (KMahjongg, GNOME Mahjongg,
xmahjongg) as plain text files, one tile a line, with their sources, in
share/tavrend/layouts, where the tavrend tool finds them by name.
GPL-2.0-or-later, as the games they come from (see COPYING there).")
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endif()
