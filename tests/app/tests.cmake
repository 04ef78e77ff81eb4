# The real program on a virtual X display: the sample sheet must show labels with text. Needs Xvfb
# (installed by tools/bootstrap.sh); each script that drives the real program skips (77), naming
# what is missing, without it. The program sees no print scheduler but the one a script starts.
if(TARGET vintor)
  add_executable(screenshot_check ${CMAKE_CURRENT_LIST_DIR}/realwindow/screenshot_check.cpp)
  target_link_libraries(screenshot_check PRIVATE Qt6::Gui)
  add_test(NAME vintor_real_window
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/realwindow/run_vintor_screenshot.sh
                   $<TARGET_FILE:vintor> $<TARGET_FILE:screenshot_check>
                   ${PROJECT_SOURCE_DIR}/examples ${CMAKE_BINARY_DIR}/vintor_real_window.png)
  # The program's own leak report is not this test's concern; its sanitizers still abort on error.
  set_tests_properties(vintor_real_window PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77
                       ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0"
                       ENVIRONMENT_MODIFICATION ${no_print_scheduler})
  # The main road by keyboard through the real program, from a scratch configuration; skipped
  # (77) without Xvfb or xdotool, and after the rest of the road when the private print queue
  # cannot run. The pictures of its stages stay in vintor_road/.
  add_executable(screen_grab ${CMAKE_CURRENT_LIST_DIR}/realwindow/screen_grab.cpp)
  target_link_libraries(screen_grab PRIVATE Qt6::Gui)
  add_test(NAME vintor_road
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/realwindow/run_vintor_road.sh
                   $<TARGET_FILE:vintor> $<TARGET_FILE:screen_grab>
                   $<TARGET_FILE:screenshot_check> ${PROJECT_SOURCE_DIR}/examples
                   ${CMAKE_BINARY_DIR}/vintor_road)
  set_tests_properties(vintor_road PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
                       ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0"
                       ENVIRONMENT_MODIFICATION ${no_print_scheduler})
  # Window, zoom, unit, reopen list and last job kept from one run to the next, the real program
  # driven by the keyboard (xdotool, installed by tools/bootstrap.sh); skipped (77) without Xvfb or
  # xdotool.
  add_test(NAME vintor_restart_restores
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/realwindow/run_vintor_restart.sh
                   $<TARGET_FILE:vintor> $<TARGET_FILE:screenshot_check>
                   ${PROJECT_SOURCE_DIR}/examples)
  set_tests_properties(vintor_restart_restores PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77
                       ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0"
                       ENVIRONMENT_MODIFICATION ${no_print_scheduler})
endif()

# The window tests type into edits and wait for timers with Qt Test.
if(TARGET app_tests)
  target_link_libraries(app_tests PRIVATE Qt6::Test)
endif()

# Writes the sample template of examples/ again (run by hand; see the source).
add_executable(make_sample_template ${CMAKE_CURRENT_LIST_DIR}/realwindow/make_sample_template.cpp)
target_include_directories(make_sample_template PRIVATE ${CMAKE_CURRENT_LIST_DIR}/realwindow)
target_link_libraries(make_sample_template PRIVATE vintor_engine)
if(TARGET app_tests)
  target_include_directories(app_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/realwindow)
  target_compile_definitions(app_tests PRIVATE VINTOR_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
endif()

# The calibration through a real CUPS queue: the private cups-pdf scheduler of
# tools/cups-test-queue.sh (needs root, cupsd and printer-driver-cups-pdf; skipped (77) without
# them, saying which). Its cases run only here: the suite's own entries leave them out (see
# tests/CMakeLists.txt).
if(TARGET app_tests)
  add_test(NAME calibration_real_queue
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/realqueue/with_test_queue.sh
                   $<TARGET_FILE:app_tests> --gtest_filter=CalibrationQueue.*)
  set_tests_properties(calibration_real_queue PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()

# Every window fitted into a screen smaller than the label format dialog's controls, as a large
# scale factor makes it.
if(TARGET app_tests)
  add_test(NAME windows_on_a_small_screen
           COMMAND $<TARGET_FILE:app_tests>
                   --gtest_filter=MainWindowTest.EveryWindowLiesWithinTheScreensAvailableArea)
  # Run by name, not discovered: a renamed case would run nothing, and a skipped one would pass.
  set_tests_properties(windows_on_a_small_screen PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=1.5"
                       ENVIRONMENT_MODIFICATION ${no_print_scheduler} TIMEOUT 300
                       FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests"
                       SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()
