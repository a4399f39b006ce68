# Installing Kelo (`cmake --install`) and its Debian package (`make package`).
#
# The installed tree, under any prefix:
#   bin/kelo
#   libexec/kelo/                      the helper programs (kelo_helper_program)
#   share/applications/app.kelo.Kelo.desktop
#   share/metainfo/app.kelo.Kelo.metainfo.xml
#   share/icons/hicolor/<size>/apps/app.kelo.Kelo.{png,svg}
# The pictures Kelo draws (its icons, the mascot) are Qt resources inside the
# program. kelo finds libexec/kelo and the launcher entry from its own folder,
# so an installed tree still works after it is moved.

include(GNUInstallDirs)

set(KELO_APPLICATION_ID app.kelo.Kelo)
set(KELO_INSTALL_HELPERDIR "${CMAKE_INSTALL_LIBEXECDIR}/kelo")

# `target` as seen from the folder of bin: relative when both are relative to
# the prefix (the tree can move), else absolute.
function(_kelo_from_bindir out target)
  if(IS_ABSOLUTE "${target}")
    set(${out} "${target}" PARENT_SCOPE)
  elseif(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(${out} "${CMAKE_INSTALL_PREFIX}/${target}" PARENT_SCOPE)
  else()
    file(RELATIVE_PATH relative "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${target}")
    set(${out} "${relative}" PARENT_SCOPE)
  endif()
endfunction()
# Read by Kelo/app/BuildInfo.hpp.in.
_kelo_from_bindir(KELO_HELPERDIR_FROM_BINDIR "${KELO_INSTALL_HELPERDIR}")
_kelo_from_bindir(KELO_LAUNCHER_ENTRY_FROM_BINDIR
  "${CMAKE_INSTALL_DATADIR}/applications/${KELO_APPLICATION_ID}.desktop")

# A helper program that ships with Kelo: built into build/bin beside kelo,
# where a build finds it, and installed into libexec/kelo, where an installed
# kelo finds it. One line per helper, next to its add_executable.
function(kelo_helper_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  install(TARGETS ${target} RUNTIME DESTINATION ${KELO_INSTALL_HELPERDIR} COMPONENT kelo)
endfunction()

set(KELO_PACKAGE_MAINTAINER "Kelo <kelo@example.invalid>" CACHE STRING
  "Maintainer named in the Debian package")

# The program, its launcher entry, metainfo and icons, and the .deb. Called
# once the kelo target exists.
macro(kelo_install_application)
  install(TARGETS kelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT kelo)

  # The launcher entry names the installed kelo by its path, which is known
  # only at install time (`--prefix`); kelo's own desktop-entry writer quotes it.
  install(CODE "
    set(KELO_PROGRAM \"$<TARGET_FILE:kelo>\")
    set(KELO_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(KELO_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")
    set(KELO_ENTRY_NAME \"${KELO_APPLICATION_ID}.desktop\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/KeloLauncherEntry.cmake\")
  " COMPONENT kelo)

  install(FILES ${PROJECT_SOURCE_DIR}/Kelo/Resources/desktop/${KELO_APPLICATION_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT kelo)

  # The icon in the hicolor theme: the drawing, and pictures at the sizes
  # trays (16 to 24) and menus and launchers (32 to 256) ask for.
  find_program(KELO_RSVG_CONVERT rsvg-convert REQUIRED)
  set(_kelo_icon ${PROJECT_SOURCE_DIR}/Kelo/Resources/icons/AppIcon.svg)
  set(_kelo_icon_pictures "")
  foreach(size 16 22 24 32 48 64 128 256)
    set(_picture ${PROJECT_BINARY_DIR}/icons/${size}x${size}/${KELO_APPLICATION_ID}.png)
    add_custom_command(OUTPUT ${_picture}
      COMMAND ${KELO_RSVG_CONVERT} --width ${size} --height ${size} --output ${_picture} ${_kelo_icon}
      DEPENDS ${_kelo_icon} VERBATIM)
    list(APPEND _kelo_icon_pictures ${_picture})
    install(FILES ${_picture} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      COMPONENT kelo)
  endforeach()
  add_custom_target(kelo_icons ALL DEPENDS ${_kelo_icon_pictures})
  install(FILES ${_kelo_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${KELO_APPLICATION_ID}.svg COMPONENT kelo)

  # The Debian package. Its dependencies are the packages of the shared
  # libraries the programs link (dpkg-shlibdeps); the programs Kelo runs or
  # asks over D-Bus come as recommendations, since Kelo works without each.
  get_directory_property(_kelo_build_number DIRECTORY ${PROJECT_SOURCE_DIR}/Kelo DEFINITION KELO_BUILD_NUMBER)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME kelo)
  set(CPACK_PACKAGE_VENDOR Kelo)
  set(CPACK_PACKAGE_CONTACT "${KELO_PACKAGE_MAINTAINER}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "island at the top of the screen with music, clipboard, notes and calculator")
  # Lines as dpkg shows them (under 80 columns); CPack indents each.
  set(CPACK_PACKAGE_DESCRIPTION
    "Kelo puts a black island at the top centre of every screen that shows what
is playing and opens a panel of tabs: Home, Music, Clipboard, Notes and
Calculator. It follows MPRIS players on the session bus, keeps an encrypted
clipboard history and runs in an X11 session. Its texts are in Brazilian
Portuguese.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE "${_kelo_build_number}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Opened at first use rather than linked, so dpkg-shlibdeps cannot see them.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libpulse0, libsndfile1, libical3, libsecret-1-0, libssl3")
  # ffmpeg: video thumbnails in the clipboard history; the image plugins: WebP
  # and TIFF covers; the translations: the toolkit's own texts in Portuguese;
  # xdg-utils: opening links and files; the session bus: players, the keyring
  # and the desktop's services.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "ffmpeg, qt6-image-formats-plugins, qt6-translations-l10n, xdg-utils, default-dbus-session-bus | dbus-session-bus")
  # A Secret Service keeps the clipboard history's key; without one the history stays in memory.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring")
  include(CPack)
endmacro()
