/*
 * Draws buttons, combo boxes, knobs and tooltips, taking most colours from one table that the
 * constructor loads into the look. The keyboard's focus mark hangs on one shared flag:
 * keyboardUsed() raises it, setFocusShown(false) drops it, and the button and slider drawing ask
 * marksFocus() before adding the mark. Popup menus take a second path: each menu window passes
 * through preparePopupMenuWindow() to MenuFocus, which listens to it until it is deleted and hands
 * the window focus back to where it was before the menu opened.
 */
#include "editor/StagLnF.h"

#include "editor/Drawing.h"
#include "editor/Knob.h"
#include "editor/Palette.h"

#include <algorithm>

namespace {

struct ColourRow {
    int id;
    juce::uint32 argb;
};

// These are defaults for the whole look: a component that sets the same colour id on itself wins
// over its row here.
const ColourRow kColours[] = {
    { juce::ResizableWindow::backgroundColourId, palette::background },
    { juce::TextButton::buttonColourId, palette::control },
    { juce::TextButton::buttonOnColourId, palette::amber },
    { juce::TextButton::textColourOffId, palette::cream },
    { juce::TextButton::textColourOnId, palette::background },
    { juce::ComboBox::backgroundColourId, palette::control },
    { juce::ComboBox::textColourId, palette::cream },
    { juce::ComboBox::outlineColourId, palette::brass },
    { juce::ComboBox::arrowColourId, palette::amber },
    { juce::PopupMenu::backgroundColourId, palette::menuBackground },
    { juce::PopupMenu::textColourId, palette::menuText },
    { juce::PopupMenu::highlightedBackgroundColourId, palette::menuHighlight },
    { juce::PopupMenu::highlightedTextColourId, palette::menuHighlightText },
    { juce::PopupMenu::headerTextColourId, palette::menuHeader },
    { juce::TooltipWindow::backgroundColourId, palette::tooltipBox },
    { juce::TooltipWindow::textColourId, palette::tooltipText },
    { juce::TooltipWindow::outlineColourId, palette::tooltipOutline },
    { juce::Slider::rotarySliderFillColourId, palette::amber },
    { juce::Slider::textBoxTextColourId, palette::cream },
    { juce::Slider::textBoxBackgroundColourId, palette::control },
    { juce::Slider::textBoxOutlineColourId, palette::brass },
    { juce::Label::textColourId, palette::cream },
    { juce::ListBox::backgroundColourId, palette::sectionBox },
    { juce::ScrollBar::thumbColourId, palette::brass },
    { juce::ToggleButton::textColourId, palette::cream },
    { juce::ToggleButton::tickColourId, palette::amber },
};

// A control that cannot be used now: its face and rim faded into the plate.
constexpr float kDisabledAlpha = 0.4f;
constexpr float kButtonCorner = 2.0f;

// What draws the mark of a focused component: a knob's slider is marked
// around the whole knob, caption and value included.
juce::Component& markedOf(juce::Component& focused)
{
    // A component without a parent gives a null cast and falls through to itself. The comparison
    // with getSlider() keeps any other focused child of a knob from being taken for the knob's
    // slider.
    if (auto* knob = dynamic_cast<Knob*>(focused.getParentComponent()); knob != nullptr && &knob->getSlider() == &focused)
        return *knob;
    return focused;
}

} // namespace

StagLnF::StagLnF()
{
    for (const ColourRow& row : kColours)
        setColour(row.id, juce::Colour(row.argb));
}

// The early return makes this cheap enough to call on every mouse press and wheel turn: a repaint
// is asked for only when the flag flips. Only the focused component can bear the mark, so it alone
// is repainted, through markedOf() because a knob paints the mark for its slider. The focus is
// shared by the whole process, hence the check that the focused component uses this very look.
void StagLnF::setFocusShown(bool shown)
{
    if (shown == focusShown)
        return;
    focusShown = shown;
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && &focused->getLookAndFeel() == this)
        markedOf(*focused).repaint();
}

// Lets a component ask without knowing its look: under any other look the cast fails and the
// answer is no mark.
bool StagLnF::marksFocusOf(const juce::Component& c)
{
    auto* look = dynamic_cast<const StagLnF*>(&c.getLookAndFeel());
    return look != nullptr && look->marksFocus(c);
}

void StagLnF::keyboardUsed(juce::Component& c)
{
    if (auto* look = dynamic_cast<StagLnF*>(&c.getLookAndFeel()))
        look->setFocusShown(true);
}

void StagLnF::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool highlighted, bool down)
{
    const bool on = button.getToggleState();
    // Everything below builds on this colour. A pressed button is brightened more than one merely
    // under the mouse, and the press wins when both hold.
    juce::Colour c = on ? button.findColour(juce::TextButton::buttonOnColourId) : backgroundColour;
    if (down)
        c = c.brighter(0.15f);
    else if (highlighted)
        c = c.brighter(0.06f);

    // The half pixel inset centres the one pixel rim on pixel middles: a button 40 wide gets an
    // area from 0.5 to 39.5, and its rim covers exactly 0 to 40.
    const auto area = juce::Rectangle<float>(0.5f, 0.5f, float(button.getWidth()) - 1.0f,
                                             float(button.getHeight()) - 1.0f);
    const float alpha = button.isEnabled() ? 1.0f : kDisabledAlpha;
    g.setColour(c.withMultipliedAlpha(alpha));
    g.fillRoundedRectangle(area, kButtonCorner);

    // A lit button's rim takes the face colour, brightening included, so it shows no separate
    // edge.
    const juce::Colour outline = on ? c
                                    : highlighted ? juce::Colour(palette::amber).withAlpha(juce::uint8(0x99))
                                                  : juce::Colour(palette::brass);
    g.setColour(outline.withMultipliedAlpha(alpha));
    g.drawRoundedRectangle(area, kButtonCorner, 1.0f);

    if (marksFocus(button))
        drawFocusMark(g, button.getLocalBounds().toFloat(), kButtonCorner);
}

