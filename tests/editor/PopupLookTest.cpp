// Pop-up menus and tooltips in the plate's look, the tooltip window there
// only while the mouse is over the plate and the window is shown, and the
// preset box's "INIT" in the colour of a name.

#include "EditorFixture.h"

#include "editor/Palette.h"

#include <functional>

namespace {

using snurk::test::deliverPostedMessages;
using snurk::test::HeadlessFixture;
using snurk::test::pixel;
using snurk::test::pixelsNear;
using snurk::test::sameColour;
using snurk::test::stepJack;

juce::TooltipWindow* tooltipOf(SnurkPanel& panel)
{
    for (auto* child : panel.getChildren())
        if (auto* tip = dynamic_cast<juce::TooltipWindow*>(child))
            return tip;
    return nullptr;
}

int areaOf(const juce::Image& image) { return image.getWidth() * image.getHeight(); }

TEST(PopupLook, MenusAreInThePanelsColours)
{
    const snurk::test::InFront front;
    struct Case {
        const char* what;
        std::function<void(HeadlessFixture&)> open, close;
    } cases[] = {
        { "the jack menu", [](HeadlessFixture& f) { f.panel->pressMouse(stepJack(5), true); },
          [](HeadlessFixture& f) {
              juce::PopupMenu::dismissAllActiveMenus();
              f.panel->releaseMouse();
          } },
        { "a combo box's list", [](HeadlessFixture& f) { f.control<juce::ComboBox>("destA").showPopup(); },
          [](HeadlessFixture&) { juce::PopupMenu::dismissAllActiveMenus(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessFixture f;
        c.open(f);
        const auto menu = snurk::test::ShownMenu::find();
        ASSERT_NE(menu.window, nullptr);
        const auto image = menu.window->createComponentSnapshot(menu.window->getLocalBounds());
        const auto all = image.getBounds();
        EXPECT_GT(pixelsNear(image, all, juce::Colour(palette::menuBackground), 2), areaOf(image) / 2);
        EXPECT_GT(pixelsNear(image, all, juce::Colour(palette::menuText), 10), 20) << "the items' text";
        c.close(f);
        deliverPostedMessages();
    }

    // the jack menu's heading
    HeadlessFixture f;
    f.panel->pressMouse(stepJack(5), true);
    const auto menu = snurk::test::ShownMenu::find();
    ASSERT_NE(menu.window, nullptr);
    const auto image = menu.window->createComponentSnapshot(menu.window->getLocalBounds());
    EXPECT_GT(pixelsNear(image, image.getBounds(), juce::Colour(palette::menuHeader), 10), 10);
    juce::PopupMenu::dismissAllActiveMenus();
    f.panel->releaseMouse();
    deliverPostedMessages();
}

// The mouse comes over a control and stays: its tooltip shows after the
// delay, a box of the plate's sections with cream text in a brass rim. The
// tooltip window is there while the mouse is over the plate and the window
// shown, and not otherwise.
TEST(PopupLook, TooltipsShowAfterTheirDelayInThePanelsColours)
{
    const snurk::test::InFront front;
    HeadlessFixture f;
    auto& panel = *f.panel;
    EXPECT_EQ(tooltipOf(panel), nullptr) << "no tooltip window before the mouse comes";

    auto* synk = panel.findControl("synk");
    const auto over = synk->getBounds().toFloat().getCentre() + juce::Point<float>(3.0f, 2.0f);
    panel.hover(over);
    auto* tip = tooltipOf(panel);
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->isVisible());
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (!tip->isVisible() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    ASSERT_TRUE(tip->isVisible()) << "the tooltip shows while the mouse stays";

    // the tip of the control under the mouse, laid out as the look measures it
    const auto text = dynamic_cast<juce::TooltipClient*>(synk)->getTooltip();
    const auto measured = tip->getLookAndFeel().getTooltipBounds(text, {}, panel.getLocalBounds());
    EXPECT_EQ(tip->getWidth(), measured.getWidth());
    EXPECT_EQ(tip->getHeight(), measured.getHeight());
    const auto image = tip->createComponentSnapshot(tip->getLocalBounds());
    EXPECT_TRUE(sameColour(pixel(image, 0.0f, float(image.getHeight() / 2)), juce::Colour(palette::tooltipOutline)));
    EXPECT_TRUE(sameColour(pixel(image, float(image.getWidth() - 1), 0.0f), juce::Colour(palette::tooltipOutline)));
    EXPECT_GT(pixelsNear(image, image.getBounds(), juce::Colour(palette::tooltipBox), 2), areaOf(image) / 2);
    EXPECT_GT(pixelsNear(image, image.getBounds(), juce::Colour(palette::tooltipText), 10), 20);

    // the mouse leaves the plate: the next tick lets the window go
    panel.hover({ -20.0f, -20.0f });
    panel.timerCallback();
    EXPECT_EQ(tooltipOf(panel), nullptr);

    // it comes back, and the host hides the window
    panel.hover(over);
    ASSERT_NE(tooltipOf(panel), nullptr);
    panel.peer->minimised = true;
    panel.windowShownOrHidden();
    panel.timerCallback();
    EXPECT_EQ(tooltipOf(panel), nullptr);
    // shown again, the mouse still where it was: the next tick brings it back
    panel.peer->minimised = false;
    panel.windowShownOrHidden();
    panel.timerCallback();
    EXPECT_NE(tooltipOf(panel), nullptr);
}

TEST(PopupLook, ThePresetBoxShowsInitAsAName)
{
    HeadlessFixture f;
    auto& box = f.control<juce::ComboBox>("presetBox");
    ASSERT_EQ(box.getSelectedId(), 0);
    const auto image = f.render();
    // "INIT" in cream, where a preset's name is written (not dimmed)
    const auto label = box.getBounds().withTrimmedRight(24);
    EXPECT_GT(pixelsNear(image, label, juce::Colour(palette::cream), 3), 8);
    EXPECT_EQ(pixelsNear(image, box.getBounds().withWidth(6), juce::Colour(palette::cream), 3), 0)
        << "it starts where the text of a chosen preset does";
}

} // namespace
