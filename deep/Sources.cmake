# The deep view's sources, compiled into the shared code target.
set(SNURK_DEEP_SOURCES
  deep/DeepPanel.cpp)
