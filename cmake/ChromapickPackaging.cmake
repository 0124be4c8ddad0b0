# The Debian package, built by `cpack -G DEB` in a release build folder. Its files are what `cmake --install`
# puts under /usr (data/ adds the manual pages, the copyright file and the changelog); the libraries it
# links come from dpkg-shlibdeps, the ones it only loads are listed here.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "chromapick")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Zelvane")
set(CPACK_PACKAGE_CONTACT "Chromapick <${CHROMAPICK_SUPPORT_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "always-on-top screen colour picker with a Chinese interface")
# Lines of the description stay under 80 columns, as Debian's control file wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "Chromapick shows the pixel under the pointer in a magnifier, with its
coordinates and its colour in one of six notations (RGB, HTML, HSL(Win), HEX,
Delphi, HSV/HSB). A global hotkey or dragging a swatch onto the screen captures
colours into a list that is saved to and loaded from colour files. A second
window shows four standard palettes. chromapick-cli converts colours and prints
palettes for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries the package links come from dpkg-shlibdeps, run by our own script on the staged files
# (CPack's run would add ldconfig calls for the private library).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/ChromapickShlibdeps.cmake")
# The xcb platform plugin and the fonts are loaded at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-wqy, fonts-arphic-gbsn00lp, qt6-translations-l10n, xdg-utils")
include(CPack)
