# The editor's sources (the window, the main panel, its look and its texts),
# compiled into the shared code target.
set(SNURK_EDITOR_SOURCES
  editor/AboutOverlay.cpp
  editor/ArtCache.cpp
  editor/Drawing.cpp
  editor/Knapp.cpp
  editor/Knob.cpp
  editor/PanelPoll.cpp
  editor/PresetMenu.cpp
  editor/SnurkEditor.cpp
  editor/SnurkPanel.cpp
  editor/Sprak.cpp
  editor/StagLnF.cpp
  editor/ValueTexts.cpp
  editor/WindowWatch.cpp)
if(WIN32)
  list(APPEND SNURK_EDITOR_SOURCES editor/NativeWindowWin32.cpp)
else()
  list(APPEND SNURK_EDITOR_SOURCES editor/NativeWindowX11.cpp)
endif()
