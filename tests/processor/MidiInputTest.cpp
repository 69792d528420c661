// Incoming MIDI: KEY TRANSPOSE, MIDI STEG, held notes, note recording into
// the knobs and controller learn.

#include "host/HostFixture.h"

#include "engine/DeepTable.h"
#include "processor/ParameterCatalogue.h"

#include <gtest/gtest.h>

using namespace snurk;
using namespace snurk::test;

namespace {

juce::MidiBuffer notes(std::initializer_list<std::pair<int, int>> sampleAndNote, int velocity = 100)
{
    juce::MidiBuffer b;
    for (auto [sample, note] : sampleAndNote)
        b.addEvent(juce::MidiMessage::noteOn(2, note, juce::uint8(velocity)), sample);
    return b;
}

std::vector<std::pair<int64_t, int>> noteOnsOf(const HostFixture& h, int channel = 1)
{
    std::vector<std::pair<int64_t, int>> out;
    for (const auto& e : h.captured)
        if (e.isNoteOn() && (e.status() & 15) == channel - 1)
            out.emplace_back(e.time, e.bytes[1]);
    return out;
}

} // namespace

TEST(MidiInput, KeyTransposeFromTheNotesSample)
{
    HostFixture host;
    host.playHead.playing = true;
    host.set("keyboard", 1.0f);
    host.runBlock(512, notes({ { 100, 62 } }));    // D: two semitones up
    host.run(6000 * 2, 512);
    const auto played = noteOnsOf(host);
    ASSERT_GE(played.size(), 3u);
    EXPECT_EQ(played[0], (std::pair<int64_t, int> { 0, 48 }));
    EXPECT_EQ(played[1], (std::pair<int64_t, int> { 6000, 50 }));
    EXPECT_EQ(played[2], (std::pair<int64_t, int> { 12000, 50 }));
    // the transposition does not cut the note that sounds
    for (const auto& e : host.captured)
        if (e.isNoteOff())
            EXPECT_EQ(e.time % 6000, 2970);

    host.processor().shared().restartRequest.store(1);   // RESET: untransposed again
    host.run(6000, 512);
    EXPECT_EQ(noteOnsOf(host).back().second, 48);
}

TEST(MidiInput, MidiStegStepsAtTheNotesSample)
{
    HostFixture host;
    host.set("mode", 0.0f);
    host.set("midisteg", 1.0f);
    host.set("a2", 0.75f);
    host.set("a3", 1.0f);
    host.runBlock(512, notes({ { 100, 60 } }));
    host.runBlock(512, notes({ { 37, 61 } }));
    const auto played = noteOnsOf(host);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0], (std::pair<int64_t, int> { 100, 48 }));
    EXPECT_EQ(played[1], (std::pair<int64_t, int> { 512 + 37, 54 }));

    host.runBlock(512, notes({ { 5, 60 }, { 5, 62 } }));   // two at once: two steps
    EXPECT_EQ(host.processor().blockLoop().stepClock().step, 3);
    const auto more = noteOnsOf(host);
    ASSERT_EQ(more.size(), 4u);
    EXPECT_EQ(more[2], (std::pair<int64_t, int> { 1024 + 5, 60 }));
    EXPECT_EQ(more[3].first, 1024 + 5);

    host.runBlock(512, notes({ { 9, 60 } }, 0));          // a note-on with velocity 0 is a note-off
    EXPECT_EQ(host.processor().blockLoop().stepClock().step, 3);
}

TEST(MidiInput, HeldNotesBecomeTheScale)
{
    HostFixture host;
    host.playHead.playing = true;
    host.set("sn2_19", 1.0f);
    host.set("grund", 61.0f);
    juce::MidiBuffer held;
    held.addEvent(juce::MidiMessage::noteOn(1, 36, 0.5f), 0);   // C
    held.addEvent(juce::MidiMessage::noteOn(1, 79, 0.5f), 0);   // G
    host.runBlock(512, held);
    host.run(6000, 512);
    EXPECT_EQ(noteOnsOf(host).at(1).second, 60);                // 61 -> C (60)
    EXPECT_TRUE(host.processor().blockLoop().held()[36]);

    juce::MidiBuffer release;
    release.addEvent(juce::MidiMessage::noteOff(1, 36), 0);
    release.addEvent(juce::MidiMessage::noteOff(1, 79), 0);
    host.runBlock(512, release);
    host.run(6000, 512);
    EXPECT_EQ(noteOnsOf(host).back().second, 61);               // nothing held: chromatic again

    host.set("sn2_19", 0.0f);
    host.runBlock(512, held);                                   // the option off: nothing is held
    EXPECT_FALSE(host.processor().blockLoop().held()[36]);
}

