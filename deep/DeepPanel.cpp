/*
 * Shows one page of deep-parameter controls at a time and keeps it in step with the processor. A
 * page change empties the old page, lays out the rows through forEachRowCell and addDeepRow, then
 * adds the page's own tools; the components made go through adopt into pageComponents. Row values
 * travel through the attachments, while learn state, slot number, cables and theme are read from
 * the processor's atomics. tick and paint both fetch that state through followProcessor. clearPage
 * must run before a page is built, because raw pointers such as learnButton refer into
 * pageComponents.
 */
#include "deep/DeepPanel.h"

#include "deep/BankPage.h"
#include "deep/DeepTexts.h"
#include "deep/PageLayouts.h"
#include "engine/DeepTable.h"
#include "processor/SnurkProcessor.h"

#include <limits>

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

// Row 34 gives "sn2_34". The same string is the parameter id and the component id of the row's
// control, so the two must not drift apart.
juce::String deepId(int row) { return "sn2_" + juce::String(row); }

// never what a page shows: the status line is written at the next look
constexpr std::array<int, 4> kNoStatus { std::numeric_limits<int>::min(), 0, 0, 0 };

} // namespace

DeepPanel::DeepPanel(SnurkProcessor& p) : processor(p)
{
    for (int k = 0; k < kTabPages; ++k) {
        auto& tab = tabs[size_t(k)];
        tab.setComponentID("tab" + juce::String(k));
        // Tabs are 170 wide with a gap of 8; the seventh starts at 25 + 178 * 6 = 1093 and ends at
        // 1263, inside the 1290 wide panel.
        tab.setBounds(25 + 178 * k, 10, 170, 38);
        // The tabs are members, not page components, so showPage can drop the whole page without
        // destroying the button whose click is being handled.
        tab.onClick = [this, k] { showPage(k); };
        addAndMakeVisible(tab);
    }
    setTabTexts();

    // The value pointers are looked up once here and then read on each look. An unknown id gives a
    // null pointer, which moduleOuts and themeColour read as 0.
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
    // These three point into pageComponents and also tell followProcessor what the page has, so
    // they must be null once the components are gone.
    statusLine = nullptr;
    learnParameters = nullptr;
    learnButton = nullptr;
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
    // showPage sets the tab texts itself; the else branch serves a panel that has not shown a page
    // yet.
    if (page >= 0)
        showPage(page);
    else
        setTabTexts();
}

void DeepPanel::showPage(int newPage)
{
    // Checked before anything is dropped, so a bad number leaves the current page standing.
    if (newPage < 0 || newPage >= kPages)
        return;

    clearPage();
    setTabTexts();
    // The bank is page 7 and k stops at 6, so showing the bank leaves all tabs unlit.
    for (int k = 0; k < kTabPages; ++k)
        tabs[size_t(k)].setToggleState(k == newPage, juce::dontSendNotification);
    // Must be set before the steps below: the row layout, the switch, statusInputs and statusText
    // all go by it.
    page = newPage;

    forEachRowCell(page, [this](int row, juce::Rectangle<int> cell, const juce::String& prefix) {
        addDeepRow(row, cell, prefix);
    });
    switch (page) {
    case memory: buildMemoryTools(); break;
    case midi: buildMidiTools(); break;
    case nav: buildNavTools(); break;
    case bank: bankPage = std::make_unique<BankPage>(*this, processor, bankInput); break;
    default: break;
    }

    cables.update(moduleOuts());
    // The new status label is empty, while its inputs may equal those last shown. Without this
    // reset followProcessor would see no change and leave the line blank.
    shownStatus = kNoStatus;
    followProcessor();
    repaint();
}

void DeepPanel::tick()
{
    followProcessor();
    // cablesMoved carries over a change that paint already took into the cables; a comparison made
    // here would no longer find it.
    if ((page == patch && cables.update(moduleOuts())) || cablesMoved) {
        cablesMoved = false;
        repaint();
    }
}

void DeepPanel::paint(juce::Graphics& g)
{
    // up to date also in the first frame of a window shown again, when no
    // tick ran for a while: the page's controls paint after this, and cables
    // that moved are repainted whole at the next tick
    followProcessor();
    if (page == patch && cables.update(moduleOuts()))
        cablesMoved = true;
    g.fillAll(kBackground);
    g.setColour(themeColour());
    // The page area starts below the tabs, which end at y 48, and leaves a margin of 6 at the
    // sides and the bottom.
    g.fillRoundedRectangle(juce::Rectangle<int>(6, 54, getWidth() - 12, getHeight() - 60).toFloat(), 3.0f);
    if (page == patch)
        cables.paint(g);
}