juce::Font StagLnF::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // Half the button's height, capped at 13: a height of 20 gives 10, while 26 and above give 13.
    return juce::Font(std::min(float(buttonHeight) * 0.5f, 13.0f), juce::Font::bold);
}

juce::Font StagLnF::getPopupMenuFont() { return juce::Font(14.0f, juce::Font::plain); }

void StagLnF::preparePopupMenuWindow(juce::Component& menuWindow)
{
    juce::LookAndFeel_V4::preparePopupMenuWindow(menuWindow);
    menuFocus.track(menuWindow);
}

StagLnF::MenuFocus::~MenuFocus()
{
    // a menu may outlive the panel and its look (the window closed under it)
    for (auto& menu : menus)
        if (menu != nullptr)
            menu->removeComponentListener(this);
}

// The focus is noted for the first window only. A sub-menu opening later must not overwrite it, or
// the way back to the original control would be lost.
void StagLnF::MenuFocus::track(juce::Component& menuWindow)
{
    // the first window is the menu itself, opened from the focused control
    // (a combo box takes the focus with the click that opens it); its
    // sub-menus follow while it is open
    if (menus.empty())
        focusedBefore = juce::Component::getCurrentlyFocusedComponent();
    menus.emplace_back(&menuWindow);
    menuWindow.addComponentListener(this);
}

void StagLnF::MenuFocus::componentBroughtToFront(juce::Component& menuWindow)
{
    // JUCE's X peer brings a pressed window to the front and gives it the
    // focus first; one shown or raised without the focus needs nothing
    auto* menuPeer = menuWindow.getPeer();
    auto* keeper = focusedBefore != nullptr ? focusedBefore->getPeer() : nullptr;
    // Focus goes back only if the menu's window really holds it and is a different window from the
    // control's; a menu living inside the control's own window is left alone.
    if (menuPeer != nullptr && keeper != nullptr && keeper != menuPeer && menuPeer->isFocused())
        keeper->grabFocus();
}

void StagLnF::MenuFocus::componentBeingDeleted(juce::Component& menuWindow)
{
    menuWindow.removeComponentListener(this);
    // Entries that have already gone null are swept out along with this window, so the list can
    // become empty and the next menu notes its own starting focus.
    menus.erase(std::remove_if(menus.begin(), menus.end(),
                               [&menuWindow](const auto& menu) { return menu == nullptr || menu == &menuWindow; }),
                menus.end());
    if (menus.empty())
        focusedBefore = nullptr;
}

void StagLnF::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    // the framework's square box (its own window is opaque, so no corners
    // are left unpainted) in the colours above, with its text laid out as
    // the framework measured it
    juce::LookAndFeel_V2::drawTooltip(g, text, width, height);
}

void StagLnF::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto area = juce::Rectangle<float>(0.5f, 0.5f, float(width) - 1.0f, float(height) - 1.0f);
    g.setColour(juce::Colour(palette::control));
    g.fillRoundedRectangle(area, 4.0f);
    g.setColour(juce::Colour(box.hasKeyboardFocus(true) ? palette::amber : palette::brass));
    g.drawRoundedRectangle(area, 4.0f, 1.0f);

    // Whole-number halving keeps the arrow on whole pixels: a height of 25 gives 12, not 12.5.
    const float w = float(width), mid = float(height / 2);
    juce::Path arrow;
    arrow.addTriangle(w - 18.0f, mid - 2.0f, w - 10.0f, mid - 2.0f, w - 14.0f, mid + 3.0f);
    g.setColour(juce::Colour(palette::amber));
    g.fillPath(arrow);
}

juce::Font StagLnF::getComboBoxFont(juce::ComboBox&) { return juce::Font(13.0f, juce::Font::bold); }

void StagLnF::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The text ends where the arrow begins: in a box 100 wide the label runs from 6 to 82, and the
    // arrow from 82 to 90.
    label.setBounds(6, 1, box.getWidth() - 24, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

void StagLnF::drawComboBoxTextWhenNothingSelected(juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    const auto font = getComboBoxFont(box);
    const auto area = getLabelBorderSize(label).subtractedFrom(label.getBounds());
    g.setColour(box.findColour(juce::ComboBox::textColourId));
    g.setFont(font);
    // As many lines as fit, but at least one: with a 13 high font, an area of 28 allows two, and
    // one of 10 still gets its single line.
    g.drawFittedText(box.getTextWhenNothingSelected(), area, label.getJustificationType(),
                     std::max(1, int(float(area.getHeight()) / font.getHeight())), label.getMinimumHorizontalScale());
}

void StagLnF::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float position,
                               float startAngle, float endAngle, juce::Slider& slider)
{
    // The position, 0 to 1, is spread linearly between the end angles, so 0.5 points midway. The
    // radius follows the shorter side: 40 by 50 gives 18.8, leaving 1.2 free at the left and
    // right.
    drawKnobArt(g, float(x) + float(width) * 0.5f, float(y) + float(height) * 0.5f,
                float(std::min(width, height)) * 0.47f, startAngle + position * (endAngle - startAngle), startAngle,
                endAngle, slider.findColour(juce::Slider::rotarySliderFillColourId));
    // a knob of the plate draws its own mark, around caption and value too
    if (&markedOf(slider) == &slider && marksFocus(slider))
        drawFocusMark(g, juce::Rectangle<int>(x, y, width, height).toFloat());
}
