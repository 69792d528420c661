// What the instrument plays, as a host records it: notes, gates, ratchets,
// chords, triggers, portamento and controllers, sample by sample.

#include "host/HostFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace snurk::test;

namespace {

struct Ev {
    int64_t t;
    int status, d1, d2;
    bool operator==(const Ev& o) const { return t == o.t && status == o.status && d1 == o.d1 && d2 == o.d2; }
};

std::ostream& operator<<(std::ostream& os, const Ev& e)
{
    return os << "{" << e.t << ": " << std::hex << e.status << std::dec << " " << e.d1 << " " << e.d2 << "}";
}

std::vector<Ev> events(const HostFixture& h, int64_t from = 0, int64_t to = INT64_MAX)
{
    std::vector<Ev> out;
    for (const auto& c : h.captured)
        if (c.time >= from && c.time < to && c.bytes.size() == 3)
            out.push_back({ c.time, c.bytes[0], c.bytes[1], c.bytes[2] });
    return out;
}

std::vector<Ev> only(const std::vector<Ev>& all, int statusHigh, int channel = 0)
{
    std::vector<Ev> out;
    for (const auto& e : all)
        if ((e.status & 0xF0) == statusHigh && (channel == 0 || (e.status & 0x0F) == channel - 1))
            out.push_back(e);
    return out;
}

std::vector<Ev> noteOns(const std::vector<Ev>& all) { return only(all, 0x90); }
std::vector<Ev> noteOffs(const std::vector<Ev>& all) { return only(all, 0x80); }

std::vector<Ev> controllers(const std::vector<Ev>& all, int number)
{
    std::vector<Ev> out;
    for (const auto& e : only(all, 0xB0))
        if (e.d1 == number)
            out.push_back(e);
    return out;
}

// a host playing from the start at 120 BPM, 48 kHz
struct Playing : HostFixture {
    explicit Playing(int block = 512) : HostFixture(48000.0, block) { playHead.playing = true; }
};

} // namespace

TEST(Output, AFreshInstanceUnderAHost)
{
    Playing host;
    host.run(6000 * 2, 512);
    const std::vector<Ev> expected = {
        { 0, 0xB0, 5, 0 },      // portamento time and switch on the note channel
        { 0, 0xB0, 65, 0 },
        { 0, 0x90, 48, 89 },    // A at 0 V on GRUNDTON 48; velocity from C (0.7): 1 + round(126 x 0.7)
        { 0, 0xB0, 74, 64 },    // B at 0 V on its controller
        { 2970, 0x80, 48, 0 },  // gate (0.93 x 0.5 + 0.03) of 6000 samples
        { 6000, 0x90, 48, 89 },
        { 8970, 0x80, 48, 0 },
    };
    EXPECT_EQ(events(host), expected);
}

TEST(Output, PitchFollowsTheKnobsAndRange)
{
    Playing host;
    host.set("a2", 0.75f);           // +0.5 V: 6 semitones
    host.set("a3", 1.0f);            // +1 V: an octave
    host.set("a4", 0.0f);
    host.run(6000 * 4, 512);
    std::vector<int> notes;
    for (const auto& e : noteOns(events(host))) notes.push_back(e.d1);
    EXPECT_EQ(notes, (std::vector<int> { 48, 54, 60, 36 }));

    Playing wide;
    wide.set("range5", 1.0f);
    wide.set("a1", 0.6f);            // +1 V of +-5 V: an octave
    wide.set("grund", 60.0f);
    wide.run(10, 10);
    EXPECT_EQ(noteOns(events(wide)).at(0).d1, 72);
}

