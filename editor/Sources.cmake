# The editor's sources (the window, the main panel, its look and its texts),
# compiled into the shared code target.
set(SNURK_EDITOR_SOURCES
  editor/Sprak.cpp)
