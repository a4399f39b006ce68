# Runs at install time (install(CODE) in KeloPackaging.cmake): writes the
# launcher entry for the kelo of this install, whatever its prefix holds
# (blanks, quotes, non-ASCII letters), with Kelo's own desktop-entry writer.
# Given: KELO_PROGRAM (the built kelo), KELO_BINDIR, KELO_APPLICATIONS_DIR,
# KELO_ENTRY_NAME (the entry's file name).
# The entry goes straight to its place: a copy staged in the build folder
# would belong to root after `sudo make install` and stop the next install.
if(IS_ABSOLUTE "${KELO_BINDIR}")
  set(_installed "${KELO_BINDIR}/kelo")
else()
  set(_installed "${CMAKE_INSTALL_PREFIX}/${KELO_BINDIR}/kelo")
endif()
if(IS_ABSOLUTE "${KELO_APPLICATIONS_DIR}")
  set(_applications "${KELO_APPLICATIONS_DIR}")
else()
  set(_applications "${CMAKE_INSTALL_PREFIX}/${KELO_APPLICATIONS_DIR}")
endif()
execute_process(COMMAND "${KELO_PROGRAM}" --desktop-entry "${_installed}"
  OUTPUT_VARIABLE _entry RESULT_VARIABLE _result)
if(NOT _result EQUAL 0 OR NOT _entry MATCHES "^\\[Desktop Entry\\]")
  message(FATAL_ERROR "kelo --desktop-entry failed (${_result}): ${_entry}")
endif()
# As file(INSTALL) would: under DESTDIR, readable by all, listed in the manifest.
set(_destination "$ENV{DESTDIR}${_applications}/${KELO_ENTRY_NAME}")
message(STATUS "Installing: ${_destination}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${_applications}")
file(WRITE "${_destination}" "${_entry}")
file(CHMOD "${_destination}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_destination}")
