# The libFuzzer targets as CTest tests: the job and template file reader for about 30 seconds, every
# other reader for about 10, when clang++ is there; skipped otherwise. They build their own small
# clang project (tools/fuzz.sh).
add_test(NAME jobfile_fuzz
  COMMAND ${CMAKE_SOURCE_DIR}/tools/fuzz.sh --seconds 30 --build ${CMAKE_BINARY_DIR}/fuzz)
set_tests_properties(jobfile_fuzz PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
foreach(target datafile recordtext fonttext csv optionfile rtf)
  add_test(NAME ${target}_fuzz
    COMMAND ${CMAKE_SOURCE_DIR}/tools/fuzz.sh --target ${target} --seconds 10
            --build ${CMAKE_BINARY_DIR}/fuzz)
  set_tests_properties(${target}_fuzz PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
endforeach()
