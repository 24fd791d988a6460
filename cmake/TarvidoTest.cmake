# tarvido_test(<name> SOURCES ... LIBS ... LABEL <label> [DB] [GUI])
# One GoogleTest binary = one CTest test. GUI tests get a QApplication
# (offscreen). DB tests use the private server started by scripts/test.sh
# (ODBCINI and TARVIDO_DB_PORT in the environment) and hold the "mariadb" lock.
set(TARVIDO_TEST_HOME "${CMAKE_BINARY_DIR}/testhome")
function(tarvido_test name)
  cmake_parse_arguments(T "DB;GUI" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_LIBS} tv_testsupport_gui GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} tv_testsupport GTest::gtest)
  endif()
  if(T_DB)
    target_link_libraries(${name} PRIVATE tv_testdb)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "QTWEBENGINE_DISABLE_SANDBOX=1"
          "TARVIDO_TEST_HOME=${TARVIDO_TEST_HOME}/${name}"
          "TARVIDO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS "${T_LABEL}" TIMEOUT 600)
  if(T_DB)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK mariadb)
  endif()
endfunction()