TEST(Output, RatchetsSpreadOverTheStep)
{
    Playing host;
    host.set("speed", 0.45f);        // eighths: 12000 samples
    host.set("sn2_46", 3.0f);        // ratchet 3 on step 1
    host.run(12000, 1000);
    const auto all = events(host);
    const auto ons = noteOns(all);
    const auto offs = noteOffs(all);
    ASSERT_EQ(ons.size(), 3u);
    ASSERT_EQ(offs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ons[size_t(i)].t, 4000 * i);
        EXPECT_EQ(offs[size_t(i)].t, 4000 * i + 1980);   // (0.5 x 0.93 + 0.03) x 4000
    }
}

TEST(Output, TriggerAndMultipleTriggerNotes)
{
    Playing host;
    host.set("trignot", 115.0f);
    host.set("t12", 1.0f);
    host.set("t1", 1.0f);
    host.set("multi", 1.0f);
    host.set("pulseNote", 40.0f);
    host.set("sn2_57", 2.0f);                          // ratchet 2 on step 12
    host.run(6000 * 12, 512);
    const auto trig = only(events(host), 0x90, 10);
    std::map<int, int> count;
    for (const auto& e : trig) ++count[e.d1];
    EXPECT_EQ(count[115], 1);                           // step 1
    EXPECT_EQ(count[126], 2);                           // step 12: 115 + 11, twice
    EXPECT_EQ(count[40], 13);                           // the multiple trigger on every step and repeat
    for (const auto& e : trig) EXPECT_EQ(e.d2, 110);

    // TRIG notes last at most 30 ms; the multiple trigger keeps DUTY's gate
    const auto offs = only(events(host), 0x80, 10);
    for (const auto& on : trig) {
        auto off = std::find_if(offs.begin(), offs.end(), [&](const Ev& o) { return o.d1 == on.d1 && o.t > on.t; });
        ASSERT_NE(off, offs.end());
        if (on.d1 == 40)
            EXPECT_EQ(off->t - on.t, on.t >= 66000 ? 1485 : 2970);   // halved by step 12's two ratchets
        else
            EXPECT_EQ(off->t - on.t, 1440);
    }
}

TEST(Output, ChordsAndSameNoteRestart)
{
    Playing host;
    host.set("range5", 1.0f);
    host.set("grund", 96.0f);
    host.set("a1", 0.7f);            // +2 V: 120
    host.set("sn2_18", 5.0f);        // Maj 7
    host.run(100, 100);
    std::vector<int> notes;
    for (const auto& e : noteOns(events(host))) notes.push_back(e.d1);
    EXPECT_EQ(notes, (std::vector<int> { 120, 124, 127 }));   // 131 is dropped

    Playing twice;                   // A and A+B play the same note: the first ends before the second
    twice.set("destAB", 1.0f);
    twice.run(10, 10);
    const std::vector<Ev> expected = { { 0, 0x90, 48, 89 }, { 0, 0x80, 48, 0 }, { 0, 0x90, 48, 89 } };
    auto notesOnly = events(twice);
    notesOnly.erase(std::remove_if(notesOnly.begin(), notesOnly.end(), [](const Ev& e) { return (e.status & 0xF0) == 0xB0; }),
                    notesOnly.end());
    EXPECT_EQ(notesOnly, expected);
}

TEST(Output, ControllerFormats)
{
    Playing host;
    host.set("sn2_127", 1.0f);       // B: CC 14 on 74
    host.run(10, 10);
    const auto all = events(host);
    EXPECT_EQ(controllers(all, 10).at(0).d2, 64);       // 8192 >> 7
    EXPECT_EQ(controllers(all, 42).at(0).d2, 0);
    EXPECT_TRUE(controllers(all, 74).empty());

    Playing nrpn;
    nrpn.set("sn2_127", 2.0f);       // B: NRPN 300, plus an extra CC 20
    nrpn.set("sn2_131", 300.0f);
    nrpn.set("sn2_123", 20.0f);
    nrpn.set("b1", 0.75f);
    nrpn.run(10, 10);
    auto cc = only(events(nrpn), 0xB0);
    cc.erase(cc.begin(), cc.begin() + 2);               // portamento
    const int v = int(std::lround(16383 * 0.75));
    const std::vector<Ev> expected = { { 0, 0xB0, 99, 300 >> 7 }, { 0, 0xB0, 98, 300 & 127 }, { 0, 0xB0, 6, v >> 7 },
                                       { 0, 0xB0, 38, v & 127 }, { 0, 0xB0, 20, 95 } };
    EXPECT_EQ(cc, expected);

    Playing bend;
    bend.set("destB", 3.0f);         // B as pitch bend
    bend.set("b1", 1.0f);
    bend.run(10, 10);
    EXPECT_EQ(only(events(bend), 0xE0), (std::vector<Ev> { { 0, 0xE0, 127, 127 } }));
}

