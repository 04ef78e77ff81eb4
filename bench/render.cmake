# vintor_bench_render: every page of a job into a 600 dpi PDF through the printer's context and
# canvas, beside the limit of drawing the same texts with a bare QPainter.
add_executable(vintor_bench_render ${CMAKE_CURRENT_SOURCE_DIR}/render.cpp)
target_link_libraries(vintor_bench_render PRIVATE vintor_engine Qt6::Gui)
