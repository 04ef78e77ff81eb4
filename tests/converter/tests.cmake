# The converter's windows are driven with real key and mouse events through QTest.
if(TARGET converter_tests)
  target_link_libraries(converter_tests PRIVATE Qt6::Test)
endif()
