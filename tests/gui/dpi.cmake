# The program at four display scales, and what a screen reader hears of it
# (included by tests/gui/CMakeLists.txt, Windows trees only).
qm_test(gui_live_region SOURCES live_region_test.cpp LIBS qm_gui_driver)
add_dependencies(gui_live_region quilmoro)

# Each scale in a private copy of the Wine prefix with its own LogPixels
# (scripts/wine-at-dpi.sh), one at a time: they share that copy.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_executable(gui_dpi dpi_test.cpp program_manifest.rc)
  target_link_libraries(gui_dpi PRIVATE qm_app qm_gui_driver qm_test_main GTest::gtest)
  qm_add_texts(gui_dpi)
  add_dependencies(gui_dpi quilmoro)
  foreach(dpi 96 120 144 192)
    add_test(NAME gui_dpi_${dpi}
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-at-dpi.sh ${dpi} $<TARGET_FILE:gui_dpi> --gtest_brief=1)
    set_tests_properties(gui_dpi_${dpi} PROPERTIES TIMEOUT 300 RESOURCE_LOCK wineprefix-dpi
                         ENVIRONMENT "LC_ALL=en_US.UTF-8")
  endforeach()
endif()