// ---- creation operations ------------------------------------------------------

void DeepPanel::adopt(std::unique_ptr<juce::Component> component)
{
    // The child is added while the local pointer still owns it. The vector holds pointers, so
    // references handed out by place stay valid when it grows.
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
    auto& field = place(std::make_unique<juce::TextEditor>(), cell.reduced(kInset));
    // one line, in the middle of the field's height (the hint text as well)
    field.setJustification(juce::Justification::centredLeft);
    // The top indent is set to 0 because it would push the text below the middle; the left indent
    // is kept as it was.
    field.setIndents(field.getLeftIndent(), 0);
    return field;
}

juce::Label& DeepPanel::addStatusLine(juce::Rectangle<int> cell)
{
    statusLine = &addLabel(cell, {});
    statusLine->setComponentID("status");
    return *statusLine;
}

void DeepPanel::bindButton(juce::Button& button, const juce::String& parameterId)
{
    // Set even when the parameter does not exist: the button then still toggles on a click but is
    // attached to nothing.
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

    // In a 128 high cell at y 62 the label takes 62 to 90, leaving 100 below. A 38 high control is
    // centred there at 90 + 31 = 121, and the inset then shrinks it to 30. A cell lower than 28
    // gives all its height to the label.
    const int labelHeight = juce::jmin(cell.getHeight(), kLabelHeight);
    auto& label = addLabel(cell.withHeight(labelHeight), prefix + juce::String::fromUTF8(english ? r.nameEn : r.nameSv));
    label.setColour(juce::Label::textColourId, kRowLabelColour);
    label.setComponentID(id + "/label");

    const auto below = cell.withTrimmedTop(labelHeight);
    const int controlTop = below.getY() + (below.getHeight() - kControlHeight) / 2;

    // The row's data picks the control: choices give a combo box, a range of exactly 0 to 1 an ON
    // button, anything else a slider. Choices are tested first, so a two-choice row with range 0
    // to 1 still gets its combo box.
    if (r.choices != nullptr) {
        auto& combo = addComboBox({ cell.getX(), controlTop, cell.getWidth(), kControlHeight });
        const char* items = (!english && r.choicesSv != nullptr) ? r.choicesSv : r.choices;
        // The items must be in before the attachment is made, since it turns the parameter's value
        // into an item index using the number of items.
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
        // This range is what an unbound slider keeps; an attachment replaces it with the
        // parameter's own.
        slider.setRange(r.minimum, r.maximum, 1.0);
        slider.setComponentID(id);
        if (bound)
            sliderAttachments.push_back(std::make_unique<Apvts::SliderAttachment>(apvts, id, slider));
        giveValueWords(slider, row);
    }
}

void DeepPanel::giveValueWords(juce::Slider& slider, int row)
{
    // The first entry whose half-open range holds the row wins: firstRow 10 with 4 rows would
    // cover 10 to 13. A row in no range keeps its plain texts.
    for (const auto& word : kValueWords) {
        if (row < word.firstRow || row >= word.firstRow + word.rows)
            continue;
        // after the attachment, which installs the parameter's own texts
        const int value = word.value;
        // The shown word is fixed in the language of the moment, which suffices because a language
        // change rebuilds the page. Both words are captured for typing, so "Av" is understood in
        // an English panel too.
        const auto text = shown(word.words);
        const auto english = juce::String::fromUTF8(word.words.english);
        const auto swedish = juce::String::fromUTF8(word.words.swedish);
        slider.textFromValueFunction = [value, text](double v) {
            const int whole = juce::roundToInt(v);
            return whole == value ? text : juce::String(whole);
        };
        slider.valueFromTextFunction = [value, english, swedish](const juce::String& typed) {
            const auto t = typed.trim();
            return (t.equalsIgnoreCase(english) || t.equalsIgnoreCase(swedish)) ? double(value) : double(t.getIntValue());
        };
        // The slider has already written its text with the earlier function; this writes it again
        // with the word.
        slider.updateText();
        return;
    }
}

// ---- the pages' own tools ---------------------------------------------------------

