// The MIDI and MEMORY pages' tools: the parameter list, LEARN and CLEAR with
// a controller arriving through the block loop, the status line, the slot
// buttons, and the drag of what was played.

#include "DeepFixture.h"

#include "deep/PageLayouts.h"
#include "processor/ParameterCatalogue.h"

#include <stdexcept>
#include <vector>

using namespace snurk;
using namespace snurk::test;

namespace {

using MidiPage = DeepPanelTest;
using MemoryPage = DeepPanelTest;

// A block's MIDI input holding one controller message at sample 10, well inside the 512-sample
// blocks used here. Channels count from 1.
juce::MidiBuffer controller(int channel, int number, int value)
{
    juce::MidiBuffer b;
    b.addEvent(juce::MidiMessage::controllerEvent(channel, number, value), 10);
    return b;
}

// The MEMORY page's whole status line, compared space by space. status(3, -1) gives "LIVE  3     /
// CC  -1", where -1 means that no controller was learned.
juce::String status(int slot, int cc)
{
    return "LIVE  " + juce::String(slot) + "     /     CC  " + juce::String(cc);
}

TEST_F(MidiPage, ListsEveryParameterByItsHostName)
{
    panel.showPage(deepview::midi);
    auto& list = get<juce::ComboBox>("parameters");
    const auto& parameters = processor.getParameters();
    ASSERT_EQ(list.getNumItems(), kNumParams);
    for (int i = 0; i < list.getNumItems(); ++i) {
        // Item ids are the parameter index plus 1, because a ComboBox uses id 0 for "nothing
        // selected". Index 0 therefore has id 1.
        const int index = list.getItemId(i) - 1;
        // Stops the test before a wrong id is used as an index below.
        ASSERT_TRUE(index >= 0 && index < parameters.size());
        EXPECT_EQ(list.getItemText(i), parameters[index]->getName(80));
        EXPECT_LE(list.getItemText(i).length(), 80);
    }
    EXPECT_EQ(list.getItemText(list.indexOfItemId(deepParam(0) + 1)), "Direction 0");
    EXPECT_EQ(list.getItemText(list.indexOfItemId(deepParam(180) + 1)), "A notes only 180");
    EXPECT_EQ(list.getItemText(list.indexOfItemId(pSpeed + 1)), "SPEED");
    // No parameter is chosen beforehand, which is the state the LEARN test starts from.
    EXPECT_EQ(list.getSelectedId(), 0);
}

// Follows one binding from start to end: LEARN stores the chosen parameter's index in learnTarget,
// the next controller to arrive fills its ccMap entry, and CLEAR sets that entry back to -1. The
// parameter and the slider are read after applyPendingInput has run.
TEST_F(MidiPage, LearnBindsTheNextControllerAndClearUnbindsIt)
{
    panel.showPage(deepview::midi);
    auto& list = get<juce::ComboBox>("parameters");
    auto& maxNote = get<juce::Slider>("sn2_179");
    const int target = deepParam(179);   // "Max note % step", a slider on this page

    click(get<juce::Button>("learn"));   // nothing chosen: nothing is learned
    EXPECT_EQ(processor.shared().learnTarget.load(), -1);

    list.setSelectedId(target + 1, juce::sendNotificationSync);
    click(get<juce::Button>("learn"));
    EXPECT_EQ(processor.shared().learnTarget.load(), target);
    // The label shows the new state after a tick, so one comes before each reading.
    panel.tick();
    EXPECT_EQ(get<juce::Label>("status").getText(), juce::String::fromUTF8("Lär in Max note % step 179: rör en kontroll…"));

    // The message that makes the binding also sets the value: 127, the top of the controller's
    // range, gives 100.
    host.runBlock(512, controller(5, 20, 127));
    processor.applyPendingInput();
    EXPECT_EQ(processor.shared().ccMap[20].load(), target);
    EXPECT_EQ(host.get("sn2_179"), 100.0f);
    EXPECT_EQ(maxNote.getValue(), 100.0);
    panel.tick();
    EXPECT_EQ(get<juce::Label>("status").getText(), juce::String::fromUTF8("Senast inlärd: CC 20 → Max note % step 179"));

    // Learned on channel 5 and now sent on channel 1: the map is indexed by controller number
    // alone.
    host.runBlock(512, controller(1, 20, 0));   // any channel drives it
    processor.applyPendingInput();
    EXPECT_EQ(maxNote.getValue(), 0.0);

    // CLEAR with another parameter chosen removes nothing
    list.setSelectedId(pSpeed + 1, juce::sendNotificationSync);
    click(get<juce::Button>("clear"));
    EXPECT_EQ(processor.shared().ccMap[20].load(), target);

    list.setSelectedId(target + 1, juce::sendNotificationSync);
    // Armed again while CC 20 is still bound, so that a single CLEAR has both a learn and a
    // binding to undo.
    click(get<juce::Button>("learn"));
    click(get<juce::Button>("clear"));   // also disarms the learn
    EXPECT_EQ(processor.shared().learnTarget.load(), -1);
    EXPECT_EQ(processor.shared().ccMap[20].load(), -1);
    // Were CC 20 still bound, 64 would move the slider to about the middle; staying at 0 shows
    // that it is not.
    host.runBlock(512, controller(1, 20, 64));
    processor.applyPendingInput();
    EXPECT_EQ(maxNote.getValue(), 0.0);
    // Goes through the whole map, since a learn that was still armed would have bound the last
    // message again.
    for (const auto& entry : processor.shared().ccMap)
        EXPECT_EQ(entry.load(), -1);
}

// The texts of the MIDI page's status line, in one language.
struct LearnTexts {
    bool english;
    const char* nothing;
    const char* learning;   // SPEED
    const char* learned;    // CC 74, SPEED
    const char* counted;    // two controllers
};

// One full round of the test per entry, Swedish first. The texts hold characters outside ASCII, so
// they are read with fromUTF8.
const LearnTexts kLearnTexts[] = {
    { false, "Ingen kontroll inlärd: välj en parameter, tryck LÄR, rör en kontroll", "Lär in SPEED: rör en kontroll…",
      "Senast inlärd: CC 74 → SPEED", "Inlärda kontroller: 2" },
    { true, "No controller learned: choose a parameter, press LEARN, move a controller",
      "Learning SPEED: move a controller…", "Last learned: CC 74 → SPEED", "Controllers learned: 2" },
};

TEST_F(MidiPage, LearnIsLitWhileArmedAndTheStatusLineSaysWhatHappens)
{
    auto& shared = processor.shared();
    for (const auto& texts : kLearnTexts) {
        SCOPED_TRACE(texts.english ? "English" : "Swedish");
        // Both rounds share one processor, and the first leaves entries 9 and 10 bound, which
        // would spoil the "nothing learned" text of the second.
        for (auto& entry : shared.ccMap)
            entry.store(-1);
        shared.lastLearnedCc.store(-1);
        useLanguage(texts.english);
        panel.showPage(deepview::midi);
        // Fetched after showPage, so that the reference belongs to the page as it is now shown, in
        // this round's language.
        auto& learn = get<juce::Button>("learn");
        const auto statusLine = [&] {
            panel.tick();
            return get<juce::Label>("status").getText();
        };
        EXPECT_EQ(statusLine(), juce::String::fromUTF8(texts.nothing));
        EXPECT_FALSE(learn.getToggleState());

        get<juce::ComboBox>("parameters").setSelectedId(pSpeed + 1, juce::sendNotificationSync);
        click(learn);
        EXPECT_TRUE(learn.getToggleState());   // lit at once
        EXPECT_EQ(statusLine(), juce::String::fromUTF8(texts.learning));
        host.runBlock(512);                     // no controller yet: still armed
        EXPECT_EQ(statusLine(), juce::String::fromUTF8(texts.learning));
        EXPECT_TRUE(learn.getToggleState());

        host.runBlock(512, controller(3, 74, 100));
        EXPECT_EQ(statusLine(), juce::String::fromUTF8(texts.learned));
        EXPECT_FALSE(learn.getToggleState());
        EXPECT_EQ(shared.ccMap[74].load(), pSpeed);

        click(learn);   // pressed again while armed: disarmed
        EXPECT_TRUE(learn.getToggleState());
        // The click before armed the learn and this one disarms it. The binding of CC 74 is
        // untouched, so the line goes back to the last learned text.
        click(learn);
        EXPECT_FALSE(learn.getToggleState());
        EXPECT_EQ(shared.learnTarget.load(), -1);
        EXPECT_EQ(statusLine(), juce::String::fromUTF8(texts.learned));

        // Armed first, so that CLEAR has a lit button to put out as well as a binding to remove.
        click(learn);
        click(get<juce::Button>("clear"));   // unlit, and SPEED's controller gone
        EXPECT_FALSE(learn.getToggleState());
        EXPECT_EQ(shared.ccMap[74].load(), -1);
        EXPECT_EQ(statusLine(), juce::String::fromUTF8(texts.nothing));

        // Written straight into the map, these entries were not learned by a controller move, so
        // the line gives their number instead of a last learned one: entries 9 and 10 make 2.
        shared.ccMap[9].store(pSpeed);   // as a loaded state brings them
        shared.ccMap[10].store(deepParam(0));
        EXPECT_EQ(statusLine(), juce::String::fromUTF8(texts.counted));
    }
}

TEST_F(MidiPage, TheChosenParameterAndTheLitLearnSurviveALanguageSwitch)
{
    panel.showPage(deepview::midi);
    get<juce::ComboBox>("parameters").setSelectedId(deepParam(179) + 1, juce::sendNotificationSync);
    click(get<juce::Button>("learn"));
    // The fixture starts in Swedish, so taking English first makes both passes a real switch.
    for (const bool english : { true, false }) {
        useLanguage(english);
        panel.applyLanguage();
        EXPECT_EQ(get<juce::Button>("learn").getButtonText(), english ? "LEARN" : juce::String::fromUTF8("LÄR"));
        EXPECT_EQ(get<juce::ComboBox>("parameters").getSelectedId(), deepParam(179) + 1);
        EXPECT_TRUE(get<juce::Button>("learn").getToggleState());
    }
    // STEPS has no parameter list, so the choice must outlast the list and be given back to it
    // when MIDI is shown again.
    panel.showPage(deepview::steps);
    panel.showPage(deepview::midi);
    EXPECT_EQ(get<juce::ComboBox>("parameters").getSelectedId(), deepParam(179) + 1);
}

// The text a slider's value box shows.
juce::Label& valueBox(juce::Slider& slider)
{
    // A slider keeps its value box as a child Label. The first one found is taken, and a slider
    // without one throws, so callers have no null to handle.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return *label;
    throw std::runtime_error("a slider without a value box");
}

TEST_F(MidiPage, ChannelZeroAndExtraCcMinusOneReadAsWhatTheyMean)
{
    struct Case {
        int page;
        int row;
        int value;
        const char* swedish;
        const char* english;
    };
    // In the channel rows 0 reads as a word, in the extra controller rows -1 does. Rows 123 and
    // 130 check that 0 stays a plain number where it has no such meaning.
    const Case cases[] = {
        { deepview::midi, 118, 0, "Som panel", "As panel" },     // output A: the panel's CHANNEL
        { deepview::midi, 121, 0, "Som panel", "As panel" },
        { deepview::midi, 119, 5, "5", "5" },
        { deepview::midi, 122, -1, "Av", "Off" },               // no extra controller
        { deepview::midi, 125, -1, "Av", "Off" },
        { deepview::midi, 123, 0, "0", "0" },
        { deepview::midi, 124, 74, "74", "74" },
        { deepview::steps, 82, 0, "Som utgång", "As output" },  // a step: its output's channel
        { deepview::steps, 93, 16, "16", "16" },
        { deepview::midi, 130, 0, "0", "0" },                   // NRPN 0 is a number
    };
    for (const auto& c : cases) {
        const auto id = "sn2_" + juce::String(c.row);
        SCOPED_TRACE(id.toStdString() + " = " + std::to_string(c.value));
        host.set(id.toRawUTF8(), float(c.value));
        for (const bool english : { false, true }) {
            // The language comes before showPage, because a page takes up its texts when it is
            // shown.
            useLanguage(english);
            panel.showPage(c.page);
            EXPECT_EQ(valueBox(get<juce::Slider>(id)).getText(), juce::String::fromUTF8(english ? c.english : c.swedish));
        }
    }

    // the words typed into the value box, in either language and case, set the value
    struct Typed {
        int row;
        const char* text;
        float value;
    };
    // The loop above ends in English, so the Swedish words here are typed into a page that shows
    // English.
    const Typed typed[] = { { 118, "som panel", 0 }, { 118, "AS PANEL", 0 }, { 118, "7", 7 },
                            { 122, "off", -1 },      { 122, "Av", -1 },      { 122, "64", 64 } };
    panel.showPage(deepview::midi);
    for (const auto& t : typed) {
        SCOPED_TRACE(t.text);
        const auto id = "sn2_" + juce::String(t.row);
        // No case expects 3, so a text that the box ignored fails the check instead of passing on
        // an old value.
        host.set(id.toRawUTF8(), 3.0f);
        // The synchronous notification hands the text to the slider at once, as a finished edit
        // does, so no messages need delivering before the check.
        valueBox(get<juce::Slider>(id)).setText(juce::String::fromUTF8(t.text), juce::sendNotificationSync);
        EXPECT_EQ(host.get(id.toRawUTF8()), t.value);
    }
}

TEST_F(MemoryPage, SlotButtonsStoreAndRecallAndTheStatusShowsTheLiveSlot)
{
    panel.showPage(deepview::memory);
    EXPECT_EQ(get<juce::Label>("status").getText(), status(0, -1));

    host.set("reset", 9.0f);   // the RESET cable at step 9: an 8-step loop
    host.set("a1", 0.25f);
    // Slot buttons count from A = 0, so store2 is slot C and fills memorySlots[2].
    click(get<juce::Button>("store2"));
    SlotValues stored {};
    int length = 0;
    ASSERT_TRUE(processor.shared().memorySlots[2].read(stored, length));
    EXPECT_EQ(length, 8);
    EXPECT_FLOAT_EQ(stored[slotValA], 0.25f);

    // Both values are moved away from what was stored, so only the recall can bring them back. The
    // stored length of 8 has to return as RESET at 9.
    host.set("a1", 0.9f);
    host.set("reset", 0.0f);
    click(get<juce::Button>("recall2"));
    EXPECT_FLOAT_EQ(host.get("a1"), 0.25f);
    EXPECT_EQ(host.get("reset"), 9.0f);

    // The Memory list begins with the panel at value 0, so C is value 3 with item id 4, although
    // its button is number 2. The status line then shows 3 after a block and a tick.
    get<juce::ComboBox>("sn2_26").setSelectedId(4, juce::sendNotificationSync);   // Memory = C
    host.runBlock(512);
    panel.tick();
    EXPECT_EQ(get<juce::Label>("status").getText(), status(3, -1));
}

// A window the host hid gets no ticks: when it shows again, its first frame
// (painted before any tick) has the status line as it is now.
TEST_F(MemoryPage, TheStatusLineIsUpToDateInAPaintBeforeAnyTick)
{
    panel.showPage(deepview::memory);
    panel.tick();
    // Changed after the last tick, so the label's text is now out of date and the paint itself has
    // to renew it.
    processor.shared().publishedSlot.store(5);
    processor.shared().lastLearnedCc.store(74);
    // The picture is not used; the call is here for the painting it causes.
    render();
    EXPECT_EQ(get<juce::Label>("status").getText(), status(5, 74));
}

// A press on the drag button at (100, 20), then moves to `to`.
void press(DeepPanel::Drag& drag, std::initializer_list<juce::Point<float>> moves)
{
    const juce::Point<float> down(100.0f, 20.0f);
    const auto now = juce::Time::getCurrentTime();
    // Each event carries the same press position and time, so the distance is measured from the
    // press and not from the move before. The last argument marks an event away from the press
    // point as a drag.
    auto event = [&](juce::Point<float> at) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                juce::MouseInputSource::defaultTiltY, &drag, &drag, now, down, now, 1, at != down);
    };
    drag.mouseDown(event(down));
    for (const auto to : moves)
        drag.mouseDrag(event(to));
    // Called through juce::Component, where mouseUp is public. The button is released at the last
    // move, or at the press point if there were none.
    static_cast<juce::Component&>(drag).mouseUp(event(moves.size() > 0 ? *(moves.end() - 1) : down));
}

