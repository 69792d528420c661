// What one tick of the deep view repaints: the panel sits on a headless
// window that records every area it invalidates. A tick repaints what the
// page shows of the processor when that changed, and nothing else.

#include "DeepFixture.h"

#include "editor/EditorFixture.h"

#include "deep/PageLayouts.h"
#include "presets/Bank.h"
#include "processor/ParameterCatalogue.h"

using namespace snurk;
using namespace snurk::test;

namespace {

class WatchedPanel final : public DeepPanel {
public:
    explicit WatchedPanel(SnurkProcessor& p) : DeepPanel(p)
    {
        setBounds(0, 0, 1290, 730);
        setVisible(true);
        addToDesktop(0);
    }

    // One tick; what it invalidated.
    juce::RectangleList<int> tickAndSee()
    {
        peer->repaints.clear();
        tick();
        juce::RectangleList<int> areas;
        for (const auto& a : peer->repaints)
            areas.add(a);
        return areas;
    }

    juce::Rectangle<int> boundsOf(const juce::String& id) { return findChildWithID(id)->getBounds(); }

    HeadlessPeer* peer = nullptr;

protected:
    juce::ComponentPeer* createNewPeer(int, void*) override { return peer = new HeadlessPeer(*this); }
};

class TickRepaint : public DeepPanelTest {
protected:
    // Every area asked for lies in one of `ids`' components, and each of them was asked for.
    testing::AssertionResult repaintsOnly(const juce::RectangleList<int>& asked, std::initializer_list<const char*> ids)
    {
        juce::RectangleList<int> allowed;
        for (const auto* id : ids)
            allowed.add(watched.boundsOf(id));
        for (const auto& a : asked)
            if (!allowed.containsRectangle(a))
                return testing::AssertionFailure() << "repaints " << a.toString() << ", which did not change";
        for (const auto* id : ids)
            if (!asked.intersects(watched.boundsOf(id)))
                return testing::AssertionFailure() << id << " is not repainted";
        return testing::AssertionSuccess();
    }

    WatchedPanel watched { processor };
};

juce::MidiBuffer controller(int number)
{
    juce::MidiBuffer b;
    b.addEvent(juce::MidiMessage::controllerEvent(1, number, 64), 0);
    return b;
}

TEST_F(TickRepaint, TheMidiPageRepaintsLearnAndTheStatusLineWhenTheyChange)
{
    watched.showPage(deepview::midi);
    watched.tickAndSee();
    EXPECT_TRUE(watched.tickAndSee().isEmpty()) << "nothing changed";

    dynamic_cast<juce::ComboBox*>(watched.findChildWithID("parameters"))->setSelectedId(pSpeed + 1, juce::sendNotificationSync);
    click(*dynamic_cast<juce::Button*>(watched.findChildWithID("learn")));
    EXPECT_TRUE(watched.tickAndSee().isEmpty()) << "lit and written by the click itself";
    host.runBlock(512);
    EXPECT_TRUE(watched.tickAndSee().isEmpty()) << "still armed";

    host.runBlock(512, controller(74));
    EXPECT_TRUE(repaintsOnly(watched.tickAndSee(), { "learn", "status" }));
    EXPECT_TRUE(watched.tickAndSee().isEmpty());

    host.runBlock(512, controller(75));   // not learned: nothing to show
    EXPECT_TRUE(watched.tickAndSee().isEmpty());
}

TEST_F(TickRepaint, TheBankPageRepaintsTheListAndTheFavouriteWhenThePresetChanges)
{
    processor.applyFactoryPreset(4);
    watched.showPage(deepview::bank);
    watched.tickAndSee();
    EXPECT_TRUE(watched.tickAndSee().isEmpty()) << "nothing changed";

    processor.applyFactoryPreset(9);   // elsewhere: the main panel, the host
    EXPECT_TRUE(repaintsOnly(watched.tickAndSee(), { "factoryList" }));
    EXPECT_TRUE(watched.tickAndSee().isEmpty());

    ASSERT_TRUE(bankFolder().createDirectory().wasOk());
    ASSERT_TRUE(bankFolder().getChildFile("favorites.txt").replaceWithText("4"));
    processor.applyFactoryPreset(4);   // a favourite: the button lights
    EXPECT_TRUE(repaintsOnly(watched.tickAndSee(), { "factoryList", "favourite" }));
    EXPECT_TRUE(watched.tickAndSee().isEmpty());
}

} // namespace
