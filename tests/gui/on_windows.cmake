# The tests that answer what only Windows can (included by tests/gui/CMakeLists.txt,
# Windows trees only). They run under Wine as far as Wine gives an answer and skip,
# saying why, where it cannot. What each needs at run time is named in its ctest
# definition (an environment variable per program or DLL), so that a test bundle can
# carry it. The label "report" keeps a test's output in the bundle's report whatever its
# outcome: what these find (the forwarders met, the fonts realised) is the answer.

# Imports, read live: the program's, and a probe's that this machine forwards beside it.
# mingw-w64 has no i686 import library of icmp.dll: one made from its one function.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(qm_icmp_export "IcmpCreateFile@0")
else()
  set(qm_icmp_export "IcmpCreateFile")
endif()
qm_import_library(icmp_library icmp.dll -l ${qm_icmp_export})
add_executable(icmp_importer WIN32 icmp_importer.c)
add_dependencies(icmp_importer icmp_dll_l)
target_link_libraries(icmp_importer PRIVATE ${icmp_library})

qm_test(gui_imports SOURCES imports_live_test.cpp LIBS qm_gui_driver qm_test_support)
add_dependencies(gui_imports quilmoro icmp_importer forwarded_probe)
set_tests_properties(gui_imports PROPERTIES ENVIRONMENT
  "QM_ICMP_IMPORTER=$<TARGET_FILE:icmp_importer>;QM_FORWARDED_PROBE=$<TARGET_FILE:forwarded_probe>")
# The users' build: its imports read from the 32-bit system folder by a 32-bit test.
set(qm_imports_labels report)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  list(APPEND qm_imports_labels run32)
  add_dependencies(run32 gui_imports)
endif()
set_tests_properties(gui_imports PROPERTIES LABELS "${qm_imports_labels}")

# The fatal path's box under real mouse input (the probe shows the program's main window).
qm_test(gui_fatal_input SOURCES fatal_input_test.cpp program_manifest.rc LIBS qm_gui_driver)
add_dependencies(gui_fatal_input failure_probe)
set_tests_properties(gui_fatal_input PROPERTIES ENVIRONMENT
  "LC_ALL=en_US.UTF-8;QM_FAILURE_PROBE=$<TARGET_FILE:failure_probe>")

# The realised font of every text in every language, with pictures of both windows. The
# texts' language is chosen once in a process: one process for the main window, one for
# each language's error window (the suffixes of tests/languages.txt).
add_executable(gui_realised_font realised_font_test.cpp program_manifest.rc)
target_link_libraries(gui_realised_font PRIVATE qm_app qm_gui_driver qm_test_main GTest::gtest)
qm_add_texts(gui_realised_font)
add_test(NAME gui_realised_font COMMAND gui_realised_font --gtest_brief=1
         --gtest_filter=RealisedFont.*)
set_tests_properties(gui_realised_font PROPERTIES LABELS report)
set(qm_font_languages "")
foreach(setting IN LISTS QM_TEST_LANGUAGES)
  string(REGEX REPLACE ".*:" "" suffix ${setting})
  if(NOT suffix IN_LIST qm_font_languages)
    list(APPEND qm_font_languages ${suffix})
    add_test(NAME gui_realised_font_${suffix}
             COMMAND gui_realised_font --gtest_brief=1 --gtest_filter=*/${suffix})
    set_tests_properties(gui_realised_font_${suffix} PROPERTIES LABELS report)
  endif()
endforeach()

# Accessibility as Narrator meets it: an out-of-process UI Automation client.
qm_test(gui_ui_automation SOURCES ui_automation_test.cpp program_manifest.rc
        LIBS qm_gui_driver ole32 oleaut32)
add_dependencies(gui_ui_automation quilmoro)
set_tests_properties(gui_ui_automation PROPERTIES ENVIRONMENT "LC_ALL=en_US.UTF-8")

# A real change of scale: the main window moved between monitors of different scale.
qm_test(gui_monitor_scale SOURCES monitor_scale_test.cpp program_manifest.rc LIBS qm_gui_driver)
add_dependencies(gui_monitor_scale quilmoro)
