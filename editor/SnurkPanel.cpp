#include "editor/SnurkPanel.h"

#include "editor/Drawing.h"
#include "editor/Palette.h"
#include "editor/Sprak.h"
#include "editor/ValueTexts.h"
#include "processor/SnurkProcessor.h"

#include <algorithm>
#include <cmath>

namespace {

using layout::Kind;

juce::Rectangle<int> rect(const layout::Box& b) { return { b.x, b.y, b.w, b.h }; }
juce::Rectangle<float> rectF(const layout::Box& b) { return rect(b).toFloat(); }
juce::Rectangle<int> area(layout::Area a) { return rect(layout::kAreas[a].box); }

juce::String text(const char* utf8) { return juce::String::fromUTF8(utf8); }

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

// A patch cable hanging from p to q, with a plug at each end.
void drawCable(juce::Graphics& g, juce::Point<float> p, juce::Point<float> q, juce::Colour c)
{
    const float sag = std::abs(p.x - q.x) * 0.025f + 10.0f;
    juce::Path path;
    path.startNewSubPath(p);
    path.cubicTo(p.x, p.y + sag, q.x, q.y + sag, q.x, q.y);

    g.setColour(juce::Colour(0x59000000));
    g.strokePath(path, juce::PathStrokeType(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                 juce::AffineTransform::translation(0.0f, 3.0f));
    g.setColour(c);
    g.strokePath(path, juce::PathStrokeType(3.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    for (const auto end : { p, q }) {
        g.setColour(c.darker(0.35f));
        g.fillEllipse(end.x - 5.5f, end.y - 5.5f, 11.0f, 11.0f);
        g.setColour(juce::Colour(palette::plugHole));
        g.fillEllipse(end.x - 2.0f, end.y - 2.0f, 4.0f, 4.0f);
    }
}

juce::StringArray itemsOf(const char* utf8) { return juce::StringArray::fromTokens(text(utf8), "|", ""); }

} // namespace

SnurkPanel::SnurkPanel(SnurkProcessor& p) : processor(p), state(p.parameters()), deep(p)
{
    // what the plate paints from, and the knob texts read
    const auto lookUp = [this](const juce::String& id) { return state.getRawParameterValue(id); };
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
        if (c.row->kind != Kind::header)
            addAndMakeVisible(c.component);
    startStop = dynamic_cast<juce::TextButton*>(findControl("startStop"));
    presetBox = dynamic_cast<juce::ComboBox*>(findControl("presetBox"));

    setLookAndFeel(&lookAndFeel);
    sprak::initialise();
    captureTooltipSources();
    applyLanguage();

    addChildComponent(deep);   // above every control, so that it covers them when shown
    for (const auto& c : controls)
        if (c.row->kind == Kind::header)
            addAndMakeVisible(c.component);
    // (the about card goes on top of everything, hidden)

    setOpaque(true);
    setSize(layout::kWidth, layout::kHeight);
    startTimer(layout::kRefreshInterval);
}

SnurkPanel::~SnurkPanel()
{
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

void SnurkPanel::captureTooltipSources()
{
    const auto capture = [this](juce::Component* c) {
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(c))
            if (client->getTooltip().isNotEmpty())
                tooltipSources[client] = client->getTooltip();
    };
    for (auto* child : getChildren()) {
        capture(child);
        for (auto* grandchild : child->getChildren())
            capture(grandchild);
    }
}

juce::Component* SnurkPanel::findControl(const juce::String& key) const
{
    for (const auto& c : controls)
        if (c.key == key)
            return c.component;
    return nullptr;
}

int SnurkPanel::valueOf(const std::atomic<float>* value) const
{
    return value != nullptr ? int(value->load(std::memory_order_relaxed)) : 0;
}

bool SnurkPanel::isOn(const std::atomic<float>* value) const
{
    return value != nullptr && value->load(std::memory_order_relaxed) > 0.5f;
}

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
    if (deep.currentPage() >= 0)
        deep.showPage(deep.currentPage());

    for (const auto& c : controls) {
        const auto& row = *c.row;
        if (row.kind == Kind::header) {
            static_cast<juce::TextButton*>(c.component)->setButtonText(text(english ? row.english : row.text));
        } else if (row.kind == Kind::toggle || row.kind == Kind::action) {
            // always from the Swedish source, so switching back works
            const juce::String source = row.text != nullptr ? text(row.text) : juce::String(c.step);
            static_cast<juce::TextButton*>(c.component)->setButtonText(sprak::translate(source));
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
    // (the preset box's list is built in the current language here)
    followPresetBox();

    for (const auto& [client, source] : tooltipSources)
        client->setTooltip(sprak::translate(source));
    repaint();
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
}

void SnurkPanel::timerCallback()
{
    const bool deepVisible = deep.isVisible();
    if (deepVisible)
        deep.tick();

    snurk::PanelFlags now;
    now.themeKey = valueOf(values.wood) * 3 + valueOf(values.panelColour);
    now.synk = isOn(values.synk);
    now.range5 = isOn(values.range5);
    now.deepVisible = deepVisible;
    const auto r = poll.tick(processor.shared(), now);

    if (r.wholePanel)
        repaint();
    if (!r.mainPanel)
        return;
    followPresetBox();
    if (r.upperSections) {
        repaint(area(layout::clockSection));
        repaint(area(layout::stepSection));
    }
    startStop->setToggleState(r.running, juce::dontSendNotification);
}

void SnurkPanel::paint(juce::Graphics& g)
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

    const int mode = std::clamp(valueOf(values.mode), 0, 5);
    drawText(g, sprak::translate(text(layout::kModeNames[mode])), layout::kModeName);
    drawText(g, mode < 3 ? juce::String(text(layout::kThreeRows))
                         : text(layout::kOneRow) + sprak::translate(text(layout::kInSeries)),
             layout::kModeRows);

    const auto lamps = snurk::readLamps(processor.shared(), mode, isOn(values.vaxelB), isOn(values.vaxelC));
    g.setColour(juce::Colour(lamps.clock ? palette::amber : layout::kClockLampUnlit));
    g.fillEllipse(rectF(layout::kClockLamp));

    for (const auto& label : layout::kRowLabels)
        drawText(g, sprak::translate(text(label.text)), label.style);
    for (int i = 0; i < layout::kControlJacks; ++i)
        drawText(g, layout::kControlJackLabels[i], layout::kJackLabelStyle,
                 rect(layout::kControlJackLabel).translated(0, layout::kControlJackStride * i));

    const std::array<const std::array<bool, 12>*, 3> lit { &lamps.rowA, &lamps.rowB, &lamps.rowC };
    for (size_t row = 0; row < lit.size(); ++row) {
        const auto& look = layout::kLampRows[row];
        for (int j = 0; j < layout::kSteps; ++j) {
            g.setColour(juce::Colour((*lit[row])[size_t(j)] ? look.lit : look.unlit));
            g.fillEllipse(float(layout::kLampX + layout::kStepStride * j), float(look.y), float(layout::kLampSize),
                          float(layout::kLampSize));
        }
    }

    const int reset = valueOf(values.reset);
    std::array<bool, layout::kControlJacks> pluggedIn { reset > 0, false, false };
    for (int n = 1; n <= layout::kSteps; ++n) {
        const int cable = valueOf(values.cable[size_t(n - 1)]);
        drawJack(g, stepJackBounds(n), reset == n || cable != 0);
        if (cable == 1 || cable == 2)
            pluggedIn[size_t(cable)] = true;
    }
    for (int i = 0; i < layout::kControlJacks; ++i)
        drawJack(g, controlJackBounds(i), pluggedIn[size_t(i)]);
}

void SnurkPanel::paintOverChildren(juce::Graphics& g)
{
    if (deep.isVisible())   // (and while the about card is shown)
        return;

    g.setColour(juce::Colour(palette::background).withAlpha(layout::kVeilAlpha));
    for (int n = 1; n <= layout::kSteps; ++n)
        if (values.stepOn[size_t(n - 1)] != nullptr && !isOn(values.stepOn[size_t(n - 1)]))
            g.fillRect(rect(layout::kVeil).translated(layout::kStepStride * (n - 1), 0));

    for (int n = 1; n <= layout::kSteps; ++n) {
        const int cable = valueOf(values.cable[size_t(n - 1)]);
        if (cable == 1 || cable == 2)
            drawCable(g, stepJackBounds(n).getCentre(), controlJackBounds(cable).getCentre(),
                      juce::Colour(layout::kCableColours[cable]));
    }
    if (const int reset = valueOf(values.reset); reset > 0 && reset <= layout::kSteps)
        drawCable(g, stepJackBounds(reset).getCentre(), controlJackBounds(layout::resetIn).getCentre(),
                  juce::Colour(layout::kCableColours[layout::resetIn]));
}
