# Read by CTest before it runs the tests (see zarvania_suite_tests in
# tests/CMakeLists.txt): adds one test per GoogleTest suite of one test
# program. The suite's cases run in one process, one after the other.
#
# Inputs: TEST_PROGRAM (path), TEST_PROGRAM_NAME, TEST_WORKING_DIR,
# TEST_ENVIRONMENT (list), CASE_TIME_LIMIT and SUITE_TIME_LIMIT (seconds,
# before scaling),
# LIST_FILE (where the program's list of cases is kept until the program is
# rebuilt).

if(NOT EXISTS "${TEST_PROGRAM}")
  add_test("${TEST_PROGRAM_NAME}_NOT_BUILT" "${TEST_PROGRAM_NAME}_NOT_BUILT")
  return()
endif()

# A slow or loaded machine stretches every limit by the whole number
# ZARVANIA_TIME_LIMIT_SCALE in CTest's environment (read as CTest starts, so
# no new configuring is needed). Any other value is reported as a failing
# test, and the limits stay as they are.
set(scale 1)
set(scale_text "$ENV{ZARVANIA_TIME_LIMIT_SCALE}")
if(scale_text MATCHES "^[1-9][0-9]*$")
  set(scale ${scale_text})
elseif(NOT scale_text STREQUAL "")
  add_test("${TEST_PROGRAM_NAME}_ZARVANIA_TIME_LIMIT_SCALE_IS_NOT_A_WHOLE_NUMBER"
           "ZARVANIA_TIME_LIMIT_SCALE_IS_NOT_A_WHOLE_NUMBER")
endif()
math(EXPR CASE_TIME_LIMIT "${CASE_TIME_LIMIT} * ${scale}")
math(EXPR SUITE_TIME_LIMIT "${SUITE_TIME_LIMIT} * ${scale}")
math(EXPR listing_limit "60 * ${scale}")

if(NOT EXISTS "${LIST_FILE}" OR NOT "${LIST_FILE}" IS_NEWER_THAN "${TEST_PROGRAM}")
  execute_process(
    COMMAND "${TEST_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    OUTPUT_VARIABLE listing
    ERROR_QUIET
    RESULT_VARIABLE result
    TIMEOUT ${listing_limit})
  if(NOT result EQUAL 0)
    # A program that cannot list its cases becomes one test that runs the
    # listing again and fails on any output, so the failure is shown instead
    # of the program silently contributing no tests.
    file(REMOVE "${LIST_FILE}")
    add_test("${TEST_PROGRAM_NAME}" "${TEST_PROGRAM}" --gtest_list_tests)
    set_tests_properties("${TEST_PROGRAM_NAME}" PROPERTIES
      WORKING_DIRECTORY "${TEST_WORKING_DIR}" ENVIRONMENT "${TEST_ENVIRONMENT}" TIMEOUT ${listing_limit}
      FAIL_REGULAR_EXPRESSION ".")
    return()
  endif()
  file(WRITE "${LIST_FILE}" "${listing}")
else()
  file(READ "${LIST_FILE}" listing)
endif()

# "Suite." lines, each followed by its "  Case" lines; a parameterised suite or
# case carries a "# ..." comment, which may hold any character.
string(REGEX REPLACE "[ \t]*#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "[" "" listing "${listing}")
string(REPLACE "]" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^DISABLED_|/DISABLED_")
      list(APPEND suites "${suite}")
      set(cases_${suite} 0)
    endif()
  elseif(line MATCHES "^  ([^ ]+)$" AND DEFINED cases_${suite})
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
  endif()
endforeach()

foreach(suite IN LISTS suites)
  set(cases ${cases_${suite}})
  if(cases EQUAL 0)
    continue()
  endif()
  set(name "${TEST_PROGRAM_NAME}:${suite}")
  # Each case keeps its own limit through the program's watchdog. CTest's
  # limit on the whole suite catches a hang outside any case: the sum of the
  # cases' limits, up to the suite limit.
  math(EXPR timeout "${cases} * ${CASE_TIME_LIMIT}")
  if(timeout GREATER SUITE_TIME_LIMIT)
    set(timeout ${SUITE_TIME_LIMIT})
  endif()
  add_test("${name}" "${TEST_PROGRAM}" "--gtest_filter=${suite}.*")
  set_tests_properties("${name}" PROPERTIES
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    ENVIRONMENT "${TEST_ENVIRONMENT};ZARVANIA_CASE_TIME_LIMIT=${CASE_TIME_LIMIT}"
    TIMEOUT ${timeout}
    # Larger suites start first, so the last ones to finish are short.
    COST ${cases})
endforeach()
