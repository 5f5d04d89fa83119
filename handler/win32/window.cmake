# The error window (the window layer exists on Windows only).
if(WIN32)
  add_library(qm_errorform STATIC errorform.cpp)
  target_link_libraries(qm_errorform PUBLIC qm_kit qm_texts)
endif()
