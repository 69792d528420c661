// Writes the settings file the standalone program reads when it starts, with
// a plug-in state that holds a patch and the editor's scale: what
// scripts/bench --editor opens the program with.
//
//   snurk_standalone_settings FILE SCALE [moving]
//   snurk_standalone_settings --points
//
// "moving": the patch whose every row's lamp moves on its own; otherwise the
// default patch. --points prints the plate points (of its 1290 × 780) that
// the script clicks, from the plate's own layout: "play X Y" (START / STOP),
// "deep X Y" (ENKEL / DJUP) and "about X Y" (the about zone, right of the
// name plate).

#include "Patches.h"

#include "editor/PanelLayout.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void printCentre(const char* name, const char* key)
{
    for (const auto& row : layout::kControls)
        if (std::strcmp(row.key, key) == 0)
            std::printf("%s %d %d\n", name, row.box.x + row.box.w / 2, row.box.y + row.box.h / 2);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--points") == 0) {
        printCentre("play", "startStop");
        printCentre("deep", "deep");
        const auto& about = layout::kAreas[layout::aboutZone].box;
        std::printf("about %d %d\n", about.x + about.w - 40, about.y + about.h / 2);
        return 0;
    }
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
