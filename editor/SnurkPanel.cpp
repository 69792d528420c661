#include "editor/SnurkPanel.h"

#include "deep/PageLayouts.h"
#include "editor/Drawing.h"
#include "editor/Palette.h"
#include "editor/PresetMenu.h"
#include "processor/RandomPattern.h"
#include "editor/Sprak.h"
#include "editor/ValueTexts.h"
#include "presets/FactoryPresets.h"
#include "processor/GestureWriter.h"
#include "processor/ParameterCatalogue.h"
#include "processor/SnurkProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

namespace {

using layout::Kind;

juce::Rectangle<int> rect(const layout::Box& b) { return { b.x, b.y, b.w, b.h }; }
juce::Rectangle<float> rectF(const layout::Box& b) { return rect(b).toFloat(); }
juce::Rectangle<int> area(layout::Area a) { return rect(layout::kAreas[a].box); }

juce::String text(const char* utf8) { return juce::String::fromUTF8(utf8); }

// Row 0 ... 2's lamp of step column j (0 ... 11), and step n's veil.
juce::Rectangle<int> lampBox(int row, int j)
{
    return { layout::kLampX + layout::kStepStride * j, layout::kLampRows[row].y, layout::kLampSize, layout::kLampSize };
}
juce::Rectangle<int> veilBox(int step) { return rect(layout::kVeil).translated(layout::kStepStride * (step - 1), 0); }

void drawText(juce::Graphics& g, const juce::String& s, const layout::TextStyle& style,
              juce::Rectangle<int> box)
{
    g.setColour(juce::Colour(style.colour));
    g.setFont(juce::Font(style.height, style.bold ? juce::Font::bold : juce::Font::plain));
    g.drawText(s, box,
               style.align == layout::Align::left ? juce::Justification::centredLeft
                                                  : juce::Justification::centredRight,
               true);
}

void drawText(juce::Graphics& g, const juce::String& s, const layout::TextStyle& style)
{
    drawText(g, s, style, rect(style.box));
}

void drawJack(juce::Graphics& g, juce::Rectangle<float> r, bool lit)
{
    g.setColour(juce::Colour(palette::jackBody));
    g.fillEllipse(r);
    g.setColour(juce::Colour(lit ? palette::amber : palette::brass));
    g.drawEllipse(r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f, 1.6f);
    g.setColour(juce::Colour(palette::jackHole));
    g.fillEllipse(r.reduced(float(layout::kJackHoleInset)));
}

float cableSag(juce::Point<float> p, juce::Point<float> q)
{
    return std::abs(p.x - q.x) * layout::kCable.sagPerWidth + layout::kCable.sagBase;
}

// A patch cable hanging from p to q, with a plug at each end.
void drawCable(juce::Graphics& g, juce::Point<float> p, juce::Point<float> q, juce::Colour c)
{
    const auto& look = layout::kCable;
    const float sag = cableSag(p, q);
    juce::Path path;
    path.startNewSubPath(p);
    path.cubicTo(p.x, p.y + sag, q.x, q.y + sag, q.x, q.y);

    g.setColour(juce::Colour(look.shadow));
    g.strokePath(path, juce::PathStrokeType(look.shadowWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                 juce::AffineTransform::translation(0.0f, look.shadowDrop));
    g.setColour(c);
    g.strokePath(path, juce::PathStrokeType(look.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    for (const auto end : { p, q }) {
        g.setColour(c.darker(look.plugShade));
        g.fillEllipse(juce::Rectangle<float>(look.plug, look.plug).withCentre(end));
        g.setColour(juce::Colour(palette::plugHole));
        g.fillEllipse(juce::Rectangle<float>(look.plugHole, look.plugHole).withCentre(end));
    }
}

juce::StringArray itemsOf(const char* utf8) { return juce::StringArray::fromTokens(text(utf8), "|", ""); }

juce::String cableId(int step) { return "k" + juce::String(step); }

} // namespace

SnurkPanel::SnurkPanel(SnurkProcessor& p) : processor(p), state(p.parameters()), deep(p)
{
    // what the plate paints from, and the knob texts read: followed by the
    // parameter watch
    const auto lookUp = [this](const juce::String& id) {
        auto* parameter = state.getParameter(id);
        if (parameter != nullptr)
            watch.followed.push_back(parameter);
        return parameter;
    };
    values.mode = lookUp("mode");
    values.reset = lookUp("reset");
    values.vaxelB = lookUp("vaxelB");
    values.vaxelC = lookUp("vaxelC");
    values.synk = lookUp("synk");
    values.range5 = lookUp("range5");
    values.panelColour = lookUp("sn2_32");
    values.wood = lookUp("sn2_33");
    for (int n = 1; n <= layout::kSteps; ++n) {
        values.cable[size_t(n - 1)] = lookUp("k" + juce::String(n));
        values.stepOn[size_t(n - 1)] = lookUp("on" + juce::String(n));
    }

    // the twelve steps, then the rest of the plate, in the table's order
    size_t next = 0;
    Slots slots;
    for (int step = 1; step <= layout::kSteps; ++step)
        for (const auto& row : layout::kStepControls)
            controls[next++] = build(row, step, slots);
    for (const auto& row : layout::kControls)
        controls[next++] = build(row, 0, slots);
    for (const auto& c : controls)
        if (!layout::inHeader(c.row->kind))
            addAndMakeVisible(c.component);
    startStop = dynamic_cast<juce::TextButton*>(findControl("startStop"));
    presetBox = dynamic_cast<juce::ComboBox*>(findControl("presetBox"));
    undoButton = dynamic_cast<juce::Button*>(findControl("undo"));
    redoButton = dynamic_cast<juce::Button*>(findControl("redo"));
    for (auto& box : combos)
        box.addKeyListener(&arrowsStayOff);
    wireActions();

    setLookAndFeel(&lookAndFeel);
    sprak::initialise();
    captureTooltipSources();
    applyLanguage();

    addChildComponent(deep);   // above every control, so that it covers them when shown
    for (const auto& c : controls)
        if (layout::inHeader(c.row->kind))
            addAndMakeVisible(c.component);
    addAndMakeVisible(language);
    addChildComponent(about);  // on top of everything
    addMouseListener(&mouseWatch, true);

    // Tab inside the deep view stays in it (up to its ends, keyPressed)
    deep.setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    collectKeyboardOrder();
    setOpaque(true);
    setSize(layout::kWidth, layout::kHeight);
    for (auto* parameter : watch.followed)
        parameter->addListener(&watch);
    follow();   // what the plate shows until the first tick
    startTimer(layout::kFallbackInterval);
}

SnurkPanel::~SnurkPanel()
{
    for (auto* parameter : watch.followed)
        parameter->removeListener(&watch);
    for (auto& box : combos)
        box.removeKeyListener(&arrowsStayOff);
    removeMouseListener(&mouseWatch);
    tooltipWindow.reset();
    setLookAndFeel(nullptr);
}

SnurkPanel::Control SnurkPanel::build(const layout::ControlRow& row, int step, Slots& next)
{
    Control c;
    c.row = &row;
    c.step = step;
    c.key = step > 0 ? text(row.key) + juce::String(step) : text(row.key);
    const juce::String caption = row.text != nullptr ? text(row.text) : juce::String(step);
    auto* parameter = state.getParameter(c.key);
    const juce::String title = parameter != nullptr ? parameter->getName(128) : juce::String();

    switch (layout::widgetOf(row.kind)) {
    case layout::Widget::knob: {
        Knob& knob = knobs[next.knob++];
        knob.attach(state, c.key, caption);
        if (row.colour != 0)
            knob.setKnobColour(juce::Colour(row.colour));
        setValueText(knob, row.value);
        c.component = &knob;
        break;
    }
    case layout::Widget::button: {
        juce::TextButton& button = buttons[next.button++];
        button.setButtonText(caption);
        if (row.colour != 0)
            button.setColour(juce::TextButton::buttonColourId, juce::Colour(row.colour));
        if (row.kind == Kind::toggle) {
            button.setClickingTogglesState(true);
            button.setTitle(title);
            buttonAttachments.push_back(
                std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(state, c.key, button));
        }
        c.component = &button;
        break;
    }
    case layout::Widget::combo: {
        juce::ComboBox& box = combos[next.combo++];
        if (row.kind == Kind::presetBox) {
            box.setTextWhenNothingSelected(caption);
            box.setDescription(text(layout::kAreas[layout::presetSection].title));
        } else {
            box.addItemList(itemsOf(row.text), 1);
            // a combo box announces its item as its title; what it sets
            // goes with it as the description
            box.setTitle(title);
            box.setDescription(title);
            comboAttachments.push_back(
                std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment>(state, c.key, box));
        }
        c.component = &box;
        break;
    }
    case layout::Widget::history: {
        HistoryButton& button = historyButtons[next.history++];
        button.setForward(row.kind == Kind::redo);
        button.setButtonText(caption);   // its name, for screen readers
        c.component = &button;
        break;
    }
    }

    if (row.tooltip > 0) {
        const juce::String tip = text(sprak::table()[row.tooltip - 1].swedish);
        if (auto* knob = dynamic_cast<Knob*>(c.component))
            knob->getSlider().setTooltip(tip);
        else if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(c.component))
            client->setTooltip(tip);
    }
    return c;
}

void SnurkPanel::setValueText(Knob& knob, layout::ValueText which)
{
    using layout::ValueText;
    auto& slider = knob.getSlider();
    switch (which) {
    case ValueText::own: return;
    case ValueText::bipolarVolts:
        slider.textFromValueFunction = [this](double v) { return valuetext::bipolarVolts(v, isOn(values.range5)); };
        break;
    case ValueText::unipolarVolts: slider.textFromValueFunction = valuetext::unipolarVolts; break;
    case ValueText::slap: slider.textFromValueFunction = valuetext::slap; break;
    case ValueText::timeFactor: slider.textFromValueFunction = valuetext::timeFactor; break;
    case ValueText::speed:
        slider.textFromValueFunction = [this](double v) { return valuetext::speed(v, isOn(values.synk)); };
        break;
    case ValueText::mode: slider.textFromValueFunction = valuetext::mode; break;
    case ValueText::volts: slider.textFromValueFunction = valuetext::volts; break;
    case ValueText::noteName: slider.textFromValueFunction = valuetext::noteName; break;
    case ValueText::gear: slider.textFromValueFunction = valuetext::gear; break;
    }
    knob.repaint();
}

void SnurkPanel::wireActions()
{
    using snurk::Request;
    const auto request = [this](Request r) { return [this, r] { snurk::sendRequest(processor.shared(), r); }; };
    const auto randomise = [this](int row) { return [this, row] { processor.randomisePattern(row); }; };
    const std::pair<const char*, std::function<void()>> actions[] = {
        { "startStop", request(Request::startStop) },
        { "step", request(Request::step) },
        { "reset", request(Request::restart) },
        { "home", request(Request::home) },
        { "panic", [this] { processor.panic(); } },
        { "presetPrevious", [this] { stepPreset(-1); } },
        { "presetNext", [this] { stepPreset(1); } },
        { "randomA", randomise(snurk::randomA) },
        { "randomB", randomise(snurk::randomB) },
        { "randomC", randomise(snurk::randomC) },
        { "randomSlap", randomise(snurk::randomSlap) },
        { "randomAll", randomise(snurk::randomAll) },
        { "randomTid", randomise(snurk::randomTid) },
        { "deep", [this] { toggleDeepView(); } },
        { "bank", [this] { showBank(); } },
        { "undo", [this] { undo(); } },
        { "redo", [this] { redo(); } },
    };
    for (const auto& [key, action] : actions)
        static_cast<juce::Button*>(findControl(key))->onClick = action;

    // only a choice of the user's: the panel itself selects without notification
    presetBox->onChange = [this] {
        if (const int id = presetBox->getSelectedId(); id >= 1)
            processor.applyFactoryPreset(id - 1);
    };
    language.onClick = [this] {
        sprak::toggle();
        applyLanguage();
    };
}

void SnurkPanel::captureTooltipSources()
{
    const auto capture = [this](juce::Component* c) {
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(c))
            if (client->getTooltip().isNotEmpty())
                tooltipSources[client] = client->getTooltip();
    };
    // every control of the tables (the header's among them, which are not
    // children yet)
    for (const auto& c : controls) {
        auto* child = c.component;
        capture(child);
        // A child with a tooltip of its own hands it on to its children: a
        // combo box to its text, which it replaces whenever its look changes
        // (as when the window goes on the screen), so that one would not be
        // there to take a translation.
        if (dynamic_cast<juce::SettableTooltipClient*>(child) == nullptr)
            for (auto* grandchild : child->getChildren())
                capture(grandchild);
    }
}

juce::Component* SnurkPanel::findControl(const juce::String& key) const
{
    if (key == layout::kLanguageKey)
        return const_cast<sprak::Knapp*>(&language);
    for (const auto& c : controls)
        if (c.key == key)
            return c.component;
    return nullptr;
}

float SnurkPanel::valueOf(const Parameter* p)
{
    // snapped, so that a choice or a whole number comes back whole
    return p != nullptr ? p->getNormalisableRange().snapToLegalValue(p->convertFrom0to1(p->getValue())) : 0.0f;
}

int SnurkPanel::choiceOf(const Parameter* p) { return int(valueOf(p)); }

bool SnurkPanel::isOn(const Parameter* p) { return valueOf(p) > 0.5f; }

juce::Rectangle<float> SnurkPanel::stepJackBounds(int step)
{
    return rectF(layout::kStepJack).translated(float(layout::kStepStride * (step - 1)), 0.0f);
}

juce::Rectangle<float> SnurkPanel::controlJackBounds(int index)
{
    return rectF(layout::kControlJack).translated(0.0f, float(layout::kControlJackStride * index));
}

void SnurkPanel::applyLanguage()
{
    const bool english = sprak::isEnglish();
    deep.applyLanguage();   // its tabs, and its current page rebuilt

    for (const auto& c : controls) {
        const auto& row = *c.row;
        if (row.kind == Kind::header) {
            static_cast<juce::TextButton*>(c.component)->setButtonText(text(english ? row.english : row.text));
        } else if (row.kind == Kind::toggle || row.kind == Kind::action
                   || layout::widgetOf(row.kind) == layout::Widget::history) {
            // always from the Swedish source, so switching back works
            const juce::String source = row.text != nullptr ? text(row.text) : juce::String(c.step);
            static_cast<juce::Button*>(c.component)->setButtonText(sprak::translate(source));
        } else if (row.kind == Kind::combo) {
            auto* box = static_cast<juce::ComboBox*>(c.component);
            const int index = box->getSelectedItemIndex();
            box->clear(juce::dontSendNotification);
            int id = 1;
            for (const auto& item : itemsOf(row.text))
                box->addItem(sprak::translate(item), id++);
            box->setSelectedItemIndex(index, juce::dontSendNotification);
        }
    }
    fillPresetBox();

    for (const auto& [client, source] : tooltipSources)
        client->setTooltip(sprak::translate(source));
    repaint();
}

void SnurkPanel::fillPresetBox()
{
    // one sub-menu per run of presets of one category: "001  Dimbig grusan", id = index + 1
    presetBox->clear(juce::dontSendNotification);
    snurk::addPresetMenus(*presetBox->getRootMenu());
    followPresetBox();
}

void SnurkPanel::stepPreset(int direction)
{
    // "<" from the current program (0 when none was applied), ">" from the
    // last applied preset (-1 when none, so that it starts at the first)
    const int count = processor.getNumPrograms();
    const int from = direction < 0 ? processor.getCurrentProgram() : processor.currentPresetIndex.load();
    processor.applyFactoryPreset((from + direction + count) % count);
    followPresetBox();
}

void SnurkPanel::followPresetBox()
{
    const int id = processor.currentPresetIndex + 1;
    if (presetBox->getSelectedId() != id)
        presetBox->setSelectedId(id, juce::dontSendNotification);
}

void SnurkPanel::resized()
{
    for (const auto& c : controls) {
        const auto& b = c.row->box;
        c.component->setBounds(b.x + (c.step > 0 ? layout::kStepStride * (c.step - 1) : 0), b.y, b.w, b.h);
    }
    deep.setBounds(area(layout::deepView));
    language.setBounds(rect(layout::kLanguageButton));
    about.setBounds(getLocalBounds());
}

void SnurkPanel::toggleDeepView()
{
    if (deep.isVisible()) {
        // the plate was not followed while it was covered: its first frame
        // shows what is now
        deep.setVisible(false);
        follow();
        return;
    }
    if (deep.currentPage() < 0)
        deep.showPage(snurk::deepview::steps);   // the first opening; afterwards it keeps its page
    deep.setVisible(true);
}

void SnurkPanel::showBank()
{
    deep.showPage(snurk::deepview::bank);
    deep.setVisible(true);
}

// ---- the mouse on the plate ----------------------------------------------------

void SnurkPanel::mouseDown(const juce::MouseEvent& e)
{
    if (deep.isVisible())
        return;
    const auto p = e.position;
    if (area(layout::aboutZone).toFloat().contains(p)) {
        about.setVisible(true);
        about.toFront(false);
        about.grabKeyboardFocus();   // the keys, like the clicks, stay off the plate
        return;
    }
    for (int i = 0; i < layout::kControlJacks; ++i)
        if (rectF(layout::kControlJackHit).translated(0.0f, float(layout::kControlJackStride * i)).contains(p)) {
            pullCables(i);
            return;
        }
    for (int n = 1; n <= layout::kSteps; ++n)
        if (stepJackBounds(n).expanded(float(layout::kStepJackHitMargin)).contains(p)) {
            if (e.mods.isRightButtonDown())
                openJackMenu(n);
            else
                clickStepJack(n);
            return;
        }
}

void SnurkPanel::write(const juce::String& id, float value)
{
    snurk::GestureWriter(processor).setWithGesture(snurk::parameterIndex(id.toStdString()), value);
}

void SnurkPanel::pullCables(int controlJack)
{
    const snurk::EditHistory::Scope edit(processor.edits());
    if (controlJack == layout::resetIn) {
        write("reset", 0.0f);
    } else {
        // "k" = 1 is a cable into STEP IN, 2 into START/STOP IN
        for (int n = 1; n <= layout::kSteps; ++n)
            if (choiceOf(values.cable[size_t(n - 1)]) == controlJack)
                write(cableId(n), 0.0f);
    }
    follow();
}

void SnurkPanel::clickStepJack(int step)
{
    const snurk::EditHistory::Scope edit(processor.edits());
    const int reset = choiceOf(values.reset);
    write(cableId(step), 0.0f);
    write("reset", reset == step ? 0.0f : float(step));
    follow();
}

void SnurkPanel::openJackMenu(int step)
{
    const int reset = choiceOf(values.reset);
    const int cable = choiceOf(values.cable[size_t(step - 1)]);
    const bool ticked[] = { reset == step, cable == layout::stepIn, cable == layout::startStopIn, false };

    juce::PopupMenu menu;
    menu.setLookAndFeel(&lookAndFeel);
    menu.addSectionHeader(layout::kJackMenuHeading + juce::String(step));
    for (int id = layout::toResetIn; id <= layout::unplug; ++id) {
        if (id == layout::unplug)
            menu.addSeparator();
        menu.addItem(id, sprak::translate(text(layout::kJackMenuItems[id - 1])), true, ticked[id - 1]);
    }
    // the panel may be gone (the editor closed) by the time the menu closes
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withMousePosition(),
                       [panel = juce::Component::SafePointer<SnurkPanel>(this), step, reset](int result) {
                           if (panel != nullptr)
                               panel->jackMenuChosen(step, reset, result);
                       });
}

