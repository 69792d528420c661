#pragma once
// The play head an offline host gives the processor (the render tool, the
// test fixtures, the benchmarks): tempo, position and play state as set, or
// no position at all.

#include "engine/Rounding.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace snurk {

class OfflinePlayHead : public juce::AudioPlayHead {
public:
    bool present = true;        // false: the host gives no position at all
    bool hasTempo = true;
    bool hasPpq = true;
    double bpm = 120.0;
    double ppq = 0.0;
    bool playing = false;
    // > 0: the position is handed over rounded to this many ticks per beat,
    // as hosts that count in ticks do (1920 per beat, for example)
    double ticksPerBeat = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!present)
            return {};
        PositionInfo info;
        if (hasTempo)
            info.setBpm(bpm);
        if (hasPpq)
            info.setPpqPosition(ticksPerBeat > 0.0 ? snurk::roundedHalfAway(ppq * ticksPerBeat) / ticksPerBeat : ppq);
        info.setIsPlaying(playing);
        info.setTimeSignature(TimeSignature { 4, 4 });
        return info;
    }
};

} // namespace snurk
