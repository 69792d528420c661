/*
 * Walks the catalogue and builds one JUCE parameter per entry, with the class chosen by its kind.
 * The layout receives them in catalogue order, which makes the host index equal the catalogue
 * index.
 */
#include "processor/ParameterLayout.h"

#include "processor/ParameterCatalogue.h"

namespace snurk {
namespace {

// The caller owns the result until it passes it to the layout. Only the Float case looks at
// p.text; the other kinds keep JUCE's own value texts.
std::unique_ptr<juce::RangedAudioParameter> makeParameter(const ParamInfo& p)
{
    const juce::ParameterID id { juce::String(p.id), p.versionHint };
    const juce::String name = juce::String::fromUTF8(p.name.c_str());

    switch (p.kind) {
    case ParamKind::Bool:
        return std::make_unique<juce::AudioParameterBool>(id, name, p.defaultValue > 0.5f);

    case ParamKind::Int:
        return std::make_unique<juce::AudioParameterInt>(id, name, int(p.minimum), int(p.maximum),
                                                         int(p.defaultValue));

    case ParamKind::Choice: {
        juce::StringArray items;
        // The item texts contain letters outside ASCII, such as "LÅST", so they have to be decoded
        // as UTF-8.
        for (const char* item : p.items)
            items.add(juce::String::fromUTF8(item));
        return std::make_unique<juce::AudioParameterChoice>(id, name, items, int(p.defaultValue));
    }

    case ParamKind::Float:
    default: {
        // Each with... call returns a changed copy, hence the assignments below. Both directions
        // are set together, so text the host shows can also be typed back in.
        auto attributes = juce::AudioParameterFloatAttributes();
        if (p.text == ParamText::Percent) {
            attributes = attributes
                .withStringFromValueFunction([](float v, int) { return juce::String(percentText(v)); })
                .withValueFromStringFunction([](const juce::String& t) { return percentFromText(t.toStdString()); });
        } else if (p.text == ParamText::TimeFactor) {
            attributes = attributes
                .withStringFromValueFunction([](float v, int) { return juce::String(timeFactorText(v)); })
                .withValueFromStringFunction([](const juce::String& t) { return timeFactorFromText(t.toStdString()); });
        }
        // The range has no step size or skew, so the normalised value maps linearly.
        return std::make_unique<juce::AudioParameterFloat>(
            id, name, juce::NormalisableRange<float>(p.minimum, p.maximum), p.defaultValue, attributes);
    }
    }
}

} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const ParamInfo& p : parameterCatalogue())
        layout.add(makeParameter(p));
    return layout;
}

} // namespace snurk
