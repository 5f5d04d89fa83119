# quilmoro.exe: the Windows program (included by app/CMakeLists.txt).

# The start-up, shared by the program and the test programs that start the
# same way, and the main form.
target_sources(qm_app PRIVATE win32/startup.cpp win32/form1.cpp)
target_link_libraries(qm_app PUBLIC qm_handler qm_kit)

# The version set once in project() reaches the version information and the manifest.
set(QM_VERSION4 "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
configure_file(win32/version.h.in ${CMAKE_CURRENT_BINARY_DIR}/win32/version.h @ONLY)
configure_file(win32/quilmoro.manifest.in ${CMAKE_CURRENT_BINARY_DIR}/win32/quilmoro.manifest @ONLY)

# The program's own entry point (win32/entry.cpp), which runs before the C runtime's,
# and the stack protector's canary and failure routines (win32/stack_guard.cpp), in
# place of GCC's libssp: a program linked to this starts as quilmoro.exe does.
add_library(qm_entry OBJECT win32/entry.cpp win32/stack_guard.cpp)
target_link_libraries(qm_entry PUBLIC qm_platform)
if(MINGW)
  target_link_options(qm_entry INTERFACE
    -Wl,-e,$<IF:$<EQUAL:${CMAKE_SIZEOF_VOID_P},4>,_QmEntry,QmEntry>)
endif()

add_executable(quilmoro WIN32 win32/main.cpp win32/quilmoro.rc)
target_link_libraries(quilmoro PRIVATE qm_entry qm_app)
# The resource script pulls in the icon and the manifest beside it.
set_source_files_properties(win32/quilmoro.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/win32/quilmoro.ico;${CMAKE_CURRENT_BINARY_DIR}/win32/quilmoro.manifest;${CMAKE_CURRENT_BINARY_DIR}/win32/version.h")
if(MINGW)
  # The resource script is UTF-8.
  target_compile_options(quilmoro PRIVATE $<$<COMPILE_LANGUAGE:RC>:-c65001>)
endif()
qm_add_texts(quilmoro)
