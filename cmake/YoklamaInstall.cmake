# What `cmake --install` puts where (GNU layout under the prefix), and the Debian package
# `cpack -G DEB` builds from it. Tests, fuzz targets and benchmarks are not installed.
include(GNUInstallDirs)

# The programs; the install tests check that exactly these reach bin/.
set(yoklama_installed_programs yoklama yoklama-fetch yoklama-sim)
install(TARGETS ${yoklama_installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(resources ${PROJECT_SOURCE_DIR}/resources)
install(FILES ${resources}/yoklama.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${resources}/org.yoklama.yoklama.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${resources}/icon.png RENAME yoklama.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
install(FILES ${resources}/icon-256.png RENAME yoklama.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `cpack` in the build directory makes yoklama_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME yoklama)
set(CPACK_PACKAGE_VENDOR "Yoklama")
set(CPACK_PACKAGE_CONTACT "Yoklama developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Downloads attendance records from time-attendance terminals")
set(CPACK_PACKAGE_DESCRIPTION [[
A desktop program for an operator who looks after time-attendance and
face-reader terminals: it keeps a list of terminals, connects to one over
TCP/IP or a serial line, downloads its attendance records into a
fixed-layout text file, sets its clock and address and edits its device
settings. Also holds yoklama-sim, a simulated terminal.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Its dependencies: the packages of the programs' shared libraries, as dpkg-shlibdeps finds
# them, and what the window loads or draws with at run time, which that cannot see: the Qt
# platform plugins and the fonts (the sans face, its condensed face, the settings editor's).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, fonts-dejavu-extra, fonts-wqy-microhei")
include(CPack)
