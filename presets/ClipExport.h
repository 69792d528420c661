#pragma once
// What was played, as a standard MIDI file for the host: the newest 32768
// logged messages of the export ring, format 0, 960 ticks per quarter note.

#include "processor/ExportFifo.h"

#include <juce_core/juce_core.h>

namespace snurk {

// Writes the ring's messages into `file`. False when nothing was ever
// played, when messages were overwritten while reading, or when the file
// could not be written.
bool exportClip(const ExportFifo& fifo, const juce::File& file, double tempo);

// "SNURK.mid", or "SNURK (2).mid" and so on when taken, in `folder`.
juce::File nextClipFile(const juce::File& folder);

} // namespace snurk
