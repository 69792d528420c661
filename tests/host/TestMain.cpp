// Test programs that use JUCE start its message manager once for the run.
// They work in a home folder of their own, so nothing a test writes (the
// song-section file, the bank, the settings file) lands in the real user's.

#include "TempHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    snurk::test::TempHome home;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
