// What was played, written as a MIDI clip for the host.

#include "host/HostFixture.h"

#include "presets/ClipExport.h"
#include "presets/Platform.h"

#include <gtest/gtest.h>

using namespace snurk;
using namespace snurk::test;

namespace {

// Gives a test its own folder and deletes it with its contents when the test's scope ends, also
// when an ASSERT_ returns early. createTempFile() only picks an unused name, so the constructor
// has to make the folder.
struct TempFolder {
    juce::File dir = juce::File::createTempFile("snurk-clips");
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
};

// Uses EXPECT_ because ASSERT_ needs a function that returns void. A failed read is therefore
// recorded, and the caller still gets a MidiFile, perhaps without tracks.
juce::MidiFile readBack(const juce::File& f)
{
    juce::MidiFile midi;
    juce::FileInputStream in(f);
    EXPECT_TRUE(in.openedOk());
    EXPECT_TRUE(midi.readFrom(in));
    return midi;
}

// Puts one message straight into the log, so a test picks the exact ticks without running the
// instrument.
void log(ExportFifo& fifo, int64_t tick, uint8_t s, uint8_t d1, uint8_t d2) { fifo.push(ExportFifo::pack(tick, s, d1, d2)); }

} // namespace

TEST(ClipExport, TempoEventsAndClosingNoteOffs)
{
    TempFolder t;
    ExportFifo fifo;
    EXPECT_FALSE(exportClip(fifo, t.dir.getChildFile("empty.mid"), 120.0));   // nothing played yet
    EXPECT_FALSE(t.dir.getChildFile("empty.mid").exists());

    log(fifo, 1000, 0x90, 60, 100);
    log(fifo, 1240, 0x80, 60, 0);
    log(fifo, 1480, 0x91, 64, 90);                 // never ended
    log(fifo, 1600, 0xB0, 74, 30);
    const juce::File f = t.dir.getChildFile("a.mid");
    ASSERT_TRUE(exportClip(fifo, f, 120.0));

    const auto midi = readBack(f);
    EXPECT_EQ(midi.getTimeFormat(), 960);
    ASSERT_EQ(midi.getNumTracks(), 1);
    const auto& track = *midi.getTrack(0);
    // The tempo event and the five messages expected below. It is a lower bound because the file
    // may hold further meta events, such as an end of track, which the loop skips.
    ASSERT_GE(track.getNumEvents(), 6);
    const auto& tempo = track.getEventPointer(0)->message;
    ASSERT_TRUE(tempo.isTempoMetaEvent());
    const auto* raw = tempo.getRawData();
    // Three type and length bytes come first, then microseconds per quarter note, high byte first:
    // 60000000 / 120 = 500000.
    EXPECT_EQ((raw[3] << 16) | (raw[4] << 8) | raw[5], 500000);   // 0x07A120
    std::vector<std::tuple<double, int, int>> events;
    for (const auto* e : track)
        if (!e->message.isMetaEvent())
            events.emplace_back(e->message.getTimeStamp(), e->message.getRawData()[0], e->message.getRawData()[1]);
    // Times count from the first message, so tick 1240 becomes 1240 - 1000 = 240. The open note 64
    // gets its note-off on its own channel (0x91 gives 0x81), after the last message: 600 + 120 =
    // 720.
    const std::vector<std::tuple<double, int, int>> expected = {
        { 0, 0x90, 60 }, { 240, 0x80, 60 }, { 480, 0x91, 64 }, { 600, 0xB0, 74 }, { 720, 0x81, 64 },   // + 120 ticks
    };
    EXPECT_EQ(events, expected);

    // the raw file: format 0, one track
    juce::MemoryBlock bytes;
    f.loadFileAsData(bytes);
    const auto* d = static_cast<const uint8_t*>(bytes.getData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d), 4), "MThd");
    // Format and track count are 16-bit big-endian fields at bytes 8 and 10, so these are their
    // low bytes.
    EXPECT_EQ(d[9], 0);
    EXPECT_EQ(d[11], 1);

    // 600 BPM is written as 500 BPM: 120000 microseconds
    ASSERT_TRUE(exportClip(fifo, f, 600.0));
    // The path is the one used before, so finding the new tempo also shows that exportClip()
    // replaces an existing file.
    const auto again = readBack(f);
    const auto* fast = again.getTrack(0)->getEventPointer(0)->message.getRawData();
    EXPECT_EQ((fast[3] << 16) | (fast[4] << 8) | fast[5], 120000);
}

