// Writes the settings file the standalone program reads when it starts, with
// a plug-in state that holds a patch and the editor's scale: what
// scripts/bench --editor opens the program with.
//
//   snurk_standalone_settings FILE SCALE [moving]
//
// "moving": the patch whose every row's lamp moves on its own; otherwise the
// default patch.

#include "Patches.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE SCALE [moving]\n", argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    juce::MemoryBlock state;
    {
        SnurkProcessor processor;
        if (argc > 3 && std::strcmp(argv[3], "moving") == 0)
            snurk::bench::movingRowsPatch(processor);
        processor.setEditorScale(std::atof(argv[2]));
        processor.getStateInformation(state);
    }
    // the standalone wrapper keeps the plug-in's state under "filterState"
    juce::PropertiesFile settings(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]),
                                  juce::PropertiesFile::Options());
    settings.setValue("filterState", state.toBase64Encoding());
    return settings.save() ? 0 : 1;
}
