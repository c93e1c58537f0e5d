# The Debian package, made from the install rules by `cpack -G DEB` in the
# build folder: vorn_VERSION_ARCH.deb, installed under /usr. Its library
# dependencies are found by dpkg-shlibdeps (Debian's dpkg-dev) from the
# programs themselves; the MIME database, the desktop menu and the icon
# caches are brought up to date by the triggers of Debian's own packages.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vorn")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "emulator of the BBC Micro model B and B+")
# The long description; CPack puts the summary above it and indents each line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vorn runs the BBC Microcomputer's own OS, BASIC and filing system ROMs
cycle by cycle in a window: the 6502, every screen mode and teletext, the
sound chip, joysticks, cassette tapes (UEF, CSW) and disc drives (SSD, DSD
and other disc images), and saves and restores the whole machine.
vorn-headless runs the same machine without a window, for scripted tests.
The BBC's ROM images are not included.")
set(CPACK_PACKAGE_CONTACT "Vorn maintainers <maintainers@users.noreply.c-seed-645f6098.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION "otherosfs")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
# Packages land in build/packages, away from the build's own files.
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
include(CPack)
