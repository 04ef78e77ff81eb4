# The shared library's windows are driven with real key and mouse events through QTest.
if(TARGET common_tests)
  target_link_libraries(common_tests PRIVATE Qt6::Test)
endif()

# The window pictures of tools/windowpictures, taken by hand under a real X server (see its source;
# the README gives the command).
if(TARGET vintor_common)
  add_executable(window_pictures ${PROJECT_SOURCE_DIR}/tools/windowpictures/window_pictures.cpp)
  target_link_libraries(window_pictures PRIVATE vintor_common Qt6::Test)
endif()
