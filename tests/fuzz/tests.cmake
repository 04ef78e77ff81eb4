# The job and template file fuzzer as one CTest test: about 30 seconds when clang++ is there,
# skipped otherwise. It builds its own small clang project (tools/fuzz.sh).
add_test(NAME jobfile_fuzz
  COMMAND ${CMAKE_SOURCE_DIR}/tools/fuzz.sh --seconds 30 --build ${CMAKE_BINARY_DIR}/fuzz)
set_tests_properties(jobfile_fuzz PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
