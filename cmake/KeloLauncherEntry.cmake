# Runs at install time (install(CODE) in KeloPackaging.cmake): writes the
# launcher entry for the kelo of this install, whatever its prefix holds
# (blanks, quotes, non-ASCII letters), with Kelo's own desktop-entry writer.
# Given: KELO_PROGRAM (the built kelo), KELO_BINDIR, KELO_APPLICATIONS_DIR,
# KELO_ENTRY_FILE (where the text is put before it is installed).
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
get_filename_component(_folder "${KELO_ENTRY_FILE}" DIRECTORY)
file(MAKE_DIRECTORY "${_folder}")
file(WRITE "${KELO_ENTRY_FILE}" "${_entry}")
# file(INSTALL) honours DESTDIR and records the file in the install manifest.
file(INSTALL DESTINATION "${_applications}" TYPE FILE FILES "${KELO_ENTRY_FILE}")
