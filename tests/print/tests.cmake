# The print path against a real CUPS queue. tools/cups-test-queue.sh starts a private scheduler
# (its own folder under the temporary folder, its own socket) with a cups-pdf queue before these
# tests and stops it by its process id after them. Where it cannot run (not root, no cups-pdf) the
# start is skipped (77) with the reason, and so are the tests.
if(TARGET vintor_app)
  set(print_test_sources ${CMAKE_CURRENT_LIST_DIR}/realqueue_test.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/silentscheduler_test.cpp)
  # The window fixture of the window tests, which these tests share.
  add_executable(print_tests ${print_test_sources} ${CMAKE_CURRENT_LIST_DIR}/../app/windowtest.cpp)
  target_link_libraries(print_tests PRIVATE test_main_widgets vintor_app)
  target_include_directories(print_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../app)
  target_compile_definitions(print_tests PRIVATE VINTOR_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")

  # One scheduler folder per build folder, so that builds side by side never share a queue.
  string(MD5 build_hash "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${build_hash}" 0 10 build_hash)
  set(cups_dir /tmp/vintor-cups-${build_hash})
  set(cups_script ${PROJECT_SOURCE_DIR}/tools/cups-test-queue.sh)
  add_test(NAME print_queue_start COMMAND ${cups_script} start ${cups_dir})
  add_test(NAME print_queue_stop COMMAND ${cups_script} stop ${cups_dir})
  set_tests_properties(print_queue_start PROPERTIES FIXTURES_SETUP cups_queue TIMEOUT 60
                       SKIP_RETURN_CODE 77)
  set_tests_properties(print_queue_stop PROPERTIES FIXTURES_CLEANUP cups_queue TIMEOUT 60)
  gtest_discover_tests(print_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED cups_queue RESOURCE_LOCK cups_queue
    ENVIRONMENT VINTOR_TEST_CUPS_DIR=${cups_dir} ENVIRONMENT_MODIFICATION ${no_print_scheduler})

  # The window and print tests once more, now with a private queue as the machine's default
  # scheduler (its queue PDF the default), as on a desktop with a printer. Each test makes the
  # print system it needs itself, so they pass with either. That scheduler is a second one, so that
  # the print tests of the two runs, each run's one after another, go side by side.
  set(machine_cups_dir ${cups_dir}-machine)
  add_test(NAME machine_queue_start COMMAND ${cups_script} start ${machine_cups_dir})
  add_test(NAME machine_queue_stop COMMAND ${cups_script} stop ${machine_cups_dir})
  set_tests_properties(machine_queue_start PROPERTIES FIXTURES_SETUP machine_queue TIMEOUT 60
                       SKIP_RETURN_CODE 77)
  set_tests_properties(machine_queue_stop PROPERTIES FIXTURES_CLEANUP machine_queue TIMEOUT 60)
  set(machine_printer CUPS_SERVER=set:${machine_cups_dir}/cups.sock)
  gtest_discover_tests(app_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 TEST_PREFIX default_queue.
    TEST_FILTER "-CalibrationQueue.*"
    PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED machine_queue
    ENVIRONMENT_MODIFICATION ${machine_printer})
  gtest_discover_tests(print_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 TEST_PREFIX default_queue.
    PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED machine_queue RESOURCE_LOCK machine_queue
    ENVIRONMENT VINTOR_TEST_CUPS_DIR=${machine_cups_dir} ENVIRONMENT_MODIFICATION ${machine_printer})
endif()
