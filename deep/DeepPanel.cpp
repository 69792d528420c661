#include "deep/DeepPanel.h"

#include "deep/BankPage.h"
#include "deep/DeepTexts.h"
#include "deep/PageLayouts.h"
#include "engine/DeepTable.h"
#include "processor/SnurkProcessor.h"

using namespace snurk::deepview;

namespace {

constexpr int kInset = 4;              // a component sits this far inside its cell
constexpr int kLabelHeight = 28;       // the top of a deep row's cell
constexpr int kControlHeight = 38;
constexpr int kOnButtonWidth = 82;
const juce::Colour kBackground(0xFF141619);
const juce::Colour kRowLabelColour(0xFFE6C997);
const juce::Colour kKnobColour(0xFFEBB765);
const juce::Colour kThemes[] = { juce::Colour(0xFF35383A), juce::Colour(0xFF514739), juce::Colour(0xFF203043) };

juce::String deepId(int row) { return "sn2_" + juce::String(row); }

} // namespace

DeepPanel::DeepPanel(SnurkProcessor& p) : processor(p)
{
    for (int k = 0; k < kTabPages; ++k) {
        auto& tab = tabs[size_t(k)];
        tab.setComponentID("tab" + juce::String(k));
        tab.setBounds(25 + 178 * k, 10, 170, 38);
        tab.onClick = [this, k] { showPage(k); };
        addAndMakeVisible(tab);
    }
    setTabTexts();

    auto& apvts = processor.parameters();
    for (int k = 0; k < kCableModules; ++k)
        outValues[size_t(k)] = apvts.getRawParameterValue(deepId(snurk::deep::moduleRow(k, snurk::deep::out)));
    themeValue = apvts.getRawParameterValue(deepId(snurk::deep::panelTheme));

    fileDrag = [](const juce::File& file) {
        juce::DragAndDropContainer::performExternalDragDropOfFiles({ file.getFullPathName() }, false, nullptr, nullptr);
    };
}

DeepPanel::~DeepPanel() { clearPage(); }

void DeepPanel::clearPage()
{
    // the attachments point at the components: they go first
    bankPage.reset();
    statusLine = nullptr;
    sliderAttachments.clear();
    comboAttachments.clear();
    buttonAttachments.clear();
    pageComponents.clear();
}

void DeepPanel::setTabTexts()
{
    for (int k = 0; k < kTabPages; ++k)
        tabs[size_t(k)].setButtonText(shown(kTabTexts[k]));
}

void DeepPanel::applyLanguage()
{
    if (page >= 0)
        showPage(page);
    else
        setTabTexts();
}

void DeepPanel::showPage(int newPage)
{
    if (newPage < 0 || newPage >= kPages)
        return;

    clearPage();
    setTabTexts();
    for (int k = 0; k < kTabPages; ++k)
        tabs[size_t(k)].setToggleState(k == newPage, juce::dontSendNotification);
    page = newPage;

    forEachRowCell(page, [this](int row, juce::Rectangle<int> cell, const juce::String& prefix) {
        addDeepRow(row, cell, prefix);
    });
    switch (page) {
    case memory: buildMemoryTools(); break;
    case midi: buildMidiTools(); break;
    case nav: buildNavTools(); break;
    case bank: bankPage = std::make_unique<BankPage>(*this, processor); break;
    default: break;
    }

    cables.update(moduleOuts());
    if (statusLine != nullptr)
        statusLine->setText(statusText(), juce::dontSendNotification);
    repaint();
}

void DeepPanel::tick()
{
    if (statusLine != nullptr)
        statusLine->setText(statusText(), juce::dontSendNotification);
    if ((page == patch && cables.update(moduleOuts())) || cablesMoved) {
        cablesMoved = false;
        repaint();
    }
}

void DeepPanel::paint(juce::Graphics& g)
{
    // up to date also in the first frame of a window shown again, when no
    // tick ran for a while: the status line paints after this, and cables
    // that moved are repainted whole at the next tick
    if (statusLine != nullptr)
        statusLine->setText(statusText(), juce::dontSendNotification);
    if (page == patch && cables.update(moduleOuts()))
        cablesMoved = true;
    g.fillAll(kBackground);
    g.setColour(themeColour());
    g.fillRoundedRectangle(juce::Rectangle<int>(6, 54, getWidth() - 12, getHeight() - 60).toFloat(), 3.0f);
    if (page == patch)
        cables.paint(g);
}

// ---- creation operations ------------------------------------------------------

void DeepPanel::adopt(std::unique_ptr<juce::Component> component)
{
    addAndMakeVisible(*component);
    pageComponents.push_back(std::move(component));
}

juce::Label& DeepPanel::addLabel(juce::Rectangle<int> cell, const juce::String& text)
{
    auto& label = place(std::make_unique<juce::Label>(juce::String(), text), cell.reduced(kInset));
    label.setJustificationType(juce::Justification::centred);
    return label;
}

juce::TextButton& DeepPanel::addButton(juce::Rectangle<int> cell, const juce::String& text, std::function<void()> action)
{
    auto& button = place(std::make_unique<juce::TextButton>(text), cell.reduced(kInset));
    button.onClick = std::move(action);
    return button;
}

juce::ComboBox& DeepPanel::addComboBox(juce::Rectangle<int> cell)
{
    return place(std::make_unique<juce::ComboBox>(), cell.reduced(kInset));
}

juce::TextEditor& DeepPanel::addTextEditor(juce::Rectangle<int> cell)
{
    return place(std::make_unique<juce::TextEditor>(), cell.reduced(kInset));
}

juce::Label& DeepPanel::addStatusLine(juce::Rectangle<int> cell)
{
    statusLine = &addLabel(cell, {});
    statusLine->setComponentID("status");
    return *statusLine;
}

