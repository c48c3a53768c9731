# What `cmake --install` gives: the library, the encoder beside it, the example host, the headers, a CMake package and
# a pkg-config file.

include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

target_link_libraries(nuvexaif INTERFACE ${CMAKE_DL_LIBS})
install(TARGETS nuvexaif EXPORT Nuvexa INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS zorb-encoder DESTINATION ${CMAKE_INSTALL_LIBDIR})
# On the path, as its messages name it, and finding the library under any prefix.
set_target_properties(nuvexa PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
install(TARGETS nuvexa DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY include/nuvexaif TYPE INCLUDE)

set(package ${CMAKE_INSTALL_LIBDIR}/cmake/Nuvexa)
install(EXPORT Nuvexa FILE NuvexaConfig.cmake NAMESPACE Nuvexa:: DESTINATION ${package})
write_basic_package_version_file(NuvexaConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/NuvexaConfigVersion.cmake DESTINATION ${package})

# Relative to the file itself, so that the prefix may be chosen at install time.
file(RELATIVE_PATH headers_from_pkgconfig ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/nuvexaif.pc.in nuvexaif.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/nuvexaif.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
