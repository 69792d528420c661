// The sequencer in a host that counts its position in coarse ticks: steps on
// the exact samples, and no stray note at a loop's end.

#include "host/HostFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace snurk::test;

namespace {

struct Note {
    int64_t start, end;
};

// The notes the host captured, in order of their start.
std::vector<Note> notesOf(const std::vector<CapturedEvent>& events)
{
    std::vector<Note> notes;
    std::map<int, size_t> open;   // channel and key -> index in notes
    for (const auto& e : events) {
        const int key = (e.bytes[0] & 0x0F) * 128 + e.bytes[1];
        if (e.isNoteOn()) {
            open[key] = notes.size();
            notes.push_back({ e.time, -1 });
        } else if (e.isNoteOff()) {
            const auto it = open.find(key);
            if (it != open.end()) {
                notes[it->second].end = e.time;
                open.erase(it);
            }
        }
    }
    return notes;
}

} // namespace

TEST(CoarseHost, StepsLandOnTheExactSamples)
{
    HostFixture host;
    host.playHead.ticksPerBeat = 1920.0;
    host.playHead.playing = true;
    host.run(48000 * 4, 512);
    const auto notes = notesOf(host.captured);
    ASSERT_EQ(notes.size(), 32u);
    for (size_t k = 0; k < notes.size(); ++k)
        EXPECT_EQ(notes[k].start, int64_t(k) * 6000) << k;
}

// A host looping two bars splits its blocks at the loop's end; the step the
// host's grid puts at the end itself begins after the wrap, never a few
// samples before it (where the wrap would cut it to a click).
TEST(CoarseHost, NoStrayNoteBeforeALoopsEnd)
{
    constexpr int64_t kLoop = 96000;   // two bars at 120 BPM
    for (int block : { 128, 256, 500, 512, 1024 }) {
        for (double from : { 0.0, 2.0 + 3.0 / 24000.0 }) {   // 3 samples past a tick
            SCOPED_TRACE(testing::Message() << "block " << block << ", from " << from);
            HostFixture host;
            host.playHead.ticksPerBeat = 1920.0;
            host.playHead.playing = true;
            host.playHead.ppq = from;
            int64_t inLoop = std::llround(from * 24000.0);
            std::vector<int64_t> wraps;
            for (int pass = 0; pass < 3; ++pass) {
                while (inLoop < kLoop) {
                    const int n = int(std::min<int64_t>(block, kLoop - inLoop));
                    host.runBlock(n);
                    inLoop += n;
                }
                wraps.push_back(host.samplesRun);
                host.playHead.ppq = 0.0;       // back to the loop's start
                inLoop = 0;
            }
            for (const Note& note : notesOf(host.captured)) {
                int64_t sinceWrap = note.start;
                for (int64_t w : wraps)
                    if (note.start >= w)
                        sinceWrap = note.start - w;
                EXPECT_GE(note.end - note.start, 100) << "a click at " << note.start;
                if (note.start >= wraps.front())
                    EXPECT_EQ(sinceWrap % 6000, 0) << note.start;
            }
        }
    }
}
