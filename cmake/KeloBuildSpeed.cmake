# How the build stays fast on a small machine (docs/building.md, "Build time").
#
# Most of a compile step here is spent parsing the same headers again: Qt
# Widgets, Qt D-Bus, GoogleTest and nlohmann-json make a test file 120,000 to
# 150,000 lines once preprocessed. So each library precompiles its heavy
# headers once, and the test programs of one kind share one precompiled
# header (REUSE_FROM): GCC takes it only where every macro it was made with is
# defined alike, so each shared one is made by a small host target that has
# the flags all its users have in common. -Winvalid-pch (CMake adds it) says
# when a user's flags part from it.
#
# New folders get all this through the helpers: sources added to KeloCore or
# KeloApp are in those libraries' batches and precompiled header, and a
# kelo_add_test_folder() program gets the shared header of its kind.

option(KELO_PCH "Precompile the heavy headers of each library and test program" ON)
option(KELO_UNITY "Compile the sources of a target in batches (unity build)" ON)
set(KELO_UNITY_BATCH 16 CACHE STRING "Sources a unity batch holds")
set(KELO_TEST_OPTIMIZE -O1 CACHE STRING
    "Optimisation of the test programs' own code in RelWithDebInfo and Release builds (the code they test keeps the build's)")
set(KELO_DEBUG_INFO lines CACHE STRING
    "Debug information of RelWithDebInfo and Debug builds: lines (-g1: functions, files and lines, for stacks) or full (-g)")
set_property(CACHE KELO_DEBUG_INFO PROPERTY STRINGS lines full)
set(KELO_LINKER auto CACHE STRING "Linker: auto (lld when installed), lld, mold, or default")
set_property(CACHE KELO_LINKER PROPERTY STRINGS auto lld mold default)

# Stacks (the hang watch's, a sanitizer's) need functions, files and lines,
# not variables: -g1 keeps those and makes the objects a quarter of the size.
if(KELO_DEBUG_INFO STREQUAL "lines")
  add_compile_options($<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
elseif(NOT KELO_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "KELO_DEBUG_INFO is lines or full, not ${KELO_DEBUG_INFO}")
endif()

set(kelo_linker "")
if(KELO_LINKER STREQUAL "auto")
  find_program(KELO_LLD_PROGRAM ld.lld)
  if(KELO_LLD_PROGRAM)
    set(kelo_linker lld)
  endif()
elseif(KELO_LINKER MATCHES "^(lld|mold)$")
  set(kelo_linker ${KELO_LINKER})
endif()
if(kelo_linker)
  add_link_options(-fuse-ld=${kelo_linker})
endif()

# The standard headers most files use.
set(KELO_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <deque> <filesystem>
  <functional> <map> <memory> <mutex> <optional> <set> <span> <string> <string_view> <unordered_map> <utility>
  <variant> <vector>)
# The core's: the standard library and the JSON reader many stores use.
set(KELO_PCH_CORE ${KELO_PCH_STD} <nlohmann/json.hpp>)
# The Qt classes the desktop layer and the app use most.
set(KELO_PCH_QT
  <QObject> <QString> <QStringList> <QByteArray> <QVariant> <QPointer> <QTimer> <QDir> <QFile> <QCoreApplication>
  <QColor> <QImage> <QPixmap> <QPainter> <QPainterPath> <QFont> <QFontMetricsF> <QGuiApplication> <QScreen>
  <QApplication> <QWidget> <QLabel> <QHBoxLayout> <QVBoxLayout> <QLineEdit> <QMouseEvent>)
set(KELO_PCH_QT_DBUS <QDBusConnection> <QDBusMessage> <QDBusReply>)
set(KELO_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# The precompiled header of a library; its sources in batches.
function(kelo_speed_up_library target)
  cmake_parse_arguments(ARG "" "" "PCH" ${ARGN})
  if(KELO_PCH AND ARG_PCH)
    target_precompile_headers(${target} PRIVATE ${ARG_PCH})
  endif()
  kelo_unity(${target})
endfunction()

function(kelo_unity target)
  if(KELO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KELO_UNITY_BATCH})
  endif()
endfunction()

# The target that makes the precompiled header a kind of test program shares:
# an object library of one empty file, linked to what every such program links.
function(kelo_pch_host host)
  cmake_parse_arguments(ARG "" "" "LIBS;SYSTEM_INCLUDES;HEADERS" ${ARGN})
  if(TARGET ${host})
    return()
  endif()
  set(empty ${PROJECT_BINARY_DIR}/pch/${host}.cpp)
  file(CONFIGURE OUTPUT ${empty} CONTENT "// Makes the precompiled header of ${host}'s users.\n")
  add_library(${host} OBJECT ${empty})
  target_link_libraries(${host} PRIVATE ${ARG_LIBS} kelo_warnings)
  if(ARG_SYSTEM_INCLUDES)
    target_include_directories(${host} SYSTEM PRIVATE ${ARG_SYSTEM_INCLUDES})
  endif()
  set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_precompile_headers(${host} PRIVATE ${ARG_HEADERS})
endfunction()

# A test program's own code runs once and is never timed, so it is compiled
# with less optimisation (-O1 takes about a fifth less time than -O2 on a test
# batch). The libraries it tests keep the build's own flags. The shared
# precompiled header stays at the build's level: GCC keeps an optimisation
# level per function, so it takes the header at either level.
# GCC 12's flow analysis at -O1 takes the payload of a moved std::variant or
# std::optional for uninitialized, so that warning stays for the libraries'
# -O2 code only.
function(kelo_test_code target)
  if(KELO_TEST_OPTIMIZE)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:${KELO_TEST_OPTIMIZE}>
                                             $<$<AND:$<CONFIG:RelWithDebInfo,Release>,$<CXX_COMPILER_ID:GNU>>:-Wno-maybe-uninitialized>)
  endif()
