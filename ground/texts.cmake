# Localized texts (LT): one source, texts.rc. Windows executables carry it as
# string-table resources; the native build compiles its English table into the lookup.
if(WIN32)
  target_sources(qm_ground PRIVATE win32/lt.cpp)
else()
  set(qm_english_inc ${CMAKE_CURRENT_BINARY_DIR}/lt_english.inc)
  add_custom_command(
    OUTPUT ${qm_english_inc}
    COMMAND ${CMAKE_COMMAND} -DRC=${CMAKE_CURRENT_SOURCE_DIR}/texts.rc -DOUT=${qm_english_inc}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/texts_english.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/texts.rc ${CMAKE_CURRENT_SOURCE_DIR}/texts_english.cmake
    COMMENT "English texts from texts.rc"
    VERBATIM)
  target_sources(qm_ground PRIVATE posix/lt.cpp ${qm_english_inc})
  target_include_directories(qm_ground PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endif()

# qm_add_texts(<executable>): links LT and, on Windows, compiles the string tables
# into the executable. A resource in a static library would never be linked in, so
# the .rc goes into the executable itself; the linker merges it with the
# executable's own resources (icon, manifest, version information).
function(qm_add_texts target)
  target_link_libraries(${target} PRIVATE qm_ground)
  if(WIN32)
    set(rc ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/texts.rc)
    target_sources(${target} PRIVATE ${rc})
    if(MINGW)
      # The file also says so (#pragma code_page); windres wants it up front too.
      set_source_files_properties(${rc} TARGET_DIRECTORY ${target}
                                  PROPERTIES COMPILE_OPTIONS "-c;65001")
    endif()
  endif()
endfunction()