void SnurkPanel::jackMenuChosen(int step, int resetWhenOpened, int result)
{
    // a step carries one cable: into RESET IN through "reset", or into STEP
    // IN or START/STOP IN through its "k"
    {
        const snurk::EditHistory::Scope edit(processor.edits());
        if (result == layout::toResetIn) {
            write("reset", float(step));
            write(cableId(step), 0.0f);
        } else if (result >= layout::toStepIn && result <= layout::unplug) {
            write(cableId(step), result == layout::unplug ? 0.0f : float(result - 1));
            if (resetWhenOpened == step)
                write("reset", 0.0f);
        }
    }
    follow();
}

// ---- the keyboard ----------------------------------------------------------------

bool SnurkPanel::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (historyKey(key))
        return true;
    if (about.isVisible()) {
        // the card is in front: the keys of the plate reach nothing behind it,
        // any other key goes on to the host
        const int code = key.getKeyCode();
        return code == juce::KeyPress::tabKey || code == juce::KeyPress::spaceKey
            || code == juce::KeyPress::returnKey || code == juce::KeyPress::upKey || code == juce::KeyPress::downKey
            || code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
    }
    if (key.isKeyCode(juce::KeyPress::tabKey) && !mods.isCommandDown() && !mods.isAltDown()) {
        lookAndFeel.setFocusShown(true);
        return moveFocus(mods.isShiftDown() ? -1 : 1);
    }
    if (key == juce::KeyPress::spaceKey)
        if (auto* button = dynamic_cast<juce::Button*>(getCurrentlyFocusedComponent());
            button != nullptr && isParentOf(button)) {
            lookAndFeel.setFocusShown(true);
            button->triggerClick();
            return true;
        }
    return false;
}

