# Job saves into a crowded folder against an empty one.
add_executable(vintor_bench_saves ${CMAKE_CURRENT_LIST_DIR}/saves.cpp)
target_link_libraries(vintor_bench_saves PRIVATE vintor_engine)
