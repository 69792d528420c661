# The LV2 plug-in is built with a copy of JUCE's LV2 client whose parameters
# are LV2 control input ports instead of patch properties; the plain code the
# edits call lives in Lv2ClientPatch.h.
#
# JUCE 7 describes every parameter as a patch:writable property and reports
# the plug-in's own changes as patch:Set messages on its notify port. Ardour
# 7.3 makes a control of each property but keeps its value to itself: the
# control starts empty (0.000, whatever lv2:default says) and changes only
# when Ardour sets it; the plug-in's patch:Set floats are stored beside it and
# never reach it, so Ardour can neither show the editor's values nor record
# them as automation. Control ports are what every host shows and automates:
#
#  - The description: each parameter is an input control port after the fixed
#    ports, in parameter order, with its identifier as symbol, its name, its
#    range and default in its own units, lv2:toggled for a switch,
#    lv2:integer for whole steps and lv2:enumeration with scale points at
#    their own values for a choice. No patch properties.
#  - The plug-in: each run takes the values the host changed in the ports (a
#    value is applied when it differs from the one taken before). A restored
#    state or program counts as taking what the ports hold then, so the
#    host's older copy does not overwrite it. The plug-in sends no patch:Set.
#  - The editor's host: on each idle call the UI writes every parameter the
#    plug-in changed itself (the editor, a program, a restored state) to the
#    host as a control port value, the value it holds then, inside the host's
#    ui:touch when the change was a gesture; values the host set are not
#    echoed. A parameter listener ignores the host's change only on the thread
#    that applies it, so an edit made meanwhile is still reported.
#
# The copy is made at configure time from whichever JUCE the build uses (the
# installed package or SNURK_JUCE_DIR) by editing small pieces of text. When
# one of them is not found exactly once (another JUCE version), none of the
# edits is made and the configure warns, naming the piece: half of them would
# leave parameters that neither the host nor the editor can change.
# SNURK_PATCH_LV2_CLIENT=OFF builds JUCE's client unchanged without the
# warning. The edit helpers are JucePatch.cmake's.

include(${CMAKE_CURRENT_LIST_DIR}/JucePatch.cmake)

option(SNURK_PATCH_LV2_CLIENT "Build the LV2 plug-in with the checked copy of JUCE's LV2 client" ON)

# --- the edits --------------------------------------------------------------
# (a bracket argument drops the newline right after its opening bracket)

set(_snurk_lv2_set_from_host_at [==[setValueFromHostAt (it->second, value);
    }

    // A value the host gave the parameter at this index, in its own range.
    void setValueFromHostAt (size_t index, float value) noexcept
    {
        if (auto* param = legacyParameters.getParamForIndex ((int) index))]==])

set(_snurk_lv2_parameter_port_index [==[


    // The parameters' control ports follow the fixed ports, in parameter order.
    int getPortIndexForParameter (int parameterIndex) const noexcept
    {
        return getPortIndexFor (PortKind::enabledInput) + 1 + parameterIndex;
    }]==])

set(_snurk_lv2_connect [==[void connect (uint32_t port, void* data)
    {
        const auto parameterIndex = (int) port - ports.indices.getPortIndexForParameter (0);

        if (parameterIndex >= 0)
            parameterPorts.connect ((size_t) parameterIndex, static_cast<const float*> (data));
        else
            ports.connect ((int) port, data);
    }]==])

set(_snurk_lv2_parameter_ports_member [==[

    snurk::lv2::ControlPortValues parameterPorts { (size_t) processor->getParameters().size() };]==])

set(_snurk_lv2_take_ports [==[// The values the host changed in the parameters' control ports.
        parameterPorts.forEachChange ([this] (size_t index, float value) { parameters.setValueFromHostAt (index, value); });

        ]==])