bool SnurkPanel::historyKey(const juce::KeyPress& key)
{
    using juce::ModifierKeys;
    const bool undoKey = key == juce::KeyPress('z', ModifierKeys::commandModifier, 0);
    const bool redoKey = key == juce::KeyPress('z', ModifierKeys::commandModifier | ModifierKeys::shiftModifier, 0)
                         || key == juce::KeyPress('y', ModifierKeys::commandModifier, 0);
    if (!undoKey && !redoKey)
        return false;
    // a text field keeps them for its own text, even with nothing left to
    // take back there: the panel's edits behind it stay as they are
    if (dynamic_cast<juce::TextEditor*>(getCurrentlyFocusedComponent()) != nullptr)
        return false;
    // with nothing to undo or redo the key goes on to the host
    return undoKey ? undo() : redo();
}

bool SnurkPanel::undo()
{
    const bool undone = processor.edits().undo();
    follow();
    return undone;
}

bool SnurkPanel::redo()
{
    const bool redone = processor.edits().redo();
    follow();
    return redone;
}

void SnurkPanel::followHistory()
{
    const auto& history = processor.edits();
    const uint32_t generation = history.generation();
    if (seenEdits == generation)
        return;
    seenEdits = generation;
    // (a button repaints only when it changes)
    auto* focused = getCurrentlyFocusedComponent();
    juce::Button* losesFocus = nullptr;
    for (const auto& [button, can] : { std::pair { undoButton, history.canUndo() }, { redoButton, history.canRedo() } }) {
        if (!can && button == focused && button->isEnabled())
            losesFocus = button;
        else
            button->setEnabled(can);
    }
    // the focus moves on from a button that is about to be disabled, as Tab would
    if (losesFocus != nullptr) {
        moveFocus(1);
        losesFocus->setEnabled(false);
    }
}

