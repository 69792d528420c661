// The edit history over a stand-in instrument: what makes a step, nesting,
// the redo branch, the limit and clearing.

#include "processor/EditHistory.h"

#include <gtest/gtest.h>

using namespace snurk;

namespace {

// An instrument that is nothing but its picture, with its history; `set` is
// an edit's write (the history hears of it), the picture's values may also
// change behind the history's back, as host automation does.
struct Picture final : EditTarget {
    InstrumentPicture now;
    EditHistory history { *this };
    int restores = 0;
    void set(int index, float value)
    {
        now.values[size_t(index)] = value;
        history.wrote(index);
    }
    void capture(InstrumentPicture& p) override { p = now; }
    void restore(const EditStep& step, bool before) override
    {
        ++restores;
        for (const auto& v : step.values)
            now.values[size_t(v.index)] = before ? v.before : v.after;
        for (const auto& s : step.slots) {
            now.slots[size_t(s.slot)] = before ? s.before : s.after;
            now.lengths[size_t(s.slot)] = before ? s.lengthBefore : s.lengthAfter;
        }
        if (step.presetChanged)
            now.presetIndex = before ? step.presetBefore : step.presetAfter;
        for (const auto& c : step.controllers)
            now.ccMap[size_t(c.cc)] = before ? c.before : c.after;
    }
};

bool samePicture(const InstrumentPicture& a, const InstrumentPicture& b)
{
    return a.values == b.values && a.presetIndex == b.presetIndex && a.lengths == b.lengths && a.slots == b.slots
           && a.ccMap == b.ccMap;
}

} // namespace

TEST(EditHistory, AnEditIsEverythingBetweenItsBeginAndEnd)
{
    Picture instrument;
    auto& history = instrument.history;
    const InstrumentPicture start = instrument.now;
    {
        EditHistory::Scope edit(history);
        instrument.set(3, 0.25f);
        {
            EditHistory::Scope inner(history);   // a preset applied inside a gesture
            instrument.now.presetIndex = 12;
            instrument.set(300, 1.0f);
        }
        EXPECT_FALSE(history.canUndo()) << "the inner end closes nothing";
        instrument.now.slots[2][5] = 0.5f;
        instrument.now.lengths[2] = 4;
        instrument.now.ccMap[7] = 98;
    }
    ASSERT_EQ(history.undoSteps(), 1u);
    const InstrumentPicture edited = instrument.now;

    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(samePicture(instrument.now, start));
    EXPECT_FALSE(history.undo()) << "nothing left";
    ASSERT_TRUE(history.redo());
    EXPECT_TRUE(samePicture(instrument.now, edited));
    EXPECT_FALSE(history.redo());
    EXPECT_EQ(instrument.restores, 2);
}

TEST(EditHistory, EditsThatChangeNothingLeaveNoStep)
{
    Picture instrument;
    auto& history = instrument.history;
    {
        EditHistory::Scope edit(history);
        instrument.set(0, 0.9f);
        instrument.set(0, 0.0f);   // dragged and brought back
        instrument.now.slots[1][0] = 0.3f; // an empty slot's values do not count
    }
    history.end();   // an end without a begin is ignored
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.generation(), 0u);
}

TEST(EditHistory, ANewEditDropsWhatWasUndone)
{
    Picture instrument;
    auto& history = instrument.history;
    for (float v : { 0.1f, 0.2f, 0.3f }) {
        EditHistory::Scope edit(history);
        instrument.set(5, v);
    }
    ASSERT_TRUE(history.undo());
    ASSERT_TRUE(history.undo());
    EXPECT_FLOAT_EQ(instrument.now.values[5], 0.1f);
    EXPECT_EQ(history.redoSteps(), 2u);
    {
        EditHistory::Scope edit(history);
        instrument.set(6, 0.7f);
    }
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoSteps(), 2u);
}

TEST(EditHistory, KeepsTheNewestHundredSteps)
{
    Picture instrument;
    auto& history = instrument.history;
    for (int i = 1; i <= 130; ++i) {
        EditHistory::Scope edit(history);
        instrument.set(0, float(i) / 1000.0f);
    }
    EXPECT_EQ(history.undoSteps(), EditHistory::kMaxSteps);
    while (history.undo()) {
    }
    EXPECT_FLOAT_EQ(instrument.now.values[0], 30.0f / 1000.0f) << "the oldest 30 are gone";
}

TEST(EditHistory, ClearingForgetsEverythingAndTheEditUnderWay)
{
    Picture instrument;
    auto& history = instrument.history;
    {
        EditHistory::Scope edit(history);
        instrument.set(1, 0.5f);
    }
    history.undo();
    const auto before = history.generation();
    {
        EditHistory::Scope edit(history);
        instrument.set(2, 0.5f);
        EXPECT_FALSE(history.undo()) << "no undo inside an edit";
        history.clear();   // a host restore while the user drags
        instrument.set(2, 0.6f);
    }
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_NE(history.generation(), before);
    {
        EditHistory::Scope edit(history);
        instrument.set(2, 0.7f);
    }
    EXPECT_EQ(history.undoSteps(), 1u) << "the next edit records again";
}

// A step takes back what its edit did and nothing else: a value the host
// automated during the edit, and a controller learned after it, stay.
TEST(EditHistory, UndoTakesBackOnlyWhatTheEditDid)
{
    Picture instrument;
    auto& history = instrument.history;
    instrument.now.ccMap.fill(-1);
    {
        EditHistory::Scope edit(history);
        instrument.set(98, 0.9f);
        instrument.now.values[104] = 0.3f;   // automation meanwhile
        instrument.now.ccMap[3] = 98;        // the edit maps a controller
    }
    instrument.now.ccMap[21] = 104;          // learned later
    ASSERT_TRUE(history.undo());
    EXPECT_FLOAT_EQ(instrument.now.values[98], 0.0f);
    EXPECT_FLOAT_EQ(instrument.now.values[104], 0.3f);
    EXPECT_EQ(instrument.now.ccMap[3], -1);
    EXPECT_EQ(instrument.now.ccMap[21], 104);
}

// A control's gesture changes parameters only: a controller learned, a slot
// or a preset changed meanwhile by something else is not taken back with
// it. An operation inside the gesture widens it to everything.
TEST(EditHistory, AGestureHoldsItsParametersAndAnOperationEverything)
{
    for (const bool operationInside : { false, true }) {
        SCOPED_TRACE(operationInside ? "an operation inside" : "the gesture alone");
        Picture instrument;
        auto& history = instrument.history;
        instrument.now.ccMap.fill(-1);
        history.begin(EditHistory::Reach::parameters);
        instrument.set(40, 0.7f);
        instrument.now.ccMap[74] = 98;   // learned on the audio thread meanwhile
        instrument.now.presetIndex = 5;
        instrument.now.lengths[1] = 3;
        if (operationInside) {
            EditHistory::Scope operation(history);
            instrument.set(41, 0.2f);
        }
        history.end();
        ASSERT_TRUE(history.undo());
        EXPECT_FLOAT_EQ(instrument.now.values[40], 0.0f);
        EXPECT_FLOAT_EQ(instrument.now.values[41], 0.0f);
        EXPECT_EQ(instrument.now.ccMap[74], operationInside ? -1 : 98);
        EXPECT_EQ(instrument.now.presetIndex, operationInside ? -1 : 5);
        EXPECT_EQ(instrument.now.lengths[1], operationInside ? 0 : 3);
    }
}
