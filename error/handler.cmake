# The error handler and "Error.log": portable apart from the host facts and
# the log file's creation.
add_library(qm_errorsys STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/errorsys.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/error_message.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/logerror.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/host.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/$<IF:$<BOOL:${WIN32}>,host_win32.cpp,host_posix.cpp>
  ${CMAKE_CURRENT_SOURCE_DIR}/log_file.cpp
)
target_link_libraries(qm_errorsys PUBLIC qm_error_core qm_texts qm_table)
if(WIN32)
  target_link_libraries(qm_errorsys PUBLIC version)
endif()
