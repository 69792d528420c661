#include "processor/EditHistory.h"

namespace snurk {

EditStep EditStep::between(const InstrumentPicture& before, const InstrumentPicture& after)
{
    EditStep step;
    for (int i = 0; i < kNumParams; ++i)
        if (before.values[size_t(i)] != after.values[size_t(i)])
            step.values.push_back({ i, before.values[size_t(i)], after.values[size_t(i)] });
    for (int s = 0; s < kMemorySlots; ++s) {
        const int lengthBefore = before.lengths[size_t(s)], lengthAfter = after.lengths[size_t(s)];
        const bool same = lengthBefore == lengthAfter && (lengthBefore == 0 || before.slots[size_t(s)] == after.slots[size_t(s)]);
        if (!same)
            step.slots.push_back({ s, before.slots[size_t(s)], after.slots[size_t(s)], lengthBefore, lengthAfter });
    }
    if (before.presetIndex != after.presetIndex) {
        step.presetChanged = true;
        step.presetBefore = before.presetIndex;
        step.presetAfter = after.presetIndex;
    }
    if (before.ccMap != after.ccMap) {
        step.ccMapChanged = true;
        step.ccMapBefore = before.ccMap;
        step.ccMapAfter = after.ccMap;
    }
    return step;
}

void EditHistory::begin()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (depth++ == 0) {
        dropped = false;
        target.capture(opening);
    }
}

void EditHistory::end()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (depth == 0 || --depth > 0 || dropped)
        return;
    InstrumentPicture closing;
    target.capture(closing);
    EditStep step = EditStep::between(opening, closing);
    if (step.empty())
        return;
    done.push_back(std::move(step));
    while (done.size() > kMaxSteps)
        done.pop_front();
    undone.clear();
    ++changes;
}

bool EditHistory::canUndo() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return !done.empty();
}

bool EditHistory::canRedo() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return !undone.empty();
}

bool EditHistory::undo() { return move(done, undone, true); }
bool EditHistory::redo() { return move(undone, done, false); }

bool EditHistory::move(std::deque<EditStep>& from, std::deque<EditStep>& to, bool before)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // not in the middle of an edit: its picture would take the undo in
    if (depth > 0 || from.empty())
        return false;
    EditStep step = std::move(from.back());
    from.pop_back();
    target.restore(step, before);
    to.push_back(std::move(step));
    ++changes;
    return true;
}

void EditHistory::clear()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (depth > 0)
        dropped = true;
    if (!done.empty() || !undone.empty())
        ++changes;
    done.clear();
    undone.clear();
}

size_t EditHistory::undoSteps() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return done.size();
}

size_t EditHistory::redoSteps() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return undone.size();
}

uint32_t EditHistory::generation() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return changes;
}

} // namespace snurk
