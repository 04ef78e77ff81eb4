# The converter's windows are driven with real key and mouse events through QTest.
if(TARGET converter_tests)
  target_link_libraries(converter_tests PRIVATE Qt6::Test)
  # Middle-click paste needs a selection clipboard, and a drag a real drop, which only a real display
  # has: the memo's middle-click rows run there only, its drag and drop rows once more there, with
  # the real pointer (skipped, 77, without xvfb-run or xdotool).
  add_test(NAME converter_memo_on_x_display
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_on_x_display.sh $<TARGET_FILE:converter_tests>
                   "${converter_on_x_display}:*MemoView*_Drag*:*MemoView*_DropText")
  set_tests_properties(converter_memo_on_x_display PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77
                       ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  # AddressSanitizer ends the process where an allocation fails under an address space limit: the
  # build without sanitizers runs that case (skipped, 77, where there is none).
  if(VINTOR_SANITIZE AND VINTOR_UNSANITIZED_DIR)
    add_test(NAME converter_memory_limit_unsanitized
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_unsanitized.sh
                     ${VINTOR_UNSANITIZED_DIR}/bin/converter_tests "${converter_unsanitized}")
    set_tests_properties(converter_memory_limit_unsanitized PROPERTIES TIMEOUT 300
                         SKIP_RETURN_CODE 77)
  endif()
endif()