void DeepPanel::buildMemoryTools()
{
    for (int g = 0; g < snurk::kMemorySlots; ++g) {
        // The columns match the chain links above, which also start at 21 and are 156 wide. For g
        // = 2, x is 333 and the buttons read "Store C" and "C > PANEL".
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
        // Item ids are the parameter index plus 1, because id 0 means nothing selected in a combo
        // box. Nameless parameters are skipped, so an id is not a position in the list.
        if (name.isNotEmpty())
            parameters.addItem(name, parameter->getParameterIndex() + 1);
    }
    parameters.setSelectedId(learnChoice, juce::dontSendNotification);
    // Capturing the combo box by reference holds because it and the buttons using it belong to the
    // same page and go together.
    parameters.onChange = [this, &parameters] { learnChoice = parameters.getSelectedId(); };
    learnParameters = &parameters;

    learnButton = &addButton({ 500, 575, 140, 48 }, shown(kLearn), [this] { pressLearn(); });
    learnButton->setComponentID("learn");
    addButton({ 650, 575, 140, 48 }, shown(kClear), [this, &parameters] {
        processor.clearLearnedParameter(parameters.getSelectedId() - 1);
        // Shows the new mapping in the status line at once instead of at the next tick.
        followProcessor();
    }).setComponentID("clear");

    auto& drag = place(std::make_unique<Drag>(shown(kDragMidi)), { 829, 579, 372, 40 });
    drag.setComponentID("drag");
    drag.onDragStart = [this] {
        const auto file = processor.exportClip();
        // An empty File means there is nothing to drag. fileDrag is looked up when the drag
        // starts, so a later setFileDrag also applies to a page already built.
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

void DeepPanel::pressLearn()
{
    // nothing chosen: id 0, so the learn target is -1; pressed again while
    // armed for the chosen parameter, LEARN disarms
    const int chosen = learnParameters->getSelectedId() - 1;
    const int armed = processor.shared().learnTarget.load();
    // With index 12 chosen, armed 12 gives -1 and armed 5 gives 12. With nothing chosen the result
    // is -1 whatever was armed.
    processor.learnParameter(armed == chosen ? -1 : chosen);
    followProcessor();
}

// ---- what the panel reads -------------------------------------------------------

void DeepPanel::followProcessor()
{
    if (statusLine != nullptr) {
        const auto inputs = statusInputs();
        if (inputs != shownStatus) {
            shownStatus = inputs;
            statusLine->setText(statusText(inputs), juce::dontSendNotification);
        }
    }
    // LEARN does not toggle on clicks; its lit state comes from the learn target here, so it also
    // goes out when learning ends elsewhere.
    if (learnButton != nullptr)
        learnButton->setToggleState(processor.shared().learnTarget.load() >= 0, juce::dontSendNotification);
    if (bankPage != nullptr)
        bankPage->followPreset();
}

DeepPanel::StatusInputs DeepPanel::statusInputs() const
{
    const auto& shared = processor.shared();
    const int cc = shared.lastLearnedCc.load();
    if (page != midi)
        return { shared.publishedSlot.load(), cc, 0, 0 };

    // the MIDI page: armed for a parameter, or the last controller learned
    // and what it drives, or how many controllers drive something
    const int target = shared.learnTarget.load();
    // The controller number is range-checked before it indexes the map. The last controller may
    // since have lost its parameter, and then learned is -1 as well.
    const int learned = cc >= 0 && cc < int(shared.ccMap.size()) ? shared.ccMap[size_t(cc)].load() : -1;
    int mapped = 0;
    if (target < 0 && learned < 0)
        for (const auto& entry : shared.ccMap)
            mapped += entry.load() >= 0 ? 1 : 0;
    // CC 74 driving parameter 12 gives { -1, 74, 12, 0 }. If CC 74 drives nothing and three others
    // do, it gives { -1, -1, -1, 3 }; the number is hidden so that it cannot cause a rewrite of an
    // unchanged text.
    return { target, learned >= 0 ? cc : -1, learned, mapped };
}

juce::String DeepPanel::statusText(const StatusInputs& inputs) const
{
    if (page != midi)
        return "LIVE  " + juce::String(inputs[0]) + "     /     CC  " + juce::String(inputs[1]);

    const auto [target, cc, learned, mapped] = inputs;
    if (target >= 0)
        return shown(kLearning).replace("%p", parameterName(target));
    // The number goes in before the name, so a "%c" inside a parameter's name would stay as it is.
    if (learned >= 0)
        return shown(kLastLearned).replace("%c", juce::String(cc)).replace("%p", parameterName(learned));
    if (mapped > 0)
        return shown(kControllersLearned).replace("%n", juce::String(mapped));
    return shown(kNothingLearned);
}

juce::String DeepPanel::parameterName(int index) const
{
    const auto& parameters = processor.getParameters();
    return index >= 0 && index < parameters.size() ? parameters[index]->getName(80) : juce::String();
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
    // The clamp matches the three entries of kThemes and has to change with them.
    return kThemes[juce::jlimit(0, 2, theme)];
}