endfunction()

# Shares the precompiled header of its kind with a test or benchmark program:
# CORE (KeloCore and GoogleTest) or QT (KeloPlatform, Qt, QTest and GoogleTest).
function(kelo_speed_up_program target kind)
  if(KELO_PCH)
    if(kind STREQUAL "CORE")
      kelo_pch_host(kelo_pch_core_tests LIBS KeloCore GTest::gtest GTest::gmock
                    HEADERS ${KELO_PCH_CORE} ${KELO_PCH_TEST})
      target_precompile_headers(${target} REUSE_FROM kelo_pch_core_tests)
    elseif(kind STREQUAL "QT")
      # Not QTest (nor QSignalSpy, which includes it): its headers test
      # QT_TESTCASE_BUILDDIR, which Qt6::Test defines as each program's own
      # folder, so GCC would refuse the shared header everywhere.
      kelo_pch_host(kelo_pch_qt_tests LIBS KeloPlatform GTest::gtest GTest::gmock
                    HEADERS ${KELO_PCH_STD} ${KELO_PCH_QT} ${KELO_PCH_QT_DBUS} ${KELO_PCH_TEST})
      # -pthread (which defines _REENTRANT) on every such program and on the
      # header's maker: libsecret's flags bring it into some, and GCC refuses a
      # header made under other macros.
      target_compile_options(kelo_pch_qt_tests PRIVATE -pthread)
      target_compile_options(${target} PRIVATE -pthread)
      target_precompile_headers(${target} REUSE_FROM kelo_pch_qt_tests)
    else()
      message(FATAL_ERROR "kelo_speed_up_program: the kind is CORE or QT, not ${kind}")
    endif()
  endif()
  kelo_unity(${target})
endfunction()

# moc follows every #include of a class's header to learn the macros, into the
# standard library too (for a Qt Widgets class that is most of what it reads),
# though nothing there changes what it writes: over every file moc reads in
# this project the output is the same byte for byte without the compiler's own
# include folders, and moc takes 2.5 times less CPU. So every AUTOMOC target runs moc
# through a wrapper that leaves those folders out. Called once, at the end of
# the top-level list, when every target exists. -DKELO_FAST_MOC=OFF runs moc
# as CMake would.
option(KELO_FAST_MOC "Run moc without the compiler's own include folders" ON)
function(kelo_fast_moc)
  if(NOT KELO_FAST_MOC)
    return()
  endif()
  find_package(Qt6 6.4 QUIET COMPONENTS Core)
  if(NOT TARGET Qt6::moc)
    return()
  endif()
  get_target_property(moc Qt6::moc IMPORTED_LOCATION)
  set(patterns "")
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND patterns "    -I${dir}) continue ;;\n")
  endforeach()
  set(wrapper ${PROJECT_BINARY_DIR}/kelo-moc)
  file(CONFIGURE OUTPUT ${wrapper} @ONLY CONTENT [=[#!/bin/sh
# moc without the compiler's own include folders (cmake/KeloBuildSpeed.cmake).
for arg do
  shift
  case $arg in
@patterns@  esac
  set -- "$@" "$arg"
done
exec "@moc@" "$@"
]=])
  file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                    WORLD_EXECUTE)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
      endif()
    endforeach()
  endwhile()
endfunction()