TEST(Output, ControllersSendOnlyChanges)
{
    Playing host;
    host.run(6000 * 6, 512);
    EXPECT_EQ(controllers(events(host), 74).size(), 1u);        // B never moves
    host.set("b3", 0.25f);
    host.run(6000 * 12, 512);
    const auto cc = controllers(events(host, 6000 * 6), 74);
    ASSERT_EQ(cc.size(), 2u);                                    // to 32 on step 3, back to 64 on step 4
    EXPECT_EQ(cc[0].d2, 32);
    EXPECT_EQ(cc[1].d2, 64);

    host.set("kanal", 2.0f);                                     // a release-all: the next refresh sends again
    host.run(6000, 512);
    EXPECT_EQ(controllers(only(events(host, 6000 * 18), 0xB0, 2), 74).size(), 1u);
}

TEST(Output, VelocityOutputsAndGateC)
{
    Playing host;
    host.set("destB", 4.0f);         // B and C as Velocity: C, the later, wins
    host.set("b1", 1.0f);
    host.set("c1", 0.2f);
    host.run(10, 10);
    EXPECT_EQ(noteOns(events(host)).at(0).d2, 1 + int(std::lround(126 * 0.2)));

    Playing gate;
    gate.set("destC", 2.0f);         // C as CC 71, dropping to 0 while the gate is closed
    gate.set("gateC", 1.0f);
    gate.run(6000 * 2, 512);
    const auto cc = controllers(events(gate), 71);
    const std::vector<Ev> expected = { { 0, 0xB0, 71, 89 }, { 2970, 0xB0, 71, 0 }, { 6000, 0xB0, 71, 89 }, { 8970, 0xB0, 71, 0 } };
    EXPECT_EQ(cc, expected);
    EXPECT_TRUE(noteOns(events(gate)).at(0).d2 == 100);         // no Velocity output: 100

    // a velocity modulation that takes the note to 0 or below still plays it,
    // at velocity 1 (a note-on at 0 would be a note-off)
    Playing quiet;
    quiet.set("a1", 0.0f);
    quiet.set("a2", 0.0f);
    quiet.set("sn2_148", 1.0f);       // module 1: A (at 0) ...
    quiet.set("sn2_150", 2.0f);       // ... inverted, a full 1 ...
    quiet.set("sn2_151", 2.0f);       // ... to Velocity ...
    quiet.set("sn2_152", -100.0f);    // ... at depth -100
    quiet.run(6000 * 2, 512);
    const auto quietOns = noteOns(events(quiet));
    ASSERT_EQ(quietOns.size(), 2u);
    for (const auto& e : quietOns)
        EXPECT_EQ(e.d2, 1);
}

TEST(Output, ChannelsPerStepAndPerOutput)
{
    Playing host;
    host.set("sn2_83", 7.0f);        // step 2 on channel 7
    host.set("sn2_118", 3.0f);       // output A on channel 3
    host.run(6000 * 2, 512);
    const auto ons = noteOns(events(host));
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[0].status, 0x92);
    EXPECT_EQ(ons[1].status, 0x96);
}

