#pragma once
// Undo and redo of the editor's own edits. An edit is whatever happens
// between its begin and its end: one knob gesture, one click, one random
// pattern, one preset applied. Its step holds what it changed, before and
// after: parameter values (normalised), the current factory preset, memory
// slots and the controller map. Host automation, host programs and host
// restores are never inside an edit; a host restore or program clears the
// history. At most 100 steps are kept, the oldest go first.
//
// Message thread, or whichever thread the host restores on: every call takes
// the history's own lock. The audio thread never comes here.

#include "presets/MemorySlots.h"
#include "processor/ParameterCatalogue.h"

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace snurk {

// Everything an edit of the editor can change.
struct InstrumentPicture {
    std::array<float, kNumParams> values {};   // normalised, in host order
    int presetIndex = -1;
    std::array<SlotValues, kMemorySlots> slots {};
    std::array<int, kMemorySlots> lengths {};   // 0: empty (its values do not count)
    std::array<int, 128> ccMap {};
};

// What one edit changed, both ways.
struct EditStep {
    struct Value {
        int index;
        float before, after;
    };
    struct Slot {
        int slot;
        SlotValues before, after;
        int lengthBefore, lengthAfter;
    };
    struct Controller {
        int cc;
        int before, after;   // host index of the parameter it moves, -1 for none
    };
    std::vector<Value> values;
    std::vector<Slot> slots;
    std::vector<Controller> controllers;
    bool presetChanged = false;
    int presetBefore = -1, presetAfter = -1;

    bool empty() const { return values.empty() && slots.empty() && controllers.empty() && !presetChanged; }
    // Everything that differs (only the parameters when `parametersOnly`);
    // of the parameters only those `wrote` marks.
    static EditStep between(const InstrumentPicture& before, const InstrumentPicture& after,
                            const std::array<bool, kNumParams>& wrote, bool parametersOnly);
};

// Where the history reads the instrument and writes a step back.
class EditTarget {
public:
    virtual ~EditTarget() = default;
    virtual void capture(InstrumentPicture& picture) = 0;
    // Sets everything `step` changed to its before (undo) or after (redo) side.
    virtual void restore(const EditStep& step, bool before) = 0;
};

class EditHistory {
public:
    static constexpr size_t kMaxSteps = 100;

    explicit EditHistory(EditTarget& target) : target(target) {}

    // What an edit may change: a control's gesture only parameters (a
    // controller the audio thread learns meanwhile, say, is not its doing);
    // an operation anything of the picture.
    enum class Reach { parameters, everything };
    // An edit begins and ends; edits begun inside another belong to it, and
    // the whole reaches as far as the widest of them.
    void begin(Reach reach = Reach::everything);
    void end();
    // The edit under way wrote this parameter. Of the parameters, a step
    // holds only those its edit wrote: a value the host automated meanwhile
    // is not taken back with it.
    void wrote(int index);

    // Brackets one edit for as long as it lives.
    class Scope {
    public:
        explicit Scope(EditHistory& h) : history(h) { history.begin(); }
        ~Scope() { history.end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        EditHistory& history;
    };

    bool canUndo() const;
    bool canRedo() const;
    // Each returns false when there was nothing to take back or do again.
    bool undo();
    bool redo();
    // Forgets every step (a host restore or a program the host chose); an
    // edit under way is dropped too, and the next begin starts afresh.
    void clear();

    size_t undoSteps() const;
    size_t redoSteps() const;
    // Moves on whenever what can be undone or redone changed.
    uint32_t generation() const;

private:
    bool move(std::deque<EditStep>& from, std::deque<EditStep>& to, bool before);

    EditTarget& target;
    mutable std::recursive_mutex lock;
    std::deque<EditStep> done, undone;
    int depth = 0;
    bool reachesEverything = false;   // of the edit under way
    InstrumentPicture opening;
    std::array<bool, kNumParams> written {};
    uint32_t changes = 0;
    uint32_t clears = 0;   // clear() calls, for an undo or redo under way
};

} // namespace snurk
