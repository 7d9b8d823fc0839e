# Installation: the game in bin/, its resources in share/pizzasling/ (the game finds them
# from its own place, see app/launcher.cpp), and what a desktop shows it by: the menu entry,
# the icon at any size and at 256 px, the software centre's description. `cpack` makes a
# .deb of the same tree, its dependencies worked out from the binary by dpkg-shlibdeps.
include(GNUInstallDirs)
# One component for everything: a test installs it by name (`--component pizzasling`), which
# keeps its list of files apart from the one `make uninstall` reads (install_manifest.txt).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME pizzasling)

install(TARGETS pizzasling RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pizzasling
  PATTERN README.md EXCLUDE)

# The PNG icon is drawn from the SVG at build time, by the game's own rasteriser.
set(pz_icon_png ${CMAKE_BINARY_DIR}/packaging/pizzasling-256.png)
add_custom_command(OUTPUT ${pz_icon_png}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND render_icon ${CMAKE_SOURCE_DIR}/packaging/pizzasling.svg ${pz_icon_png} 256
  DEPENDS render_icon ${CMAKE_SOURCE_DIR}/packaging/pizzasling.svg VERBATIM)
add_custom_target(pz_icon ALL DEPENDS ${pz_icon_png})
configure_file(${CMAKE_SOURCE_DIR}/packaging/pizzasling.metainfo.xml ${CMAKE_BINARY_DIR}/packaging/pizzasling.metainfo.xml @ONLY)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/pizzasling.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/pizzasling.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${pz_icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME pizzasling.png)
install(FILES ${CMAKE_BINARY_DIR}/packaging/pizzasling.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pizzasling)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "pizzasling developers <pizzasling@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual game: sling toppings onto a turning pizza")
set(CPACK_PACKAGE_DESCRIPTION "A turntable carries pizzas with marked hot spots, and a slingshot fires the
ingredients each table needs. Level packs with boss levels, a rank ladder and a daily challenge.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The runtime libraries, as dpkg-shlibdeps finds them in the binary (package dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
