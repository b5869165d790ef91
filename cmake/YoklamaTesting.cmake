# yoklama_add_gtest(NAME SOURCES a.cpp ... LIBS lib ... [QT])
# Builds one GoogleTest executable and registers each of its tests with ctest.
# QT: the test needs a QApplication (offscreen); its main() comes from tests/support.
function(yoklama_add_gtest name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  if(T_QT)
    target_link_libraries(${name} PRIVATE yoklama_qt_test_main Qt6::Widgets Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    YOKLAMA_SIM_PATH="$<TARGET_FILE:yoklama-sim>"
    YOKLAMA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(${name} yoklama-sim)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120
               # TermList.lst, Settings.ini and COM links live beside the executable: tests of one
               # folder share that directory, so they run one at a time.
               RESOURCE_LOCK "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()
