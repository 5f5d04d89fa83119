# quilmoro.exe: the Windows program (included by app/CMakeLists.txt).
if(NOT WIN32)
  return()
endif()

add_executable(quilmoro WIN32 main.cpp form1.cpp quilmoro.rc)
target_link_libraries(quilmoro PRIVATE qm_kit qm_command qm_table qm_error_core)
# The resource script pulls in the icon and the manifest beside it.
set_source_files_properties(quilmoro.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/quilmoro.ico;${CMAKE_CURRENT_SOURCE_DIR}/quilmoro.manifest")
if(MINGW)
  # The resource script is UTF-8.
  target_compile_options(quilmoro PRIVATE $<$<COMPILE_LANGUAGE:RC>:-c65001>)
endif()

if(TARGET qm_errorsys)
  target_link_libraries(quilmoro PRIVATE qm_errorsys)
  target_compile_definitions(quilmoro PRIVATE QM_HAVE_ERRORSYS)
endif()
if(TARGET qm_errorform)
  target_link_libraries(quilmoro PRIVATE qm_errorform)
  target_compile_definitions(quilmoro PRIVATE QM_HAVE_ERRORFORM)
endif()
if(COMMAND qm_add_texts)
  qm_add_texts(quilmoro)
endif()
