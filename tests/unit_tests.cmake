# unit_tests: the programs of QM_RUN32_TOGETHER as one (QM_UNITS_TOGETHER, the i686 tree),
# each an object library of its own name with its own definitions. The localized texts
# are linked once: two copies of the string tables would clash.
if(NOT QM_UNITS_TOGETHER)
  return()
endif()

set(texts_rc ${CMAKE_SOURCE_DIR}/ground/texts.rc)
foreach(part IN LISTS QM_RUN32_TOGETHER)
  get_target_property(sources ${part} SOURCES)
  list(REMOVE_ITEM sources ${texts_rc})
  set_target_properties(${part} PROPERTIES SOURCES "${sources}")
endforeach()

add_executable(unit_tests)
target_link_libraries(unit_tests PRIVATE ${QM_RUN32_TOGETHER})
qm_add_texts(unit_tests)
add_dependencies(run32 unit_tests)
# The cases run in another language are left to their own run (QM_UNIT_TESTS_APART,
# unit_tests_texts in tests/ground/texts); the rest in the language of the run.
get_property(apart GLOBAL PROPERTY QM_UNIT_TESTS_APART)
set(filter "")
if(apart)
  set(filter --gtest_filter=-${apart})
endif()
add_test(NAME unit_tests COMMAND unit_tests --gtest_brief=1 ${filter})
# COST: started first, beside the programs with windows, which take turns.
set_tests_properties(unit_tests PROPERTIES TIMEOUT 900 LABELS run32 COST 200)