void SnurkPanel::followTooltips()
{
    const bool wanted = !seenHidden && mouseWatch.over;
    if (!wanted)
        tooltipWindow.reset();
    else if (tooltipWindow == nullptr)   // shown again with the mouse still over the plate
        tooltipWindow = std::make_unique<juce::TooltipWindow>(this, layout::kTooltipDelay);
}

void SnurkPanel::MouseWatch::mouseEnter(const juce::MouseEvent&)
{
    over = true;
    panel.followTooltips();
}

void SnurkPanel::MouseWatch::mouseExit(const juce::MouseEvent& e)
{
    // (the component the mouse went to is already the one under it); the
    // tick lets the tooltip window go
    auto* under = e.source.getComponentUnderMouse();
    over = under != nullptr && (under == &panel || panel.isParentOf(under));
}

bool SnurkPanel::moveFocus(int direction)
{
    auto* focused = getCurrentlyFocusedComponent();
    const auto order = keyboardOrder();
    if (order.empty())
        return false;
    const auto n = std::ptrdiff_t(order.size());
    // an entry holds the focus itself, or through a child (a label's editor)
    const auto at = std::find_if(order.begin(), order.end(),
                                 [focused](juce::Component* c) { return c == focused || c->isParentOf(focused); });
    std::ptrdiff_t next = direction > 0 ? 0 : n - 1;
    if (at != order.end()) {
        const auto index = at - order.begin();
        // inside the deep view the framework moves on as in any panel; at
        // its ends the header follows
        const auto isHeader = [this](juce::Component* c) {
            return std::find(headerKeys.begin(), headerKeys.end(), c) != headerKeys.end();
        };
        const bool deepEnd = direction > 0 ? index == n - 1 : index == 0 || isHeader(order[size_t(index - 1)]);
        if (deep.isParentOf(focused) && !deepEnd)
            return false;
        next = (index + direction + n) % n;
    } else if (deep.isParentOf(focused)) {
        return false;
    }
    order[size_t(next)]->grabKeyboardFocus();
    return true;
}