void DeepPanel::bindButton(juce::Button& button, const juce::String& parameterId)
{
    button.setClickingTogglesState(true);
    if (processor.parameters().getParameter(parameterId) != nullptr)
        buttonAttachments.push_back(std::make_unique<Apvts::ButtonAttachment>(processor.parameters(), parameterId, button));
}

void DeepPanel::addDeepRow(int row, juce::Rectangle<int> cell, const juce::String& prefix)
{
    const auto r = snurk::deepRow(row);
    const bool english = sprak::isEnglish();
    const auto id = deepId(row);
    auto& apvts = processor.parameters();
    const bool bound = apvts.getParameter(id) != nullptr;   // else the control shows but moves nothing

    const int labelHeight = juce::jmin(cell.getHeight(), kLabelHeight);
    auto& label = addLabel(cell.withHeight(labelHeight), prefix + juce::String::fromUTF8(english ? r.nameEn : r.nameSv));
    label.setColour(juce::Label::textColourId, kRowLabelColour);
    label.setComponentID(id + "/label");

    const auto below = cell.withTrimmedTop(labelHeight);
    const int controlTop = below.getY() + (below.getHeight() - kControlHeight) / 2;

    if (r.choices != nullptr) {
        auto& combo = addComboBox({ cell.getX(), controlTop, cell.getWidth(), kControlHeight });
        const char* items = (!english && r.choicesSv != nullptr) ? r.choicesSv : r.choices;
        combo.addItemList(juce::StringArray::fromTokens(juce::String::fromUTF8(items), "|", ""), 1);
        combo.setComponentID(id);
        if (bound)
            comboAttachments.push_back(std::make_unique<Apvts::ComboBoxAttachment>(apvts, id, combo));
    } else if (r.minimum == 0 && r.maximum == 1) {
        auto& button = addButton({ cell.getX() + (cell.getWidth() - kOnButtonWidth) / 2, controlTop, kOnButtonWidth,
                                   kControlHeight },
                                 shown(kOn));
        button.setComponentID(id);
        bindButton(button, id);
    } else {
        auto& slider = place(std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag,
                                                            juce::Slider::TextBoxBelow),
                             below.reduced(kInset));
        slider.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 72, 18);
        slider.setColour(juce::Slider::rotarySliderFillColourId, kKnobColour);
        slider.setRange(r.minimum, r.maximum, 1.0);
        slider.setComponentID(id);
        if (bound)
            sliderAttachments.push_back(std::make_unique<Apvts::SliderAttachment>(apvts, id, slider));
    }
}

// ---- the pages' own tools ---------------------------------------------------------

void DeepPanel::buildMemoryTools()
{
    for (int g = 0; g < snurk::kMemorySlots; ++g) {
        const int x = 21 + 156 * g;
        const auto letter = juce::String::charToString(juce::juce_wchar('A' + g));
        addButton({ x, 385, 156, 52 }, shown(kStore) + letter, [this, g] { processor.storeSlot(g); })
            .setComponentID("store" + juce::String(g));
        addButton({ x, 437, 156, 52 }, letter + kRecallSuffix, [this, g] { processor.recallSlotToPanel(g); })
            .setComponentID("recall" + juce::String(g));
    }
    addStatusLine({ 20, 540, 1250, 45 });
}

void DeepPanel::buildMidiTools()
{
    addLabel({ 845, 435, 414, 68 }, shown(kGridHint)).setComponentID("gridHint");

    auto& parameters = addComboBox({ 24, 575, 460, 48 });
    parameters.setComponentID("parameters");
    for (auto* parameter : processor.getParameters()) {
        const auto name = parameter->getName(80);
        if (name.isNotEmpty())
            parameters.addItem(name, parameter->getParameterIndex() + 1);
    }
    // nothing chosen: id 0, so the learn target is -1
    addButton({ 500, 575, 140, 48 }, shown(kLearn), [this, &parameters] {
        processor.learnParameter(parameters.getSelectedId() - 1);
    }).setComponentID("learn");
    addButton({ 650, 575, 140, 48 }, shown(kClear), [this, &parameters] {
        processor.clearLearnedParameter(parameters.getSelectedId() - 1);
    }).setComponentID("clear");

    auto& drag = place(std::make_unique<Drag>(shown(kDragMidi)), { 829, 579, 372, 40 });
    drag.setComponentID("drag");
    drag.onDragStart = [this] {
        const auto file = processor.exportClip();
        if (file != juce::File() && fileDrag)
            fileDrag(file);
    };

    addStatusLine({ 24, 645, 1200, 40 });
}

void DeepPanel::buildNavTools()
{
    auto& navSwitch = addButton({ 390, 110, 510, 52 }, kNavSwitch);
    navSwitch.setComponentID("nav");
    bindButton(navSwitch, "nav");
    addLabel({ 50, 575, 1190, 46 }, shown(kNavHint)).setComponentID("navHint");
}

// ---- what the panel reads -------------------------------------------------------

juce::String DeepPanel::statusText() const
{
    const auto& shared = processor.shared();
    return "LIVE  " + juce::String(shared.publishedSlot.load()) + "     /     CC  "
           + juce::String(shared.lastLearnedCc.load());
}

PatchCables::Outs DeepPanel::moduleOuts() const
{
    PatchCables::Outs outs {};
    for (size_t k = 0; k < outs.size(); ++k)
        outs[k] = outValues[k] != nullptr ? int(outValues[k]->load()) : 0;
    return outs;
}

juce::Colour DeepPanel::themeColour() const
{
    const int theme = themeValue != nullptr ? int(themeValue->load()) : 0;
    return kThemes[juce::jlimit(0, 2, theme)];
}
