# The Debian package: `cpack -G DEB` in a configured build folder makes
# korqun_VERSION-REVISION_ARCH.deb with the layout of cmake --install under
# /usr (korqun in /usr/games, the tools in /usr/bin, the sample game in
# /usr/share/games/korqun), stripped programs, and dependencies found by
# dpkg-shlibdeps from the programs themselves.
set(KORQUN_PACKAGE_MAINTAINER
  "Kor-QUN maintainers <maintainers@users.noreply.c-seed-ddc56ef9.example>"
  CACHE STRING "The Maintainer of the Debian package")
set(KORQUN_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# The copyright file and the changelog every Debian package carries.
set(KORQUN_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian.gz)
korqun_gzip(${KORQUN_PACKAGING_DIR}/changelog ${KORQUN_CHANGELOG_GZ})
add_custom_target(korqun_changelog ALL DEPENDS ${KORQUN_CHANGELOG_GZ})
install(FILES ${KORQUN_PACKAGING_DIR}/copyright ${KORQUN_CHANGELOG_GZ}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME korqun)
set(CPACK_PACKAGE_VENDOR "Kor-QUN")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KORQUN_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interpreter for text adventures written as folders of text files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Kor-QUN plays text adventures whose games are folders of plain-text files: a
descriptor, one file per room and a global action file. It runs them in the
terminal with a status line, word wrap and line editing, or as plain lines for
scripts and screen readers, with saved games and UNDO.
.
The package holds korqun, the sample game The Light on Skerry Rock (play it
with `korqun lighthouse`), and for game authors korqun-check, which finds
faults in a game folder, and korqun-test, which plays a game's walkthrough
tests. Installed games are played from any folder: each player's state and
saved games go to the player's own state folder.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(KORQUN_WEB)
  # korqun-web, which packs a game into a web page, is a Python program.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS python3)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
.
korqun-web packs a game folder into a static web page that plays it in the
browser.")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Only the binary package: the source tree is its own distribution.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
