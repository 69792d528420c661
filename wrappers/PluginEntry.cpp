// The entry point JUCE's VST3 and standalone wrappers call to create the
// processor. The wrappers themselves are JUCE's own (see CMakeLists.txt).

#include "processor/SnurkProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SnurkProcessor();
}
