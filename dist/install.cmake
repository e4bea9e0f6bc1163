# What "cmake --install" puts where, and the Debian package made from it.
# The application id names the desktop entry, the metainfo and the icons.
include(GNUInstallDirs)
set(KV_APP_ID io.github.kestmarch.Kestmarch)
set(KV_DIST ${CMAKE_SOURCE_DIR}/dist)

install(TARGETS kestmarch kestmarch-cli kestmarch-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The programs look for PREFIX/share/kestmarch/assets.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets DESTINATION ${CMAKE_INSTALL_DATADIR}/kestmarch)
install(FILES ${KV_DIST}/${KV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KV_DIST}/${KV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(Size 16 32 48 64 128 256)
  install(FILES ${KV_DIST}/icons/${Size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${Size}x${Size}/apps
          RENAME ${KV_APP_ID}.png)
endforeach()
install(FILES ${KV_DIST}/icons/scalable.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KV_APP_ID}.svg)
install(FILES ${KV_DIST}/kestmarch.6 ${KV_DIST}/kestmarch-cli.6 ${KV_DIST}/kestmarch-server.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestmarch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kestmarch developers")
set(CPACK_PACKAGE_CONTACT "The Kestmarch developers <kestmarch@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based strategy game for up to seven people on one machine")
set(CPACK_PACKAGE_DESCRIPTION
    "Each player leads an outlaw fellowship through the 49 provinces of the Ondrel Empire: recruiting, settling, \
trading, making treaties and fighting day-by-day battles on a hex field. With no human players the computer plays \
the campaign while you watch, or play with people on other machines through kestmarch-server, the referee of \
online campaigns. Includes kestmarch-cli, a headless companion for testers and modders.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kestmarch)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/kestmarch/kestmarch)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
