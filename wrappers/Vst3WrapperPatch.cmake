# The VST3 plug-in is built with a copy of JUCE's VST3 wrapper that carries a
# few edits; the code they call lives in Vst3WrapperPatch.h.
#
#  - The component's state reader: JUCE trusts the size field of the private
#    data it appends to every state and reads past the end when it is damaged.
#    The copy uses the trailer only when it fits and its value tree reads
#    safely; otherwise the plug-in gets every byte.
#  - Program choice: JUCE applies a program only when it differs from the one
#    getCurrentProgram() reports, so the first program (reported while none is
#    applied) and the current one after an edit cannot be chosen. The copy
#    applies the program whenever the host sets the program parameter, and
#    never when the wrapper syncs that value itself (after a restore, or when
#    the plug-in reports a program change).
#  - What the plug-in reports: a parameter changed off the message thread is
#    cached and reported to the host at the next process call, with the value
#    it had when it changed. A change that overtook it unreported (the host's
#    own edit, a restored state) left the host with an older value, which a
#    host hands back to the edit controller (JUCE's host at once, Ardour when
#    it next reads its parameters): a program chosen before a project's state
#    was restored wiped the project's edits. The copy reports the value the
#    parameter holds when the report goes out.
#  - A program change the plug-in reports (its panel chose a program): JUCE
#    reports it as an edit of the program parameter, which hosts hand back to
#    the edit controller, and the host choosing a program applies it: the
#    program would be applied once more, later, over what the user did since.
#    The copy sets the program parameter's value, tells the host the current
#    program of its program list changed and has it read every value again,
#    as after a restore, so that the host shows the program.
#
# The copy is made at configure time from whichever JUCE the build uses (the
# installed package or SNURK_JUCE_DIR) by editing small pieces of text. When
# one of them is not found exactly once (another JUCE version), none of the
# edits is made and the configure warns, naming the piece: a half-edited
# wrapper could re-apply a program over a restored project, which is worse
# than JUCE's own behaviour. SNURK_PATCH_VST3_WRAPPER=OFF builds JUCE's
# wrapper unchanged without the warning.

include(${CMAKE_CURRENT_LIST_DIR}/JucePatch.cmake)

option(SNURK_PATCH_VST3_WRAPPER "Build the VST3 plug-in with the checked copy of JUCE's VST3 wrapper" ON)

# --- the edits --------------------------------------------------------------

# The component's state reader.
set(_snurk_state_reader [==[void setStateInformation (const void* data, int sizeAsInt)
    {
        bool unusedState = false;
        auto& flagToSet = juceVST3EditController != nullptr ? juceVST3EditController->inSetState : unusedState;
        const ScopedValueSetter<bool> scope (flagToSet, true);

        // The private data trailer is read only when it fits the data exactly
        // and reads safely; otherwise the plug-in gets every byte (its own
        // reader knows its length) and the damaged trailer is ignored.
        const auto parts = snurk::vst3::splitState (data, sizeAsInt > 0 ? (size_t) sizeAsInt : 0,
                                                    kJucePrivateDataIdentifier);

        if (parts.privateSize > 0)
            setJucePrivateStateInformation (static_cast<const char*> (data) + parts.privateOffset,
                                            static_cast<int> (parts.privateSize));

        if (parts.stateSize > 0)
            pluginInstance->setStateInformation (data, static_cast<int> (parts.stateSize));
    }]==])

# The edit controller's entry for the host: the program parameter set by the
# host chooses a program.
set(_snurk_host_sets_parameter [==[

    // The host setting the program parameter chooses a program: it is applied
    // even when it is the one getCurrentProgram() already reports (the first
    // program while none is applied, the current one after an edit). The
    // wrapper's own syncing of the value calls EditController::setParamNormalized
    // and applies nothing.
    tresult PLUGIN_API setParamNormalized (Vst::ParamID tag, Vst::ParamValue value) override
    {
        if (audioProcessor != nullptr && tag == audioProcessor->getProgramParamID() && ! inSetState)
        {
            auto* programParameter = getParameterObject (tag);
            auto* instance = getPluginInstance();

            if (programParameter != nullptr && instance != nullptr)
                instance->setCurrentProgram ((int) programParameter->toPlain (value > 0.0 ? jmin (value, 1.0) : 0.0));
        }

        return EditController::setParamNormalized (tag, value);
    }
]==])