void SnurkPanel::collectKeyboardOrder()
{
    const auto collect = [this](const auto& entries, std::vector<juce::Component*>& into) {
        for (const layout::FocusEntry& entry : entries)
            for (int n = entry.everyStep ? 1 : 0; n <= (entry.everyStep ? layout::kSteps : 0); ++n) {
                auto* c = findControl(n > 0 ? text(entry.key) + juce::String(n) : text(entry.key));
                if (auto* knob = dynamic_cast<Knob*>(c))
                    c = &knob->getSlider();
                jassert(c != nullptr);
                into.push_back(c);
            }
    };
    collect(layout::kHeaderFocusOrder, headerKeys);
    collect(layout::kPlateFocusOrder, plateKeys);
}

std::vector<juce::Component*> SnurkPanel::keyboardOrder()
{
    std::vector<juce::Component*> order;
    const auto reachable = [](juce::Component* c) { return c->isShowing() && c->isEnabled() && c->getWantsKeyboardFocus(); };
    std::copy_if(headerKeys.begin(), headerKeys.end(), std::back_inserter(order), reachable);
    if (deep.isVisible()) {
        for (auto* c : juce::KeyboardFocusTraverser().getAllComponents(&deep))
            order.push_back(c);
    } else {
        std::copy_if(plateKeys.begin(), plateKeys.end(), std::back_inserter(order), reachable);
    }
    return order;
}

