/*
 * Turns the ring of logged MIDI messages into a one-track MIDI file. exportClip copies a window of
 * the ring while the writer may still be running, then reads the write counter again and gives up
 * if that window may have been overwritten. The file is built in memory and the target is touched
 * last, so a failed copy leaves an existing file alone.
 */
#include "presets/ClipExport.h"

#include "presets/Platform.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace snurk {

juce::File nextClipFile(const juce::File& folder)
{
    return freeChildFile(folder, "SNURK", ".mid");
}

bool exportClip(const ExportFifo& fifo, const juce::File& file, double tempo)
{
    const uint64_t end = fifo.writeCount.load(std::memory_order_acquire);
    if (end == 0)
        return false;
    // The slot is the running count modulo kSize: after 40000 writes the window is 7232 to 39999.
    const uint64_t first = end <= ExportFifo::kSize ? 0 : end - ExportFifo::kSize;

    auto tickOf = [](uint64_t word) { return int64_t(word >> 24); };
    const int64_t baseTick = tickOf(fifo.words[first % ExportFifo::kSize].load(std::memory_order_relaxed));

    juce::MidiMessageSequence track;
    // 120 BPM becomes 500000 microseconds per quarter note; the limits keep the result between
    // 120000 and 6000000, which fits the event's 24 bits.
    const double bpm = std::clamp(std::isfinite(tempo) ? tempo : 120.0, 10.0, 500.0);
    track.addEvent(juce::MidiMessage::tempoMetaEvent(int(std::floor(60000000.0 / bpm))), 0.0);

    bool sounding[16][128] = {};
    double last = 0.0;
    for (uint64_t i = first; i < end; ++i) {
        const uint64_t word = fifo.words[i % ExportFifo::kSize].load(std::memory_order_relaxed);
        const int status = int((word >> 16) & 0xFF);
        const int data1 = int((word >> 8) & 0x7F);
        const int data2 = int(word & 0x7F);
        last = double(tickOf(word) - baseTick);
        track.addEvent(juce::MidiMessage(status, data1, data2), last);
        const int channel = status & 0x0F;
        if ((status & 0xF0) == 0x90)
            sounding[channel][data1] = true;
        else if ((status & 0xF0) == 0x80)
            sounding[channel][data1] = false;
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    // Until the ring is full, new messages land in slots not being read; once it is, a single new
    // one spoils the copy.
    if (fifo.writeCount.load(std::memory_order_relaxed) > std::max<uint64_t>(end, ExportFifo::kSize))
        return false;   // the audio thread overwrote what was being read

    // Notes still held get a note-off 120 ticks after the last message, an eighth of a quarter
    // note, so none hangs.
    for (int channel = 0; channel < 16; ++channel)
        for (int note = 0; note < 128; ++note)
            if (sounding[channel][note])
                track.addEvent(juce::MidiMessage(0x80 + channel, note, 0), last + 120.0);

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(960);
    midi.addTrack(track);
    juce::MemoryOutputStream bytes;
    if (!midi.writeTo(bytes, 0))
        return false;
    // a new file only, never through a link someone left in a shared folder
    file.deleteFile();
    return writeNewFile(file, bytes.getData(), bytes.getDataSize());
}

} // namespace snurk
