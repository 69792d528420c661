# On Windows, JUCE 7.0.5's windows repaint only when a vertical blank is
# reported: repaint() stores the area, and a thread that waits for the
# display's vertical blank (IDXGIOutput::WaitForVBlank) has the message
# thread hand the stored areas to Windows. Where the wait fails (Remote
# Desktop, some virtual machines, Wine) the thread only sleeps and tries
# again, and every window of the process keeps its first picture: the
# plate's lamps, a switched language, menus and dialogs never show. The
# copy of juce_gui_basics.cpp made here reports a blank every 16 ms while
# the wait fails, as a display at 60 Hz would.
#
# Made like the plug-in clients' checked copies (JucePatch.cmake): when the
# piece of JUCE's text is not found exactly once (another JUCE, which may
# have its own fallback), the configure says so and JUCE's file is built.

include(${CMAKE_CURRENT_LIST_DIR}/JucePatch.cmake)

option(SNURK_PATCH_WIN32_VBLANK "Build JUCE's Windows windowing with timed blanks where the display gives none" ON)

set(_snurk_timed_blank [==[if (output->WaitForVBlank() == S_OK)
                triggerAsyncUpdate();
            else
            {
                // no blank from this display: one every 16 ms, so that
                // the stored repaints still go out
                Thread::sleep (16);
                triggerAsyncUpdate();
            }]==])

function(_snurk_patch_win32_vblank_text var)
  set(source "${${var}}")
  _snurk_wrapper_edit(source "the vertical-blank thread's wait" REPLACE
    "if \\(output->WaitForVBlank\\(\\) == S_OK\\)[ \t\r\n]*triggerAsyncUpdate\\(\\);[ \t\r\n]*else[ \t\r\n]*Thread::sleep \\(1\\);"
    "${_snurk_timed_blank}")
  set(${var} "${source}" PARENT_SCOPE)
endfunction()

function(snurk_patch_win32_vblank)
  if(NOT SNURK_PATCH_WIN32_VBLANK)
    message(STATUS "JUCE's Windows windowing: unchanged")
    return()
  endif()
  snurk_checked_juce_copy(juce_gui_basics juce_gui_basics.cpp native/juce_win32_Windowing.cpp
    _snurk_patch_win32_vblank_text "" "JUCE's Windows windowing"
    "where the display gives no vertical blanks, no window of the program repaints after its first picture."
    SNURK_PATCH_WIN32_VBLANK)
endfunction()
