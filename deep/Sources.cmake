# The deep view's sources, compiled into the shared code target.
set(SNURK_DEEP_SOURCES
  deep/BankPage.cpp
  deep/Confirmation.cpp
  deep/DeepPanel.cpp
  deep/DragButton.cpp
  deep/PageLayouts.cpp
  deep/PatchCables.cpp)