# What the host hears of a changed parameter: its value now. The program
# parameter is only a number the wrapper keeps; its cached value is the report.
set(_snurk_report_current_value [==[const auto paramID = cachedParamValues.getParamID (index);
            auto* param = paramID != programParamID ? getParamForVSTParamID (paramID) : nullptr;
            callback (paramID, param != nullptr ? param->getValue() : value);]==])

# A program change the plug-in reports: the value only, and the host is told
# that the current program of the list changed (Ardour then shows it as its
# preset); the host reads the value with the others (kParamValuesChanged, set
# next to this).
set(_snurk_program_change_reported [==[EditController::setParamNormalized (programParameterId,
                                                     EditController::plainParamToNormalized (programParameterId, currentProgram));

                        if (FUnknownPtr<Vst::IUnitHandler> unitHandler { componentHandler })
                            unitHandler->notifyProgramListChange (static_cast<Vst::ProgramListID> (programParameterId),
                                                                  currentProgram);]==])

set(_snurk_program_value_set [==[// Nothing is applied here: the host's choice is applied by the edit
            // controller's setParamNormalized, the wrapper's own syncing applies nothing.
            (void) programValue;]==])

function(_snurk_patch_vst3_wrapper_text var)
  set(source "${${var}}")

  _snurk_wrapper_edit(source "the report of the parameters changed since the last process call" REPLACE
    "callback \\(cachedParamValues\\.getParamID \\(index\\), value\\);"
    "${_snurk_report_current_value}")

  _snurk_wrapper_edit(source "the report of a program change as an edit of the program parameter" REPLACE
    "beginGesture \\(programParameterId\\);[ \t\r\n]*paramChanged \\(audioProcessor->findCacheIndexForParamID \\(programParameterId\\),[ \t\r\n]*programParameterId,[ \t\r\n]*EditController::plainParamToNormalized \\(programParameterId, currentProgram\\)\\);[ \t\r\n]*endGesture \\(programParameterId\\);"
    "${_snurk_program_change_reported}")

  _snurk_wrapper_edit(source "the program parameter's conditional setCurrentProgram" REPLACE
    "if \\(programValue != owner\\.getCurrentProgram\\(\\)\\)[ \t\r\n]*owner\\.setCurrentProgram \\(programValue\\);"
    "${_snurk_program_value_set}")

  _snurk_wrapper_edit(source "the edit controller's setComponentState" BEFORE
    "\n[ \t]*tresult PLUGIN_API setComponentState \\(IBStream\\*"
    "${_snurk_host_sets_parameter}")

  # setComponentState syncs every parameter, the program included; through the
  # override above that would count as the host choosing it
  _snurk_wrapper_edit(source "setComponentState's call of setParamNormalized" REPLACE
    "[ \t]setParamNormalized \\(vstParamId, paramValue\\);"
    " EditController::setParamNormalized (vstParamId, paramValue);")

  # the component's state reader, replaced whole: from its signature to the
  # first closing brace at its own indentation, the one that reads the
  # private data trailer
  _snurk_wrapper_replace_block(source "the component's setStateInformation"
    "void setStateInformation \\(const void\\* data, int sizeAsInt\\)" "\n    }" "${_snurk_state_reader}"
    "kJucePrivateDataIdentifier" "pluginInstance->setStateInformation")

  # Nothing else may call the override from inside the wrapper: only the host does.
  string(REGEX MATCHALL "[^:>A-Za-z0-9_]setParamNormalized[ ]*\\(" calls "${source}")
  list(LENGTH calls count)
  if(NOT count EQUAL 1)
    _snurk_wrapper_changed("a new call of the edit controller's setParamNormalized, taken for the host choosing a program")
  endif()

  set(${var} "${source}" PARENT_SCOPE)
endfunction()

# --- the copy -----------------------------------------------------------------

function(snurk_patch_vst3_wrapper)
  if(NOT SNURK_PATCH_VST3_WRAPPER)
    message(STATUS "VST3 wrapper: JUCE's own, unchanged")
    return()
  endif()
  snurk_checked_juce_copy(juce_audio_plugin_client_VST3 juce_audio_plugin_client_VST3.cpp
    VST3/juce_VST3_Wrapper.cpp _snurk_patch_vst3_wrapper_text "${PROJECT_SOURCE_DIR}/wrappers/Vst3WrapperPatch.h"
    "JUCE's VST3 wrapper"
    "programs equal to the reported one are not applied, JUCE's own state reader is used, the host may be told older values, and programs chosen on the panel come back from the host."
    SNURK_PATCH_VST3_WRAPPER)
endfunction()
