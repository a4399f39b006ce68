# kelo_add_test_folder(<name> [QT|X11] SOURCES ... LIBS ... [LABELS ...] [ENVIRONMENT ...])
#
# One GoogleTest executable per source folder, each test case registered with
# CTest. QT tests get a main() that creates the QApplication, on the offscreen
# platform unless ENVIRONMENT names another display. X11 tests get a main()
# that starts a private Xvfb with openbox first, on a display of its own, so
# they run side by side like the rest.
function(kelo_add_test_folder name)
  if(NOT KELO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT;X11" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_X11)
    target_link_libraries(${name} PRIVATE KeloX11TestMain)
    list(APPEND ARG_LABELS x11)
  elseif(ARG_QT)
    target_link_libraries(${name} PRIVATE KeloQtTestMain)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock kelo_warnings)
  if(ARG_QT OR ARG_X11)
    kelo_speed_up_program(${name} QT)
  else()
    kelo_speed_up_program(${name} CORE)
  endif()
  kelo_test_code(${name})
  # Its own name as a label too, so a run can pick programs (ctest -L).
  list(APPEND ARG_LABELS ${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST)
  # gtest_discover_tests flattens its PROPERTIES into one list, so a second
  # label or variable turns into a property name of its own. The properties are
  # set on the discovered tests (${name}_TESTS) by an include of our own, which
  # CTest reads after the discovery's.
  set(props "LABELS [==[${ARG_LABELS}]==]")
  if(ARG_ENVIRONMENT)
    string(APPEND props " ENVIRONMENT [==[${ARG_ENVIRONMENT}]==]")
  endif()
  set(props_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(WRITE "${props_file}" "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ${props})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${props_file}")
endfunction()