void SnurkPanel::onVerticalBlank()
{
    if (juce::Time::getMillisecondCounterHiRes() - lastTick >= layout::kRefreshInterval - layout::kRefreshSlack)
        timerCallback();
}

void SnurkPanel::timerCallback()
{
    lastTick = juce::Time::getMillisecondCounterHiRes();
    // a window the host hid is not painted, and nothing is compared: its
    // next paint (the first frame when it shows again) or the first tick
    // after compares once, with what was painted last
    seenHidden = !window.isShown(*this);
    followTooltips();
    if (seenHidden)
        return;
    if (deep.isVisible())
        deep.tick();
    follow();
}

snurk::PlateValues SnurkPanel::readValues() const
{
    snurk::PlateValues v;
    v.themeKey = choiceOf(values.wood) * 3 + choiceOf(values.panelColour);
    v.mode = std::clamp(choiceOf(values.mode), 0, 5);
    v.gearB = isOn(values.vaxelB);
    v.gearC = isOn(values.vaxelC);
    v.synk = isOn(values.synk);
    v.range5 = isOn(values.range5);
    for (size_t n = 0; n < size_t(layout::kSteps); ++n) {
        // a switch the parameter list lacks leaves its step unveiled
        v.stepOn[n] = values.stepOn[n] == nullptr || valueOf(values.stepOn[n]) >= 0.5f;
        v.cable[n] = choiceOf(values.cable[n]);
    }
    v.reset = choiceOf(values.reset);
    return v;
}

