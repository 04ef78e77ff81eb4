# The label data file: a generator of address files and the load benchmark.
add_executable(datagen ${CMAKE_CURRENT_LIST_DIR}/datagen.cpp)
target_link_libraries(datagen PRIVATE Qt6::Core)
add_executable(dataload ${CMAKE_CURRENT_LIST_DIR}/dataload.cpp)
target_link_libraries(dataload PRIVATE vintor_engine)
add_executable(firstsheet ${CMAKE_CURRENT_LIST_DIR}/firstsheet.cpp)
target_link_libraries(firstsheet PRIVATE vintor_engine Qt6::Gui)