TEST(Output, MicrotuningBendsBeforeEachNote)
{
    Playing host;
    host.set("sn2_20", 1.0f);
    host.run(6000 * 2, 512);
    auto all = events(host);
    const auto bends = only(all, 0xE0);
    ASSERT_EQ(bends.size(), 2u);
    EXPECT_EQ(bends[0], (Ev { 0, 0xE0, 0, 64 }));                 // 0 cents still sends the centre
    const auto firstNote = std::find_if(all.begin(), all.end(), [](const Ev& e) { return e.status == 0x90; });
    const auto firstBend = std::find_if(all.begin(), all.end(), [](const Ev& e) { return e.status == 0xE0; });
    EXPECT_LT(firstBend - all.begin(), firstNote - all.begin());

    host.set("sn2_106", -50.0f);                                 // C 50 cents flat
    host.run(6000, 512);
    // the changed tuning releases and re-centres first, then the note's bend
    const std::vector<Ev> expected = { { 12000, 0xE0, 0, 64 }, { 12000, 0xE0, (-2048) & 127, (8192 - 2048) >> 7 } };
    EXPECT_EQ(only(events(host, 12000), 0xE0), expected);
}

TEST(Output, StoppingReleasesEverythingInTheSameSample)
{
    Playing host;
    host.set("destB", 3.0f);         // B bends channel 1
    host.set("b1", 0.9f);
    host.set("portA", 0.5f);
    host.set("duty", 1.0f);
    host.run(1000, 500);
    host.playHead.playing = false;
    host.runBlock(500);
    const auto tail = events(host, 1000);
    const std::vector<Ev> expected = { { 1000, 0x80, 48, 0 }, { 1000, 0xE0, 0, 64 }, { 1000, 0xB0, 65, 0 } };
    EXPECT_EQ(tail, expected);
    host.run(6000, 500);
    EXPECT_TRUE(events(host, 1500).empty());                       // nothing more while stopped
}

TEST(Output, PortamentoFollowsTheGlideKnob)
{
    Playing host;
    host.set("portA", 0.5f);
    host.run(10, 10);
    EXPECT_EQ(controllers(events(host), 5).at(0).d2, 64);          // round(127 x 0.5)
    EXPECT_EQ(controllers(events(host), 65).at(0).d2, 127);
    host.set("sn2_7", 80.0f);                                     // Inertia raises it
    host.run(10, 10);
    EXPECT_EQ(controllers(events(host, 10), 5).at(0).d2, 102);
}

TEST(Output, ConfigurationChangesRelease)
{
    Playing host;
    host.set("duty", 1.0f);
    host.run(1024, 512);
    host.set("kanal", 2.0f);                                      // the note sounds: released first
    host.runBlock(512);
    auto block = events(host, 1024);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block[0], (Ev { 1024, 0x80, 48, 0 }));

    Playing off;
    off.set("duty", 1.0f);
    off.run(1024, 512);
    off.set("on1", 0.0f);                                         // STEG PA off: its note-off at sample 0
    off.runBlock(512);
    EXPECT_EQ(events(off, 1024), (std::vector<Ev> { { 1024, 0x80, 48, 0 } }));

    Playing trig;
    trig.set("t1", 1.0f);
    trig.set("t5", 1.0f);
    trig.set("duty", 1.0f);
    trig.run(4 * 6000 + 100, 100);                                // step 5's trigger sounds
    trig.set("t1", 0.0f);                                         // another step's TRIG: nothing
    trig.runBlock(100);
    EXPECT_TRUE(events(trig, 24100).empty());
    trig.set("t5", 0.0f);
    trig.runBlock(100);
    EXPECT_EQ(events(trig, 24200), (std::vector<Ev> { { 24200, 0x89, 40, 0 } }));
    trig.set("t5", 1.0f);                                          // on again: nothing to release
    trig.runBlock(100);
    EXPECT_TRUE(events(trig, 24300).empty());
}

