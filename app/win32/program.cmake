# quilmoro.exe: the Windows program (included by app/CMakeLists.txt).
if(NOT WIN32)
  return()
endif()

# Start-up shared by the program and the test programs that start the same way.
add_library(qm_startup STATIC startup.cpp)
target_link_libraries(qm_startup PUBLIC qm_errorsys qm_errorform qm_kit qm_table)

add_executable(quilmoro WIN32 main.cpp form1.cpp quilmoro.rc)
target_link_libraries(quilmoro PRIVATE qm_startup qm_kit qm_command qm_table qm_error_core)
# The resource script pulls in the icon and the manifest beside it.
set_source_files_properties(quilmoro.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/quilmoro.ico;${CMAKE_CURRENT_SOURCE_DIR}/quilmoro.manifest")
if(MINGW)
  # The resource script is UTF-8.
  target_compile_options(quilmoro PRIVATE $<$<COMPILE_LANGUAGE:RC>:-c65001>)
endif()
qm_add_texts(quilmoro)
