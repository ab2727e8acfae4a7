# Installs the library, its header, a CMake package (find_package(tavrend)
# then tavrend::tavrend) and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS tavrend EXPORT tavrendTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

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