TEST(Output, ANotesOnly)
{
    Playing host;
    host.set("destC", 1.0f);         // C as notes ...
    host.set("t1", 1.0f);
    host.set("multi", 1.0f);
    host.set("sn2_180", 1.0f);       // ... but only A plays notes
    host.run(6000, 512);
    const auto ons = noteOns(events(host));
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].d1, 48);
    EXPECT_EQ(controllers(events(host), 74).size(), 1u);           // B keeps its controller
}

TEST(Output, EventFloodIsCapped)
{
    HostFixture host(48000.0, 4096);
    host.playHead.playing = true;
    host.set("synk", 0.0f);
    host.set("speed", 1.0f);
    host.set("x2", 10.0f);           // 2000 steps per second
    for (const char* d : { "destA", "destB", "destC", "destAB" }) host.set(d, 1.0f);
    host.set("sn2_18", 5.0f);
    host.set("multi", 1.0f);
    for (int k = 1; k <= 12; ++k) {
        host.set(("t" + std::to_string(k)).c_str(), 1.0f);
        host.set(("sn2_" + std::to_string(45 + k)).c_str(), 8.0f);
    }
    host.runBlock(4096);
    const auto first = events(host);
    EXPECT_GE(first.size(), 1900u);
    EXPECT_LT(first.size(), 1900u + 40u);
    // the tail releases everything that sounded
    std::map<std::pair<int, int>, int> sounding;
    for (const auto& e : first) {
        if ((e.status & 0xF0) == 0x90) ++sounding[{ e.status & 15, e.d1 }];
        if ((e.status & 0xF0) == 0x80) --sounding[{ e.status & 15, e.d1 }];
    }
    for (const auto& [note, n] : sounding) EXPECT_EQ(n, 0) << note.second;

    host.runBlock(512);                                           // the next block plays again
    EXPECT_GT(events(host, 4096).size(), 100u);
}

TEST(Output, Panic)
{
    Playing host;
    host.run(6000 * 3, 512);
    host.set("duty", 0.0f);
    host.run(1000, 500);                                          // no note sounding now
    host.processor().panic();
    host.runBlock(256);
    const auto all = events(host, 19000);
    ASSERT_EQ(all.size(), 48u);
    for (int ch = 0; ch < 16; ++ch) {
        EXPECT_EQ(all[size_t(3 * ch)], (Ev { 19000, 0xB0 + ch, 64, 0 }));
        EXPECT_EQ(all[size_t(3 * ch + 1)], (Ev { 19000, 0xB0 + ch, 123, 0 }));
        EXPECT_EQ(all[size_t(3 * ch + 2)], (Ev { 19000, 0xE0 + ch, 0, 64 }));
    }
    EXPECT_FALSE(host.processor().blockLoop().stepClock().running);
    EXPECT_EQ(host.processor().shared().publishedStep.load(), -1);
    host.run(2000, 500);                                          // the host still plays, the clock stays stopped
    EXPECT_TRUE(events(host, 19256).empty());
}

TEST(Output, PanicFromThePanelSwitchesTheWearOff)
{
    HostFixture host;
    for (const char* id : { "sn2_5", "sn2_6", "sn2_13", "sn2_31", "sn2_25" }) host.set(id, 3.0f);
    host.set("kall", 0.5f);
    host.set("kryp", 0.5f);
    host.set("sn2_15", 77.0f);
    host.processor().shared().ccPending[3].store(99);
    host.processor().learnParameter(7);
    host.processor().panic();
    for (const char* id : { "sn2_5", "sn2_6", "sn2_13", "sn2_31", "sn2_25", "kall", "kryp" })
        EXPECT_EQ(host.get(id), 0.0f) << id;
    EXPECT_EQ(host.get("sn2_15"), 77.0f);                           // the seed stays
    EXPECT_EQ(host.processor().shared().ccPending[3].load(), -1);
    EXPECT_EQ(host.processor().shared().learnTarget.load(), -1);
    EXPECT_EQ(host.processor().shared().panicRequest.load(), 1);
}