TEST(MidiInput, LearnMovesAParameter)
{
    HostFixture host;
    auto& shared = host.processor().shared();
    host.processor().learnParameter(pSpeed);
    juce::MidiBuffer cc;
    cc.addEvent(juce::MidiMessage::controllerEvent(5, 20, 127), 3);
    host.runBlock(64, cc);
    EXPECT_EQ(shared.ccMap[20].load(), pSpeed);
    EXPECT_EQ(shared.lastLearnedCc.load(), 20);
    EXPECT_EQ(shared.learnTarget.load(), -1);
    host.processor().applyPendingInput();
    EXPECT_FLOAT_EQ(host.get("speed"), 1.0f);

    juce::MidiBuffer burst;                                     // faster than the timer: the latest wins
    burst.addEvent(juce::MidiMessage::controllerEvent(1, 20, 10), 1);
    burst.addEvent(juce::MidiMessage::controllerEvent(9, 20, 0), 2);
    host.runBlock(64, burst);
    host.runBlock(64);
    host.processor().applyPendingInput();
    EXPECT_FLOAT_EQ(host.get("speed"), 0.0f);

    host.processor().learnParameter(pDuty);                    // the same controller for another parameter
    host.runBlock(64, cc);
    EXPECT_EQ(shared.ccMap[20].load(), pDuty);
    host.processor().clearLearnedParameter(pSpeed);            // removes nothing now
    EXPECT_EQ(shared.ccMap[20].load(), pDuty);
    host.processor().clearLearnedParameter(pDuty);
    EXPECT_EQ(shared.ccMap[20].load(), -1);

    shared.ccMap[21].store(999);                               // a mapping outside the list is ignored
    shared.ccPending[21].store(64);
    host.processor().applyPendingInput();
    EXPECT_EQ(shared.ccPending[21].load(), -1);

    juce::MidiBuffer unmapped;
    unmapped.addEvent(juce::MidiMessage::controllerEvent(1, 30, 5), 0);
    host.runBlock(64, unmapped);
    EXPECT_EQ(shared.ccPending[30].load(), -1);
}

TEST(MidiInput, RecordIntoRowC)
{
    HostFixture host;
    host.set("sn2_25", 3.0f);                                  // Record C
    host.set("sn2_72", 1.0f);                                  // step 3 locked
    juce::MidiBuffer five;
    const int velocities[] = { 127, 64, 90, 10, 1 };
    for (int i = 0; i < 5; ++i)
        five.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(velocities[i])), i * 10);
    host.runBlock(512, five);
    host.processor().applyPendingInput();
    host.runBlock(512, notes({ { 0, 61 } }, 33));              // the sixth in a later block
    host.processor().applyPendingInput();

    EXPECT_FLOAT_EQ(host.get("c1"), 1.0f);
    EXPECT_FLOAT_EQ(host.get("c2"), 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(host.get("c3"), 0.7f);                     // locked: untouched
    EXPECT_FLOAT_EQ(host.get("c4"), 10.0f / 127.0f);
    EXPECT_FLOAT_EQ(host.get("c5"), 1.0f / 127.0f);
    EXPECT_FLOAT_EQ(host.get("c6"), 33.0f / 127.0f);
}

TEST(MidiInput, RecordIntoRowsAAndB)
{
    HostFixture host;
    host.set("sn2_25", 1.0f);                                  // Record A, GRUNDTON 48, +-1 V
    host.runBlock(512, notes({ { 0, 48 }, { 1, 60 }, { 2, 54 }, { 3, 20 } }));
    host.processor().applyPendingInput();
    EXPECT_FLOAT_EQ(host.get("a1"), 0.5f);                     // GRUNDTON: the middle
    EXPECT_FLOAT_EQ(host.get("a2"), 1.0f);                     // an octave up
    EXPECT_FLOAT_EQ(host.get("a3"), 0.75f);
    EXPECT_FLOAT_EQ(host.get("a4"), 0.0f);                     // held to the knob

    host.set("sn2_25", 2.0f);                                  // Record B at +-5 V: 1/120 per semitone
    host.set("range5", 1.0f);
    host.runBlock(512, notes({ { 0, 60 } }));
    host.processor().applyPendingInput();
    EXPECT_FLOAT_EQ(host.get("b5"), 0.6f);                     // the counter goes on: step 5
}

// The timer runs at its full 20 ms while anything can reach it: a learned or
// armed controller, recording, the clock rows; otherwise it only looks every
// 200 ms. A controller value that arrives then is still applied.
TEST(MidiInput, TheTimerSlowsDownOnlyWhileNothingCanReachIt)
{
    HostFixture host;
    auto& p = host.processor();
    const auto afterATick = [&p] {
        p.timerTick();
        return p.timerIntervalMs();
    };
    EXPECT_EQ(afterATick(), SnurkProcessor::kIdleTimerMs) << "fresh";

    p.learnParameter(pSpeed);
    EXPECT_EQ(p.timerIntervalMs(), SnurkProcessor::kTimerMs) << "arming speeds it up at once";
    EXPECT_EQ(afterATick(), SnurkProcessor::kTimerMs) << "armed";
    juce::MidiBuffer cc;
    cc.addEvent(juce::MidiMessage::controllerEvent(1, 21, 0), 0);
    host.runBlock(512, cc);
    EXPECT_EQ(afterATick(), SnurkProcessor::kTimerMs) << "learned";

    p.clearLearnedParameter(pSpeed);
    EXPECT_EQ(afterATick(), SnurkProcessor::kIdleTimerMs) << "cleared";
    for (const int row : { deep::record, deep::clockOut }) {
        host.set(("sn2_" + std::to_string(row)).c_str(), 1.0f);
        EXPECT_EQ(afterATick(), SnurkProcessor::kTimerMs) << "row on" << row;
        host.set(("sn2_" + std::to_string(row)).c_str(), 0.0f);
        EXPECT_EQ(afterATick(), SnurkProcessor::kIdleTimerMs) << "row off" << row;
    }

    // learned again (as a restored state brings it), the value of a
    // controller that arrives during a slow period is applied at the next look
    p.learnParameter(pDuty);
    cc.clear();
    cc.addEvent(juce::MidiMessage::controllerEvent(1, 22, 0), 0);
    host.runBlock(512, cc);
    p.timerTick();
    cc.clear();
    cc.addEvent(juce::MidiMessage::controllerEvent(1, 22, 127), 0);
    host.runBlock(512, cc);
    p.timerTick();
    EXPECT_FLOAT_EQ(host.get("duty"), 1.0f);
}