set(_snurk_lv2_no_patch_set [==[// The plug-in's own parameter changes reach the host as its editor's writes
        // of their control ports (LV2UIInstance::reportParameterChanges).]==])

set(_snurk_lv2_changes_of_the_plugin [==[// The parameters the plug-in changed itself since the last call (its editor,
    // a program, a restored state; not the host's values): the control port,
    // the value the parameter holds now in its own range, and the gestures.
    template <typename Callback>
    void forEachOwnParameterChange (Callback&& callback)
    {
        parameters.forEachChangedParameter ([&] (const AudioProcessorParameter& changed,
                                                 LV2_URID,
                                                 const ParameterStorage::Options& options)
        {
            const auto* ranged = dynamic_cast<const RangedAudioParameter*> (&changed);
            const auto value = ranged != nullptr ? ranged->convertFrom0to1 (ranged->getValue()) : changed.getValue();
            callback ((uint32_t) ports.indices.getPortIndexForParameter (changed.getParameterIndex()), value, options);
        });
    }

    ]==])

set(_snurk_lv2_retrieve [==[// A restored state or program wins over the host's copy of the values in
    // the control ports: what they hold now counts as taken.
    LV2_State_Status retrieve (LV2_State_Retrieve_Function retrieveFn,
                               LV2_State_Handle handle,
                               uint32_t flags,
                               const LV2_Feature* const* features)
    {
        const auto status = retrieveState (retrieveFn, handle, flags, features);

        if (status == LV2_STATE_SUCCESS)
            parameterPorts.takeCurrent();

        return status;
    }

    LV2_State_Status retrieveState (LV2_State_Retrieve_Function retrieveFn,]==])

set(_snurk_lv2_no_parameter_properties [==[// The parameters are control ports, described with the other ports below.]==])

set(_snurk_lv2_no_writable [==[os << "\tlv2:port [\n";]==])

set(_snurk_lv2_parameter_ports [==["\t]";

        // Every parameter as a control input port, after the fixed ports.
        {
            std::vector<std::string> ids;
            std::vector<std::string> reserved { "in", "out", "latency", "freeWheeling", "enabled" };

            for (const auto* param : legacyParameters)
                ids.push_back (LegacyAudioParameter::getParamID (param, false).toStdString());

            for (auto i = 0; i < proc.getTotalNumInputChannels(); ++i)
                reserved.push_back ("audio_in_" + std::to_string (i + 1));

            for (auto i = 0; i < proc.getTotalNumOutputChannels(); ++i)
                reserved.push_back ("audio_out_" + std::to_string (i + 1));

            const auto symbols = snurk::lv2::portSymbols (ids, reserved);

            visitAllParameters (groupsAndSymbols, [&] (const String& group, const AudioProcessorParameter& param)
            {
                const auto* ranged = dynamic_cast<const RangedAudioParameter*> (&param);
                const auto plain = [ranged] (float normalised) { return ranged != nullptr ? ranged->convertFrom0to1 (normalised) : normalised; };
                const auto steps = param.getNumSteps();

                snurk::lv2::ControlPort port;
                port.index = indices.getPortIndexForParameter (param.getParameterIndex());
                port.symbol = symbols[(size_t) param.getParameterIndex()];
                port.name = param.getName (1024).toStdString();
                port.group = group.toStdString();
                port.minimum = ranged != nullptr ? ranged->getNormalisableRange().start : 0.0f;
                port.maximum = ranged != nullptr ? ranged->getNormalisableRange().end : 1.0f;
                port.defaultValue = plain (param.getDefaultValue());
                port.toggled = param.isBoolean();
                port.integer = ! port.toggled && ranged != nullptr && ranged->getNormalisableRange().interval == 1.0f;
                port.enumeration = ! port.toggled && param.isDiscrete() && 2 <= steps && steps < 1000;

                for (auto i = 0; port.enumeration && i < steps; ++i)
                {
                    const auto normalised = (float) i / (float) (steps - 1);
                    port.scalePoints.push_back ({ param.getText (normalised, 1024).toStdString(), plain (normalised) });
                }

                os << " , [\n" << snurk::lv2::controlPortTurtle (port).c_str() << "\t]";
            });
        }

        os << " ;\n"
              "\topts:supportedOption\n"
              "\t\tbufs:maxBlockLength .\n";]==])

set(_snurk_lv2_report_after_idle [==[


        reportParameterChanges();]==])

set(_snurk_lv2_report_changes [==[


    // The plug-in's own parameter changes, as the host's control port values:
    // written inside the host's touch when they were a gesture, so that the
    // host shows them and can record them as automation.
    void reportParameterChanges()
    {
        plugin->forEachOwnParameterChange ([this] (uint32_t port, float value, const ParameterStorage::Options& options)
        {
            if (options.gestureBegin)
                touch (port, true);

            if (options.parameterValue)
                write (port, sizeof (value), 0, &value);

            if (options.gestureEnd)
                touch (port, false);
        });
    }

    void touch (uint32_t port, bool grabbed)
    {
        if (touchFeature != nullptr && touchFeature->touch != nullptr)
            touchFeature->touch (touchFeature->handle, port, grabbed);
    }

public:
    void setTouchFeature (const LV2UI_Touch* feature) { touchFeature = feature; }

private:
    const LV2UI_Touch* touchFeature = nullptr;]==])

set(_snurk_lv2_touch_feature [==[


            ui->setTouchFeature (findMatchingFeatureData<const LV2UI_Touch*> (features, LV2_UI__touch));
            return ui;]==])

# The maker's e-mail address in the description only when there is one, as
# the mailto: address it is: an empty one is a relative address, which a
# host takes for the description's own file.
set(_snurk_lv2_maker_mailbox [==["\t\tfoaf:homepage <" JucePlugin_ManufacturerWebsite "> ;\n"
              << (sizeof (JucePlugin_ManufacturerEmail) > 1 ? "\t\tfoaf:mbox <mailto:" JucePlugin_ManufacturerEmail "> ;\n" : "")
              << "\t] ;\n"]==])

function(_snurk_patch_lv2_client_text var)
  set(source "${${var}}")

  # the plug-in: the parameter listener, the host's values, the ports
  _snurk_wrapper_edit(source "the parameter storage's ignoreCallbacks flag" REPLACE
    "bool ignoreCallbacks = false;"
    "snurk::lv2::ThreadFlag ignoreCallbacks;")
  _snurk_wrapper_edit(source "setValueFromHost's scope of ignoreCallbacks" REPLACE
    "ScopedValueSetter<bool> scope \\(ignoreCallbacks, true\\);"
    "const snurk::lv2::ThreadFlag::Scope scope (ignoreCallbacks);")
  _snurk_wrapper_edit(source "setValueFromHost's parameter lookup" REPLACE
    "if \\(auto\\* param = legacyParameters\\.getParamForIndex \\(\\(int\\) it->second\\)\\)"
    "${_snurk_lv2_set_from_host_at}")
  _snurk_wrapper_edit(source "the port indices' getPortIndexFor" AFTER
    "int getPortIndexFor \\(PortKind p\\) const noexcept \\{ return getMaxAudioPortIndex\\(\\) \\+ \\(int\\) p; \\}"
    "${_snurk_lv2_parameter_port_index}")
  _snurk_wrapper_edit(source "the plug-in instance's connect" REPLACE
    "void connect \\(uint32_t port, void\\* data\\)[ \t\r\n]*\\{[ \t\r\n]*ports\\.connect \\(\\(int\\) port, data\\);[ \t\r\n]*\\}"
    "${_snurk_lv2_connect}")
  _snurk_wrapper_edit(source "the plug-in instance's parameter storage" AFTER
    "ParameterStorage parameters \\{ \\*processor, mapFeature \\};"
    "${_snurk_lv2_parameter_ports_member}")
  _snurk_wrapper_edit(source "run's input events" BEFORE
    "ports\\.forEachInputEvent \\(\\[&\\] \\(const LV2_Atom_Event\\* event\\)"
    "${_snurk_lv2_take_ports}")
  _snurk_wrapper_replace_block(source "run's patch:Set messages for changed parameters"
    "parameters\\.forEachChangedParameter \\(\\[&\\] \\(const AudioProcessorParameter& param,"
    "sendTouched \\(false\\);[ \t\r\n]*\\}\\);"
    "${_snurk_lv2_no_patch_set}")
  _snurk_wrapper_edit(source "the plug-in instance's createEditor" BEFORE
    "std::unique_ptr<AudioProcessorEditor> createEditor\\(\\)"
    "${_snurk_lv2_changes_of_the_plugin}")
  _snurk_wrapper_edit(source "the plug-in instance's retrieve" REPLACE
    "LV2_State_Status retrieve \\(LV2_State_Retrieve_Function retrieveFn,"
    "${_snurk_lv2_retrieve}")

  # the description
  _snurk_wrapper_replace_block(source "the description's parameter properties"
    "const auto parameterVisitor = \\[&\\] \\(const String& symbol,"
    "visitAllParameters \\(groupsAndSymbols, parameterVisitor\\);"
    "${_snurk_lv2_no_parameter_properties}")
  _snurk_wrapper_replace_block(source "the description's patch:writable and patch:readable lists"
    [==[if \(legacyParameters\.size\(\) != 0\)]==] [==[os << "\\tlv2:port \[\\n";]==]
    "${_snurk_lv2_no_writable}")
  set(ws "[ \t\r\n]*")
  set(homepage [==["\\t\\tfoaf:homepage <" JucePlugin_ManufacturerWebsite "> ;\\n"]==])
  set(mailbox [==["\\t\\tfoaf:mbox <" JucePlugin_ManufacturerEmail "> ;\\n"]==])
  set(maker_end [==["\\t\] ;\\n"]==])
  _snurk_wrapper_edit(source "the description's maker" REPLACE
    "${homepage}${ws}${mailbox}${ws}${maker_end}" "${_snurk_lv2_maker_mailbox}")
  set(last_port [==["\\t\] ;\\n"]==])
  set(options [==["\\topts:supportedOption\\n"]==])
  set(block_length [==["\\t\\tbufs:maxBlockLength \.\\n";]==])
  _snurk_wrapper_edit(source "the description's last port" REPLACE
    "${last_port}${ws}${options}${ws}${block_length}"
    "${_snurk_lv2_parameter_ports}")

  # the editor's host
  _snurk_wrapper_edit(source "the UI's idle callback" AFTER
    "messageThread->processPendingEvents\\(\\);[ \t\r\n]*#endif"
    "${_snurk_lv2_report_after_idle}")
  _snurk_wrapper_edit(source "the UI's write" AFTER
    "void write \\(uint32_t portIndex, uint32_t bufferSize, uint32_t portProtocol, const void\\* data\\)[ \t\r\n]*\\{[^}]*\\}"
    "${_snurk_lv2_report_changes}")
  _snurk_wrapper_edit(source "the UI's instantiation" REPLACE
    "return new LV2UIInstance \\{"
    "auto* const ui = new LV2UIInstance {")
  _snurk_wrapper_edit(source "the end of the UI's instantiation" AFTER
    "auto\\* const ui = new LV2UIInstance \\{[^}]*\\};"
    "${_snurk_lv2_touch_feature}")

  set(${var} "${source}" PARENT_SCOPE)
endfunction()

# --- the copy -----------------------------------------------------------------

function(snurk_patch_lv2_client)
  if(NOT SNURK_PATCH_LV2_CLIENT)
    message(STATUS "LV2 client: JUCE's own, unchanged")
    return()
  endif()
  snurk_checked_juce_copy(juce_audio_plugin_client_LV2 juce_audio_plugin_client_LV2.cpp
    LV2/juce_LV2_Client.cpp _snurk_patch_lv2_client_text "${PROJECT_SOURCE_DIR}/wrappers/Lv2ClientPatch.h"
    "JUCE's LV2 client"
    "its parameters are patch properties, which Ardour 7 shows at 0 and never updates from the plug-in."
    SNURK_PATCH_LV2_CLIENT)
endfunction()