void SnurkPanel::refresh()
{
    if (watch.changed.exchange(false, std::memory_order_acquire))
        plateValues = readValues();
    pending.merge(poll.tick(processor.shared(), plateValues, !deep.isVisible()));
}

void SnurkPanel::followButtons()
{
    // (a button repaints only when its state changes)
    if (deep.isVisible())
        return;
    followPresetBox();
    startStop->setToggleState(pending.running, juce::dontSendNotification);
}

void SnurkPanel::follow()
{
    refresh();
    followButtons();
    followHistory();
    if (pending.everything)
        repaint();
    else if (!deep.isVisible())
        repaintChanges(pending);
    pending = {};
}

void SnurkPanel::repaintChanges(const snurk::PlateChanges& c)
{
    for (int row = 0; row < snurk::kLampRowCount; ++row)
        for (int j = 0; j < layout::kSteps; ++j)
            if (c.lamps[size_t(row)][size_t(j)])
                repaint(lampBox(row, j));
    if (c.clockLamp)
        repaint(rect(layout::kClockLamp));
    if (c.modeText) {
        repaint(rect(layout::kModeName.box));
        repaint(rect(layout::kModeRows.box));
    }
    for (int n = 1; n <= layout::kSteps; ++n)
        if (c.veils[size_t(n - 1)])
            repaint(veilBox(n));
    // a cable crosses the patch bay, and is drawn whole into it
    if (c.jacks)
        repaint(rect(layout::kPatchBay));

    // the knob texts that read SYNK and RANGE 5V
    const auto repaintText = [this](const juce::String& key) {
        if (auto* knob = dynamic_cast<Knob*>(findControl(key)))
            knob->repaintValueText();
    };
    if (c.speedText)
        repaintText("speed");
    if (c.voltTexts)
        for (int n = 1; n <= layout::kSteps; ++n) {
            repaintText("a" + juce::String(n));
            repaintText("b" + juce::String(n));
        }
}

// The plate's fixed art: cheeks, name plate, header line, section boxes and
// the painted labels. It changes with the language only.
void SnurkPanel::paintFixedArt(juce::Graphics& g)
{
    g.fillAll(juce::Colour(palette::background));
    for (const int x0 : layout::kCheekX) {
        drawPanelBox(g, juce::Rectangle<float>(float(x0), 0.0f, float(layout::kCheekWidth), float(layout::kHeight)),
                     juce::Colour(palette::wood), layout::kCheekCorner);
        g.setColour(juce::Colour(palette::woodGrain));
        for (const int dx : layout::kGrainOffsets)
            g.fillRect(x0 + dx, layout::kGrainTop, 1, layout::kGrainLength);
    }

    drawNamePlate(g, rectF(layout::kNamePlate), layout::kProductName);
    drawText(g, sprak::translate(text(layout::kHeaderText)) + layout::kHeaderMaker, layout::kHeaderLine);

    for (const auto& a : layout::kAreas)
        if (a.screwed)
            drawSection(g, rectF(a.box), text(a.title), text(a.subtitle));
    drawText(g, sprak::translate(text(layout::kRandomLabel.text)), layout::kRandomLabel.style);

    for (const auto& label : layout::kRowLabels)
        drawText(g, sprak::translate(text(label.text)), label.style);
    for (int i = 0; i < layout::kControlJacks; ++i)
        drawText(g, layout::kControlJackLabels[i], layout::kJackLabelStyle,
                 rect(layout::kControlJackLabel).translated(0, layout::kControlJackStride * i));
}