TEST_F(MidiPage, DragWritesOneClipPerPressOnceItMovesMoreThanFivePixels)
{
    std::vector<juce::File> dragged;
    // The panel hands each file it would drag to this function, which records it for the checks
    // below.
    panel.setFileDrag([&](const juce::File& f) { dragged.push_back(f); });
    panel.showPage(deepview::midi);
    auto& drag = get<DeepPanel::Drag>("drag");
    const auto temporary = juce::File::getSpecialLocation(juce::File::tempDirectory);
    // Makes sure TMPDIR took effect; otherwise the clips would land outside the test's own folder
    // and the counts could include files of others.
    ASSERT_TRUE(temporary.isAChildOf(juce::File(juce::String(home.path))));
    const auto clips = [&] { return temporary.findChildFiles(juce::File::findFiles, false, "*.mid").size(); };

    // Ten pixels are far enough for a drag, so the lack of played notes is what stops this one.
    press(drag, { { 110.0f, 20.0f } });   // nothing was played yet: no file, no drag
    EXPECT_TRUE(dragged.empty());
    EXPECT_EQ(clips(), 0);

    host.playHead.playing = true;
    host.run(48000, 512);
    // Without captured output the next press would prove nothing about distance.
    ASSERT_FALSE(host.captured.empty());

    // distances as the mouse reports them, rounded to whole pixels
    press(drag, { { 105.0f, 20.0f }, { 103.0f, 24.0f }, { 100.0f, 25.4f }, { 95.0f, 20.0f } });
    // The moves lie 5, 5, 5.4 and 5 pixels from the press (3 across and 4 down make 5), and 5.4
    // rounds to 5, so none is more than 5.
    EXPECT_TRUE(dragged.empty());
    EXPECT_EQ(clips(), 0);

    // The first move is about 3 pixels away and starts nothing, the second is 6 and starts the
    // drag. The two farther ones must not write another clip.
    press(drag, { { 103.0f, 21.0f }, { 106.0f, 20.0f }, { 130.0f, 20.0f }, { 300.0f, 90.0f } });
    ASSERT_EQ(dragged.size(), 1u);
    EXPECT_EQ(dragged[0], temporary.getChildFile("SNURK.mid"));
    EXPECT_EQ(clips(), 1);
    juce::FileInputStream in(dragged[0]);
    juce::MidiFile clip;
    ASSERT_TRUE(clip.readFrom(in));
    // Also guards getTrack(0) below, which is dereferenced without a check.
    ASSERT_EQ(clip.getNumTracks(), 1);
    int notes = 0;
    // isNoteOn leaves out note-ons with velocity 0, which count as note-offs, so the total is of
    // notes that sound.
    for (const auto* e : *clip.getTrack(0))
        notes += e->message.isNoteOn() ? 1 : 0;
    EXPECT_GT(notes, 0);

    // 5.6 rounds to 6, just over the limit, where 5.4 above stayed under it.
    press(drag, { { 100.0f, 25.6f } });   // a new press drags again
    ASSERT_EQ(dragged.size(), 2u);
    // The first clip still exists, so the second gets a name of its own and both files remain.
    EXPECT_EQ(dragged[1], temporary.getChildFile("SNURK (2).mid"));
    EXPECT_EQ(clips(), 2);
}

} // namespace
