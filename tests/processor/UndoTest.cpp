// Undo and redo of the editor's edits on the processor: what comes back is
// exactly what was there (the saved state, byte for byte), the host hears
// every value that comes back as a gesture of its own, and the host's own
// restores and programs leave nothing to undo.

#include "host/HostFixture.h"
#include "host/TempHome.h"

#include "presets/Bank.h"
#include "processor/RandomPattern.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <map>

using namespace snurk;

namespace {

juce::MemoryBlock stateOf(SnurkProcessor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation(state);
    return state;
}

// What the host hears: gestures and values per parameter, program changes.
struct HostEar final : juce::AudioProcessorListener {
    std::map<int, int> begins, ends, changes;
    int programChanges = 0, stateChanges = 0;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override { ++ends[index]; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& d) override
    {
        programChanges += d.programChanged;
        stateChanges += d.nonParameterStateChanged;
    }
};

} // namespace

// Each kind of edit, made inside one edit of the history, is taken back and
// done again exactly.
TEST(Undo, EveryKindOfEditComesBackExactly)
{
    snurk::test::TempHome home;
    struct Case {
        const char* what;
        std::function<void(SnurkProcessor&)> edit;
    };
    const Case cases[] = {
        { "a random pattern of every row", [](SnurkProcessor& p) { p.randomisePattern(randomAll, 0x1234u); } },
        { "a factory preset", [](SnurkProcessor& p) { p.applyFactoryPreset(77); } },
        { "a memory store", [](SnurkProcessor& p) { p.storeSlot(3, 7); } },
        { "a bank entry", [](SnurkProcessor& p) {
             SnurkProcessor other;
             other.applyFactoryPreset(500);
             other.storeSlot(1, 5);
             other.shared().ccMap[74].store(98);   // a controller mapped
             ASSERT_FALSE(saveNewBankEntry(other, "Annan").isEmpty());
             ASSERT_TRUE(loadBankEntry(p, "Annan"));
         } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SnurkProcessor p;
        p.applyFactoryPreset(3);
        p.parameters().getParameter("speed")->setValueNotifyingHost(0.31f);
        const auto before = stateOf(p);
        {
            EditHistory::Scope edit(p.edits());
            c.edit(p);
        }
        const auto after = stateOf(p);
        ASSERT_NE(after, before);
        ASSERT_TRUE(p.edits().undo());
        EXPECT_EQ(stateOf(p), before);
        ASSERT_TRUE(p.edits().redo());
        EXPECT_EQ(stateOf(p), after);
    }
}

TEST(Undo, TheHostHearsEveryValueThatComesBackAsAGesture)
{
    SnurkProcessor p;
    {
        EditHistory::Scope edit(p.edits());
        p.randomisePattern(randomAll, 99u);
    }
    {
        EditHistory::Scope edit(p.edits());
        p.applyFactoryPreset(12);
    }
    HostEar ear;
    p.addListener(&ear);
    ASSERT_TRUE(p.edits().undo());   // the preset
    EXPECT_EQ(ear.programChanges, 1) << "the program the host shows follows";
    EXPECT_FALSE(ear.changes.empty());
    for (const auto& [index, n] : ear.changes) {
        EXPECT_EQ(ear.begins[index], 1) << index;
        EXPECT_EQ(ear.ends[index], 1) << index;
    }
    EXPECT_EQ(ear.stateChanges, 0);
    EXPECT_EQ(p.currentPresetIndex.load(), -1);

    // a step that changed the program and a memory slot tells the host both
    {
        EditHistory::Scope edit(p.edits());
        p.applyFactoryPreset(20);
        p.storeSlot(2, 5);
    }
    ear = {};
    ASSERT_TRUE(p.edits().undo());
    EXPECT_EQ(ear.programChanges, 1);
    EXPECT_EQ(ear.stateChanges, 1);
    p.removeListener(&ear);
}

// What the host does is never recorded, and its restores and programs wipe
// what could be undone; a bank entry the user loads is an edit like others.
TEST(Undo, TheHostsRestoresAndProgramsClearTheHistory)
{
    snurk::test::TempHome home;
    SnurkProcessor p;
    const auto saved = stateOf(p);
    auto edited = [&p] {
        EditHistory::Scope edit(p.edits());
        p.parameters().getParameter("duty")->setValueNotifyingHost(0.9f);
    };

    edited();
    p.parameters().getParameter("speed")->setValueNotifyingHost(0.1f);   // automation, outside any edit
    EXPECT_EQ(p.edits().undoSteps(), 1u);
    p.setStateInformation(saved.getData(), int(saved.getSize()));
    EXPECT_FALSE(p.edits().canUndo());

    edited();
    p.edits().undo();
    ASSERT_TRUE(p.edits().canRedo());
    p.setCurrentProgram(40);
    EXPECT_FALSE(p.edits().canRedo());
    EXPECT_FALSE(p.edits().canUndo());

    edited();
    ASSERT_FALSE(saveNewBankEntry(p, "Mitt").isEmpty());
    {
        EditHistory::Scope edit(p.edits());
        ASSERT_TRUE(loadBankEntry(p, "Mitt"));
    }
    EXPECT_EQ(p.edits().undoSteps(), 1u) << "the load changed nothing, so it is no step; the edit before it stays";
}

// The editor's controls write through change gestures: each gesture on the
// message thread is one edit, whatever else writes parameters is not.
TEST(Undo, GesturesOnTheMessageThreadAreEditsAndNothingElseIs)
{
    SnurkProcessor p;
    auto* speed = p.parameters().getParameter("speed");
    auto* duty = p.parameters().getParameter("duty");
    auto drag = [](juce::RangedAudioParameter* param, std::initializer_list<float> values) {
        param->beginChangeGesture();
        for (float v : values)
            param->setValueNotifyingHost(v);
        param->endChangeGesture();
    };

    drag(speed, { 0.2f, 0.3f, 0.4f });
    EXPECT_EQ(p.edits().undoSteps(), 1u) << "one drag, one step";

    // overlapping gestures make one edit
    speed->beginChangeGesture();
    duty->beginChangeGesture();
    speed->setValueNotifyingHost(0.9f);
    speed->endChangeGesture();
    duty->setValueNotifyingHost(0.1f);
    duty->endChangeGesture();
    EXPECT_EQ(p.edits().undoSteps(), 2u);

    // not edits: another thread's gestures, the host's program, learned
    // controllers the timer applies, and undo itself
    std::thread([&] { drag(duty, { 0.7f }); }).join();
    p.shared().ccMap[20].store(98);
    p.shared().ccPending[20].store(64);
    p.applyPendingInput();
    ASSERT_NE(speed->getValue(), 0.9f) << "the learned controller moved SPEED";
    EXPECT_EQ(p.edits().undoSteps(), 2u);

    ASSERT_TRUE(p.edits().undo());
    EXPECT_FLOAT_EQ(duty->getValue(), 0.5f) << "the overlapping edit held DUTY's value from before it";
    EXPECT_EQ(p.edits().undoSteps(), 1u);
    EXPECT_EQ(p.edits().redoSteps(), 1u);
    ASSERT_TRUE(p.edits().undo());
    EXPECT_FLOAT_EQ(speed->getValue(), 0.7f);

    p.setCurrentProgram(8);
    EXPECT_FALSE(p.edits().canUndo());
    EXPECT_FALSE(p.edits().canRedo());
}

// A drag holds exactly the user's part: a learned controller moving the same
// knob meanwhile neither ends the drag's edit nor comes back with it, and
// automation of another parameter during the drag stays when it is undone.
TEST(Undo, ADragIsTheUsersAndNothingElse)
{
    SnurkProcessor p;
    auto* speed = p.parameters().getParameter("speed");
    auto* duty = p.parameters().getParameter("duty");
    const float before = speed->getValue();
    p.shared().ccMap[20].store(98);   // SPEED learned on controller 20

    speed->beginChangeGesture();
    speed->setValueNotifyingHost(0.3f);
    p.shared().ccPending[20].store(64);
    p.applyPendingInput();                                                  // the controller moves it
    std::thread([duty] { duty->setValueNotifyingHost(0.8f); }).join();      // automation
    speed->setValueNotifyingHost(0.9f);
    EXPECT_FALSE(p.edits().canUndo()) << "the drag is still under way";
    speed->endChangeGesture();

    ASSERT_EQ(p.edits().undoSteps(), 1u);
    ASSERT_TRUE(p.edits().undo());
    EXPECT_FLOAT_EQ(speed->getValue(), before);
    EXPECT_FLOAT_EQ(duty->getValue(), 0.8f) << "automation is not taken back";
    ASSERT_TRUE(p.edits().redo());
    EXPECT_FLOAT_EQ(speed->getValue(), 0.9f) << "redo gives where the drag ended";
}

// A window closed in the middle of a drag leaves no gesture open: the drag
// becomes an edit and the next ones are recorded as before. A host restore
// in the middle of one forgets it.
TEST(Undo, AGestureLeftOpenDoesNotStopTheHistory)
{
    SnurkProcessor p;
    auto* speed = p.parameters().getParameter("speed");
    HostEar ear;
    p.addListener(&ear);
    speed->beginChangeGesture();
    speed->setValueNotifyingHost(0.2f);
    p.endOpenGestures();
    EXPECT_EQ(ear.ends[98], 1) << "the host sees the gesture end";
    EXPECT_EQ(p.edits().undoSteps(), 1u);
    p.removeListener(&ear);

    juce::MemoryBlock state;
    p.getStateInformation(state);
    speed->beginChangeGesture();
    speed->setValueNotifyingHost(0.4f);
    p.setStateInformation(state.getData(), int(state.getSize()));
    EXPECT_FALSE(p.edits().canUndo());
    speed->beginChangeGesture();   // the window's next drag of the same knob
    speed->setValueNotifyingHost(0.6f);
    speed->endChangeGesture();
    EXPECT_EQ(p.edits().undoSteps(), 1u);
    ASSERT_TRUE(p.edits().undo());
    EXPECT_FLOAT_EQ(speed->getValue(), 0.2f);
}
