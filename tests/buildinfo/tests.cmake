# The build-information header made from maker values that hold every character a C++ string
# literal must escape. The check program compares each value with what was set at compile time,
# so a value that is not escaped, or escaped wrongly, breaks the build of the tests.
function(vintor_buildinfo_probe)
  set(awkward "the \"Tovex\" desk, C:\\new\\tab\\ two\nlines\\")
  foreach(var VINTOR_MAKER_NAME VINTOR_MAKER_CONTACT VINTOR_MAKER_ADDRESS VINTOR_MAKER_PHONE
              VINTOR_MAKER_FAX VINTOR_MAKER_EMAIL VINTOR_MAKER_FIELDSMITH_EMAIL
              VINTOR_MAKER_WEBSITE VINTOR_MAKER_NOTICE VINTOR_QUOTATION VINTOR_QUOTATION_BY)
    set(${var} "${var}: ${awkward}")
  endforeach()
  vintor_configure_buildinfo(${CMAKE_CURRENT_BINARY_DIR}/buildinfo_probe/buildinfo.h)
endfunction()
vintor_buildinfo_probe()

add_executable(buildinfo_check ${CMAKE_CURRENT_LIST_DIR}/buildinfo_check.cpp)
target_include_directories(buildinfo_check PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/buildinfo_probe)
add_test(NAME BuildInfo.AwkwardMakerValuesComeThroughExactly COMMAND buildinfo_check)
