# The shared library's windows are driven with real key and mouse events through QTest.
if(TARGET common_tests)
  target_link_libraries(common_tests PRIVATE Qt6::Test)
endif()
