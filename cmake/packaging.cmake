# The Debian package, made by CPack from what `cmake --install` puts under /usr:
#   cpack -G DEB --config build/CPackConfig.cmake -B dist
# gives glyphdeck_<version>_<arch>.deb. Its dependencies are read from the programs themselves
# (dpkg-shlibdeps, from dpkg-dev); Qt's X11 platform plugin comes with libqt6gui6.
set(CPACK_PACKAGE_NAME glyphdeck)
set(CPACK_PACKAGE_VENDOR "Glyphdeck")
set(CPACK_PACKAGE_CONTACT "Glyphdeck developers <glyphdeck@glyphdeck.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keypads for the characters your keyboard lacks")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Two small desktop programs that type accented and national letters into any application.\n"
  "glyphdeck is a keypad of sixteen keys whose texts come from a language file (Turkish by\n"
  "default; German, French, Spanish, Italian, Nordic, Romanian and typography come with it),\n"
  "typed by a click or by the hotkeys Ctrl+1 ... Ctrl+Shift+8. harfpad is a Turkish keypad on\n"
  "Super+C, G, I, O, U and S. Both paste into the window you were typing in.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GD_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
