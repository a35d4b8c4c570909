# Shared helpers: every module is one folder and one target; its sources are the
# .cpp files found under the folder.

add_library(hoardwell_warnings INTERFACE)
target_compile_options(hoardwell_warnings INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 at -O3 reports std::string concatenation as overlapping copies (its bug 105651),
# and with precompiled headers it reports std::string's own copies, inside the standard
# library, as out of bounds, overflowing or over-reading, where the same sources without
# them report nothing.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(hoardwell_warnings INTERFACE -Wno-restrict -Wno-array-bounds
                         -Wno-stringop-overflow -Wno-stringop-overread)
endif()

# Parsing the same standard-library, JSON, Qt and test-framework headers again for every
# source was most of the build's time: large targets precompile the headers their sources
# share, and one-source test programs reuse their support library's.
set(hoardwell_common_headers <algorithm> <array> <cstdint> <filesystem> <functional> <map> <memory>
    <optional> <string> <string_view> <vector> <nlohmann/json.hpp>)
set(hoardwell_qt_headers ${hoardwell_common_headers} <QApplication> <QEvent> <QHBoxLayout> <QLabel>
    <QObject> <QPainter> <QPointer> <QString> <QTimer> <QVBoxLayout> <QWidget>)
set(hoardwell_qtest_headers ${hoardwell_qt_headers} <QSignalSpy> <QTest> <QtTest>)

function(hoardwell_module_sources out dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# hoardwell_library(NAME DIR <dir> DEPS <targets...>)
function(hoardwell_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  hoardwell_module_sources(sources ${ARG_DIR})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE hoardwell_warnings)
  target_precompile_headers(${name} PRIVATE ${hoardwell_common_headers})
endfunction()

# hoardwell_gtest(NAME DIR <dir> DEPS <targets...>): one GoogleTest binary per test folder.
function(hoardwell_gtest name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main hoardwell_warnings)
  target_precompile_headers(${name} PRIVATE ${hoardwell_common_headers} <gtest/gtest.h>)
  target_compile_definitions(${name} PRIVATE
    HOARDWELL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    HOARDWELL_REALDATA="${PROJECT_SOURCE_DIR}/../shared/realdata")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
