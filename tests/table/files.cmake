# The file layer, the clock and the process settings.
set(QM_FILE_LAYER_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/file_layer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock_test.cpp)
if(NOT WIN32)
  list(APPEND QM_FILE_LAYER_TESTS ${CMAKE_CURRENT_LIST_DIR}/os_error_posix_test.cpp)
endif()
qm_test(file_layer_test SOURCES ${QM_FILE_LAYER_TESTS} LIBS qm_table)
