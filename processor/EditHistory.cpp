#include "processor/EditHistory.h"

namespace snurk {

EditStep EditStep::between(const InstrumentPicture& before, const InstrumentPicture& after,
                           const std::array<bool, kNumParams>& wrote, bool parametersOnly)
{
    EditStep step;
    for (int i = 0; i < kNumParams; ++i)
        if (before.values[size_t(i)] != after.values[size_t(i)] && wrote[size_t(i)])
            step.values.push_back({ i, before.values[size_t(i)], after.values[size_t(i)] });
    if (parametersOnly)
        return step;
    for (int s = 0; s < kMemorySlots; ++s) {
        const int lengthBefore = before.lengths[size_t(s)], lengthAfter = after.lengths[size_t(s)];
        // Two empty slots count as the same whatever values they hold: lengths 0 and 0 settle it
        // without a look at the contents, while 5 and 5 still compare them.
        const bool same = lengthBefore == lengthAfter && (lengthBefore == 0 || before.slots[size_t(s)] == after.slots[size_t(s)]);
        if (!same)
            step.slots.push_back({ s, before.slots[size_t(s)], after.slots[size_t(s)], lengthBefore, lengthAfter });
    }
    if (before.presetIndex != after.presetIndex) {
        step.presetChanged = true;
        step.presetBefore = before.presetIndex;
        step.presetAfter = after.presetIndex;
    }
    for (int c = 0; c < int(before.ccMap.size()); ++c)
        if (before.ccMap[size_t(c)] != after.ccMap[size_t(c)])
            step.controllers.push_back({ c, before.ccMap[size_t(c)], after.ccMap[size_t(c)] });
    return step;
}

void EditHistory::begin(Reach reach)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Just the outermost begin resets the marks and takes the picture; an inner one doing so would
    // lose what the edit had changed up to then.
    if (depth++ == 0) {
        written.fill(false);
        reachesEverything = false;
        target.capture(opening);
    }
    reachesEverything = reachesEverything || reach == Reach::everything;
}

void EditHistory::wrote(int index)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (depth > 0 && index >= 0 && index < kNumParams)
        written[size_t(index)] = true;
}

void EditHistory::end()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // An end that finds depth 0, as after clear, returns before the decrement, so the depth cannot
    // go negative. At depth 2 it drops to 1 and the outer end records the whole.
    if (depth == 0 || --depth > 0)
        return;
    InstrumentPicture closing;
    target.capture(closing);
    EditStep step = EditStep::between(opening, closing, written, !reachesEverything);
    // An edit that changed nothing leaves the redo steps in place.
    if (step.empty())
        return;
    done.push_back(std::move(step));
    while (done.size() > kMaxSteps)
        done.pop_front();
    // The redo steps started from a state that this new edit has replaced.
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
    EditStep step;
    uint32_t clearsBefore = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // not in the middle of an edit: its picture would take the undo in
        if (depth > 0 || from.empty())
            return false;
        step = std::move(from.back());
        from.pop_back();
        clearsBefore = clears;
    }
    // Written back without the history's lock: the target's writes take the
    // writers' turn, and a writer holding it may come into the history (the
    // editor's gestures inside a bulk write), so the lock is only ever taken
    // after the writers' turn, never before it.
    target.restore(step, before);
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (clears == clearsBefore)   // a host restore meanwhile forgot every step
        to.push_back(std::move(step));
    ++changes;
    return true;
}

void EditHistory::clear()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // the edit under way is dropped: its end then closes nothing
    depth = 0;
    ++clears;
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
