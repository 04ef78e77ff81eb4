# vintor_bench_print: a job through the spool to a CUPS queue or a PDF file, from the command to
# the file written.
if(TARGET vintor_app)
  add_executable(vintor_bench_print ${CMAKE_CURRENT_SOURCE_DIR}/print.cpp)
  target_link_libraries(vintor_bench_print PRIVATE vintor_app)
endif()