TEST(ClipExport, OnlyTheNewest32768Messages)
{
    TempFolder t;
    ExportFifo fifo;
    for (int i = 0; i < 40000; ++i)
        log(fifo, 10 * int64_t(i), uint8_t(0xB0), uint8_t(i % 100), uint8_t(i % 128));
    const juce::File f = t.dir.getChildFile("long.mid");
    ASSERT_TRUE(exportClip(fifo, f, 120.0));
    const auto midi = readBack(f);
    const auto& track = *midi.getTrack(0);
    int messages = 0;
    double first = -1.0;
    for (const auto* e : track) {
        if (e->message.isMetaEvent())
            continue;
        if (first < 0.0) {
            first = e->message.getTimeStamp();
            // The first data byte tells which message this is. With 40000 - 32768 = 7232 dropped,
            // the oldest one kept has 7232 % 100 = 32.
            EXPECT_EQ(e->message.getRawData()[1], (40000 - 32768) % 100);
        }
        ++messages;
    }
    // The count can be exact because controllers, unlike open notes, need no closing message.
    EXPECT_EQ(messages, 32768);
    EXPECT_EQ(first, 0.0);                          // the oldest kept one starts the clip
}

TEST(ClipExport, TwoExportsTwoFiles)
{
    TempFolder t;
    ExportFifo fifo;
    log(fifo, 0, 0x90, 48, 100);
    log(fifo, 480, 0x80, 48, 0);
    const juce::File one = nextClipFile(t.dir);
    EXPECT_EQ(one.getFileName(), "SNURK.mid");
    ASSERT_TRUE(exportClip(fifo, one, 120.0));
    // The first clip must be on disk before this call, as the next name depends on which files
    // exist.
    const juce::File two = nextClipFile(t.dir);
    EXPECT_EQ(two.getFileName(), "SNURK (2).mid");
    ASSERT_TRUE(exportClip(fifo, two, 120.0));
    EXPECT_TRUE(one.hasIdenticalContentTo(two));    // reading the log leaves it as it was
}

TEST(ClipExport, WhatTheInstrumentPlayed)
{
    HostFixture host;
    host.playHead.playing = true;
    host.run(6000 * 8, 512);
    TempFolder t;
    const juce::File f = t.dir.getChildFile("played.mid");
    ASSERT_TRUE(exportClip(host.processor().blockLoop().fifo(), f, 120.0));
    int notes = 0;
    std::vector<double> onsets;
    // The MidiFile owns its tracks, so it needs a name that outlives the loop.
    const auto midi = readBack(f);
    for (const auto* e : *midi.getTrack(0))
        if (e->message.isNoteOn()) {
            // isNoteOn() is false for a note-on with velocity 0, so only real onsets are counted.
            ++notes;
            onsets.push_back(e->message.getTimeStamp());
        }
    // One note for each 6000 samples of the 48000 run above.
    EXPECT_EQ(notes, 8);
    ASSERT_EQ(onsets.size(), 8u);
    EXPECT_EQ(onsets[1] - onsets[0], 240.0);        // sixteenths at 960 ticks per quarter
}

TEST(ClipExport, NewFilesOnlyNeverThroughALink)
{
    TempFolder t;
    const juce::File target = t.dir.getChildFile("someone-elses.txt");
    ASSERT_TRUE(target.replaceWithText("keep me"));
    EXPECT_FALSE(writeNewFile(target, "x", 1));                // a file is taken
    EXPECT_EQ(target.loadFileAsString(), "keep me");
#if JUCE_LINUX
    // (links need a privilege on Windows that a user's DAW does not have)
    const juce::File link = t.dir.getChildFile("SNURK.mid");
    ASSERT_TRUE(target.createSymbolicLink(link, true));
    EXPECT_FALSE(writeNewFile(link, "x", 1));                  // so is a link
    EXPECT_EQ(target.loadFileAsString(), "keep me");
    // The link takes the name SNURK.mid just as a file would.
    EXPECT_EQ(nextClipFile(t.dir).getFileName(), "SNURK (2).mid");

    ExportFifo fifo;
    log(fifo, 0, 0x90, 48, 100);
    // This comes last because it removes the link the checks above need. Unlike writeNewFile(),
    // exportClip() accepts a taken name, and the target's unchanged text shows that nothing was
    // written through the link.
    ASSERT_TRUE(exportClip(fifo, link, 120.0));                // the link itself is replaced
    EXPECT_FALSE(link.isSymbolicLink());
    EXPECT_EQ(target.loadFileAsString(), "keep me");
#endif
}
