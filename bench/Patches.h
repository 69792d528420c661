#pragma once
// The patches the speed bars are measured with, and a host that plays them.

#include "processor/OfflinePlayHead.h"
#include "processor/SnurkProcessor.h"

namespace snurk::bench {

// Sets a parameter to a value in its own range.
void setParam(SnurkProcessor& p, const char* id, float value);

// Ratchets 8 on every step, triggers, a chord, microtuning, 14-bit and NRPN
// controllers, pitch bend, the multiple trigger, a gear and glide.
void heavyPatch(SnurkProcessor& p);

// The heavy patch with rows B and C each on a gear of its own: on the
// panel every row's lamp moves on its own.
void movingRowsPatch(SnurkProcessor& p);

// Every mechanic at 100 and all six modulation slots active.
void wornPatch(SnurkProcessor& p);

// A host playing at 120 BPM and 48 kHz in blocks of 512.
class PlayingHost {
public:
    static constexpr int kBlock = 512;

    explicit PlayingHost(SnurkProcessor& p, bool playing = true);
    void block();

private:
    SnurkProcessor& processor;
    OfflinePlayHead head;
    juce::AudioBuffer<float> audio { 2, kBlock };
    juce::MidiBuffer midi;
};

} // namespace snurk::bench
