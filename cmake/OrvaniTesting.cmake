# orvani_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# Builds one GoogleTest program and registers each of its tests with CTest.
# Tests labelled "gui" need Qt; "slow" ones are left out of the sanitizer runs.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

function(orvani_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  # The sanitizer builds build only the tests they run (make tsan: the
  # threaded ones; make sanitize: all but "nosan"), which keeps CI short; the
  # others stay targets of their own, built on request.
  set(runs_here TRUE)
  if(ORVANI_SANITIZE STREQUAL "thread" AND NOT "threads" IN_LIST T_LABELS)
    set(runs_here FALSE)
  elseif(ORVANI_SANITIZE STREQUAL "address" AND "nosan" IN_LIST T_LABELS)
    set(runs_here FALSE)
  endif()
  if(runs_here)
    add_executable(${T_NAME} ${T_SOURCES})
  else()
    add_executable(${T_NAME} EXCLUDE_FROM_ALL ${T_SOURCES})
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # A test program's own code needs line tables only (a failure names its
  # file and line; a backtrace has them too): full debug information would
  # double the time the tests take to build. The code under test keeps it.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${T_NAME} PRIVATE -g1)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
    ORVANI_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORVANI_BIN_DIR="${ORVANI_BIN_DIR}")
  # An empty LABELS value would swallow the next property name, so add it only when given.
  set(test_properties TIMEOUT 300)
  if(T_LABELS)
    list(APPEND test_properties LABELS "${T_LABELS}")
  endif()
  if(runs_here)
    gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ${test_properties})
  endif()
endfunction()
