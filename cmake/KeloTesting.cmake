# kelo_add_test_folder(<name> [QT|X11] SOURCES ... LIBS ... [LABELS ...] [ENVIRONMENT ...])
#
# One GoogleTest executable per source folder, each test case registered with
# CTest. QT tests get a main() that creates the QApplication, on the offscreen
# platform unless ENVIRONMENT names another display. X11 tests get a main()
# that starts a private Xvfb with openbox first (they run one at a time).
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
  set(props "")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND props ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(ARG_X11)
    # Each case starts its own X server; keep them from crowding the machine.
    list(APPEND props RESOURCE_LOCK x11)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${props})
endfunction()
