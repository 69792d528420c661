// The look of the controls: lit and hovered buttons, and the knob's own
// behaviour (its default on a double-click or Alt-click, its text area).

#include "EditorFixture.h"

#include "editor/Knob.h"
#include "editor/Palette.h"
#include "editor/StagLnF.h"

namespace {

using snurk::test::pixel;
using snurk::test::sameColour;

const juce::Colour kAmber(0xffefba68), kBrass(0xffa99471), kButton(0xff373730), kBlack(0xff000000);

TEST(Look, ButtonsLightAmberAndHoveringRimsThemInAmber)
{
    struct Case {
        const char* what;
        bool on, hover;
        // Expected colours at the centre and at the top edge. For the hovered rim, 0x99 / 255 is
        // 0.6: the red of the hovered fill, about 66, is halved over black to 33 and then taken
        // six tenths of the way to amber's 239, which gives about 157.
        juce::Colour fill, rim;
    } cases[] = {
        { "off", false, false, kButton, kBrass },
        // the rim at alpha 0x99 over the edge, half covered by the hovered fill
        { "off, hovered", false, true, kButton.brighter(0.06f),
          kBlack.interpolatedWith(kButton.brighter(0.06f), 0.5f).interpolatedWith(kAmber, 0x99 / 255.0f) },
        { "on", true, false, kAmber, kAmber },
        { "on, hovered", true, true, kAmber.brighter(0.06f), kAmber.brighter(0.06f) },
    };
    StagLnF look;
    for (const auto& c : cases) {
        juce::TextButton button;
        button.setLookAndFeel(&look);
        button.setSize(60, 24);
        button.setToggleState(c.on, juce::dontSendNotification);
        juce::Image image(juce::Image::ARGB, 60, 24, true);
        {
            // The inner scope ends the Graphics before any pixel is read, so nothing it has yet to
            // draw is missing from the image.
            juce::Graphics g(image);
            // The hovered rim is translucent, so its expected colour holds only over this black.
            g.fillAll(kBlack);
            // The colour for an unlit button is passed in each case, so an amber fill has to come
            // from the look's own reading of the toggle state. Hover is an argument here, so no
            // mouse is needed.
            look.drawButtonBackground(g, button, button.findColour(juce::TextButton::buttonColourId), c.hover,
                                      false);
        }
        // Only the background was drawn, so no letter can cover the centre pixel.
        EXPECT_TRUE(sameColour(pixel(image, 30, 12), c.fill)) << c.what;
        EXPECT_TRUE(sameColour(pixel(image, 30, 0), c.rim)) << c.what;
        // an on button's text is dark on the amber
        EXPECT_EQ(button.findColour(c.on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId),
                  juce::Colour(c.on ? 0xff201f1b : 0xfff8eed2)) << c.what;
        // The button only borrows the look, and JUCE expects no component to be using one when it
        // is destroyed.
        button.setLookAndFeel(nullptr);
    }
}

// An event at the middle of the target, pressed and released at the same point and not dragged, to
// be handed straight to the slider's own handlers.
juce::MouseEvent click(juce::Component& target, juce::ModifierKeys mods, int clicks)
{
    const auto at = target.getLocalBounds().getCentre().toFloat();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &target, &target, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), clicks, false };
}

TEST(Look, AKnobReturnsToItsParameterDefault)
{
    snurk::test::HostFixture host;
    Knob knob;
    auto& slider = knob.getSlider();
    EXPECT_FALSE(slider.isDoubleClickReturnEnabled());   // nothing to return to yet

    knob.attach(host.processor().parameters(), "c4", "");   // row C defaults to 0.7
    // Leaves the slider 72 by 56, as 26 pixels go to the texts; the clicks below aim at its
    // centre.
    knob.setSize(72, 82);
    EXPECT_EQ(slider.getTitle(), "C 4");

    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    // Moves the knob off its default first, or a return to 0.7 would prove nothing. The
    // synchronous notification lets the parameter follow before the next line.
    slider.setValue(0.2, juce::sendNotificationSync);
    slider.mouseDoubleClick(click(slider, left, 2));
    EXPECT_FLOAT_EQ(float(slider.getValue()), 0.7f);
    EXPECT_FLOAT_EQ(host.get("c4"), 0.7f);

    slider.setValue(0.2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(host.get("c4"), 0.2f);
    const auto altClick = click(slider, left.withFlags(juce::ModifierKeys::altModifier), 1);
    // The press and its release go together, so the slider is not left in the middle of a drag.
    slider.mouseDown(altClick);
    slider.mouseUp(altClick);
    EXPECT_FLOAT_EQ(float(slider.getValue()), 0.7f);
    EXPECT_FLOAT_EQ(host.get("c4"), 0.7f);

    // a missing parameter binds nothing
    Knob unbound;
    unbound.attach(host.processor().parameters(), "nope", "X");
    EXPECT_FALSE(unbound.getSlider().isDoubleClickReturnEnabled());
}

TEST(Look, TheKnobKeepsTwentySixPixelsForItsTexts)
{
    // The slider gets the height less 26: 60 gives 34 and 82 gives 56. At 20 the difference would
    // be negative, and the slider's height stops at 0.
    for (const auto& [height, sliderHeight] : { std::pair { 60, 34 }, { 20, 0 }, { 82, 56 } }) {
        Knob knob;
        knob.setSize(64, height);
        EXPECT_EQ(knob.getSlider().getBounds(), juce::Rectangle<int>(0, 0, 64, sliderHeight)) << height;
    }
}

} // namespace