// The fixed art comes from its image; what follows the sequencer and the
// parameters is drawn where it lies in the area being repainted: a tick
// repaints a few lamps, and a lamp's area meets little else.
void SnurkPanel::paint(juce::Graphics& g)
{
    if (seenHidden) {
        // painted while the last tick found the window hidden: it is being
        // shown again, and its first frame shows the sequencer as it is now
        // (the buttons paint after this); the next tick repaints the rest of
        // what changed meanwhile
        refresh();
        followButtons();
        window.forget();
    }
    fixedArt.paint(g, getLocalBounds(), sprak::isEnglish() ? 1 : 0, [this](juce::Graphics& art) { paintFixedArt(art); });

    // Each piece is drawn with the area being repainted narrowed to the
    // piece (and a pixel around it): the area is a list of the few lamps'
    // boxes spread over the plate, and a shape drawn into all of it would be
    // clipped to the whole of their bounds.
    const auto within = [&g](juce::Rectangle<int> r, auto&& draw) {
        if (!g.clipRegionIntersects(r))
            return;
        juce::Graphics::ScopedSaveState narrowed(g);
        g.reduceClipRegion(r.expanded(1));
        draw();
    };

    // what the timer last saw: everything it repaints is drawn from it
    const auto& v = poll.values();
    within(rect(layout::kModeName.box),
           [&] { drawText(g, sprak::translate(text(layout::kModeNames[v.mode])), layout::kModeName); });
    within(rect(layout::kModeRows.box), [&] {
        drawText(g, v.mode < 3 ? juce::String(text(layout::kThreeRows))
                               : text(layout::kOneRow) + sprak::translate(text(layout::kInSeries)),
                 layout::kModeRows);
    });

    const auto& lamps = poll.lamps();
    within(rect(layout::kClockLamp), [&] {
        g.setColour(juce::Colour(lamps.clock ? palette::amber : layout::kClockLampUnlit));
        g.fillEllipse(rectF(layout::kClockLamp));
    });
    for (int row = 0; row < snurk::kLampRowCount; ++row) {
        const auto& look = layout::kLampRows[row];
        for (int j = 0; j < layout::kSteps; ++j)
            within(lampBox(row, j), [&] {
                g.setColour(juce::Colour(lamps.row(row)[size_t(j)] ? look.lit : look.unlit));
                g.fillEllipse(lampBox(row, j).toFloat());
            });
    }

    std::array<bool, layout::kControlJacks> pluggedIn { v.reset > 0, false, false };
    for (int n = 1; n <= layout::kSteps; ++n) {
        const int cable = v.cable[size_t(n - 1)];
        within(stepJackBounds(n).getSmallestIntegerContainer(),
               [&] { drawJack(g, stepJackBounds(n), v.reset == n || cable != 0); });
        if (cable == 1 || cable == 2)
            pluggedIn[size_t(cable)] = true;
    }
    for (int i = 0; i < layout::kControlJacks; ++i)
        within(controlJackBounds(i).getSmallestIntegerContainer(),
               [&] { drawJack(g, controlJackBounds(i), pluggedIn[size_t(i)]); });
}

void SnurkPanel::paintOverChildren(juce::Graphics& g)
{
    if (deep.isVisible() || about.isVisible())
        return;
    // the tooltip window is a child too: veils and cables stay under it
    if (tooltipWindow != nullptr && tooltipWindow->isVisible())
        g.excludeClipRegion(tooltipWindow->getBounds());

    const auto& v = poll.values();
    g.setColour(juce::Colour(palette::background).withAlpha(layout::kVeilAlpha));
    for (int n = 1; n <= layout::kSteps; ++n)
        if (!v.stepOn[size_t(n - 1)] && g.clipRegionIntersects(veilBox(n)))
            g.fillRect(veilBox(n));

    // the cables, from their image while none is plugged or pulled
    int plugged = v.reset;
    for (const int into : v.cable)
        plugged = plugged * 3 + std::clamp(into, 0, 2);
    if (plugged == 0)
        return;
    cables.paint(g, rect(layout::kPatchBay), plugged, [&v](juce::Graphics& art) {
        for (int n = 1; n <= layout::kSteps; ++n) {
            const int into = v.cable[size_t(n - 1)];
            if (into == 1 || into == 2)
                drawCable(art, stepJackBounds(n).getCentre(), controlJackBounds(into).getCentre(),
                          juce::Colour(layout::kCableColours[into]));
        }
        if (v.reset > 0 && v.reset <= layout::kSteps)
            drawCable(art, stepJackBounds(v.reset).getCentre(), controlJackBounds(layout::resetIn).getCentre(),
                      juce::Colour(layout::kCableColours[layout::resetIn]));
    });
}
