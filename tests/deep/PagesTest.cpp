// The deep view's pages: where the layout puts every control, what kind of
// control each row gets, the texts in both languages, that a page leaves
// nothing behind, that the controls follow the parameters both ways, and the
// rendered background.

#include "DeepFixture.h"

#include "deep/PageLayouts.h"
#include "engine/DeepTable.h"

#include <map>
#include <set>

using namespace snurk;
using namespace snurk::test;
using namespace snurk::deepview;

namespace {

using DeepPages = DeepPanelTest;

juce::String rowId(int row) { return "sn2_" + juce::String(row); }

TEST_F(DeepPages, TabsSitInARowAndMarkTheShownPage)
{
    EXPECT_EQ(panel.currentPage(), -1);
    EXPECT_EQ(panel.getNumChildComponents(), 7);   // nothing but the tabs before a page is shown
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(get<juce::TextButton>("tab" + juce::String(k)).getBounds(), juce::Rectangle<int>(25 + 178 * k, 10, 170, 38));

    for (int page = 0; page < 8; ++page) {
        if (page < 7)
            click(get<juce::TextButton>("tab" + juce::String(page)));
        else
            panel.showPage(7);   // the bank has no tab of its own
        EXPECT_EQ(panel.currentPage(), page);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(get<juce::TextButton>("tab" + juce::String(k)).getToggleState(), k == page) << page << " " << k;
    }
}

struct Placement {
    int page;
    const char* id;
    juce::Rectangle<int> bounds;
};

// Each component sits 4 pixels inside its cell; a row's label takes the top
// 28 pixels of the cell and a 38-pixel control is centred in the rest.
const Placement kPlacements[] = {
    { steps, "sn2_34/label", { 25, 66, 96, 20 } },
    { steps, "sn2_34", { 25, 94, 96, 92 } },           // slider: all of the cell below the label
    { steps, "sn2_93", { 1169, 606, 96, 92 } },        // last step of the Channel band
    { steps, "sn2_70", { 36, 509, 74, 30 } },          // Lock: an 82 x 38 button, centred
    { mechanics, "sn2_0", { 25, 154, 200, 30 } },
    { mechanics, "sn2_15", { 649, 466, 200, 150 } },
    { mechanics, "sn2_32", { 857, 526, 200, 30 } },
    { mechanics, "sn2_33", { 1128, 526, 74, 30 } },
    { patch, "sn2_151", { 649, 115, 200, 30 } },
    { patch, "sn2_152", { 857, 94, 200, 72 } },
    { patch, "sn2_177", { 857, 634, 200, 72 } },
    { patch, "sn2_22", { 1065, 250, 200, 120 } },
    { scale, "sn2_19", { 855, 138, 74, 30 } },
    { scale, "sn2_94", { 36, 341, 74, 30 } },
    { scale, "sn2_117", { 1169, 456, 96, 128 } },
    { memory, "sn2_26", { 25, 139, 200, 30 } },
    { memory, "sn2_134", { 25, 286, 148, 30 } },
    { memory, "store0", { 25, 389, 148, 44 } },
    { memory, "recall7", { 1117, 441, 148, 44 } },
    { memory, "status", { 24, 544, 1242, 37 } },
    { midi, "sn2_118", { 25, 94, 200, 84 } },
    { midi, "sn2_126", { 25, 361, 200, 30 } },
    { midi, "sn2_25", { 857, 361, 200, 30 } },
    { midi, "sn2_180", { 1128, 361, 74, 30 } },
    { midi, "gridHint", { 849, 439, 406, 60 } },
    { midi, "parameters", { 28, 579, 452, 40 } },
    { midi, "learn", { 504, 579, 132, 40 } },
    { midi, "clear", { 654, 579, 132, 40 } },
    { midi, "drag", { 829, 579, 372, 40 } },
    { midi, "status", { 28, 649, 1192, 32 } },
    { nav, "nav", { 394, 114, 502, 44 } },
    { nav, "sn2_142", { 25, 296, 408, 30 } },
    { nav, "sn2_147", { 857, 451, 408, 30 } },
    { nav, "navHint", { 54, 579, 1182, 38 } },
    { bank, "search", { 144, 114, 692, 34 } },
    { bank, "favouritesOnly", { 854, 114, 272, 34 } },   // placed exactly, not in a cell
    { bank, "factoryList", { 144, 169, 692, 40 } },
    { bank, "favourite", { 854, 169, 272, 40 } },
    { bank, "heading", { 144, 294, 982, 32 } },
    { bank, "name", { 144, 354, 692, 34 } },
    { bank, "bankList", { 144, 409, 412, 34 } },
    { bank, "status", { 144, 464, 982, 32 } },
    { bank, "save", { 854, 354, 132, 34 } },
    { bank, "saveOver", { 994, 354, 132, 34 } },
    { bank, "rename", { 564, 409, 132, 34 } },
    { bank, "delete", { 704, 409, 132, 34 } },
    { bank, "load", { 854, 409, 272, 34 } },
    { bank, "confirmation", { 0, 54, 1290, 676 } },   // over the page below the tabs
};

TEST_F(DeepPages, ComponentsSitInTheirCells)
{
    for (const auto& p : kPlacements) {
        panel.showPage(p.page);
        EXPECT_EQ(get<juce::Component>(p.id).getBounds(), p.bounds) << "page " << p.page << " " << p.id;
    }
}

enum class Kind { combo, onButton, slider };

struct Control {
    int page;
    int row;
    Kind kind;
};

const Control kControls[] = {
    { mechanics, 0, Kind::combo },  { mechanics, 14, Kind::slider }, { mechanics, 15, Kind::slider },
    { mechanics, 32, Kind::combo }, { mechanics, 33, Kind::onButton },
    { scale, 16, Kind::combo },     { scale, 17, Kind::combo },      { scale, 19, Kind::onButton },   // Held notes
    { scale, 20, Kind::onButton },  { scale, 94, Kind::onButton },   { scale, 106, Kind::slider },
    { steps, 34, Kind::slider },    { steps, 46, Kind::slider },     { steps, 70, Kind::onButton },
    { memory, 26, Kind::combo },    { memory, 29, Kind::slider },    // Chain: 0 ... 8 without a list
    { memory, 134, Kind::combo },   { patch, 148, Kind::combo },     { patch, 150, Kind::combo },
    { patch, 151, Kind::combo },    { patch, 152, Kind::slider },    { midi, 122, Kind::slider },
    { midi, 126, Kind::combo },     { midi, 23, Kind::onButton },    { nav, 142, Kind::combo },
};

TEST_F(DeepPages, EachRowGetsTheControlItsRangeAsks)
{
    for (const auto& c : kControls) {
        panel.showPage(c.page);
        const auto row = deepRow(c.row);
        auto& control = get<juce::Component>(rowId(c.row));
        SCOPED_TRACE(rowId(c.row).toStdString());
        switch (c.kind) {
        case Kind::combo:
            ASSERT_NE(dynamic_cast<juce::ComboBox*>(&control), nullptr);
            EXPECT_EQ(dynamic_cast<juce::ComboBox&>(control).getNumItems(), row.maximum - row.minimum + 1);
            break;
        case Kind::onButton: {
            auto* button = dynamic_cast<juce::TextButton*>(&control);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->getClickingTogglesState());
            break;
        }
        case Kind::slider: {
            auto* slider = dynamic_cast<juce::Slider*>(&control);
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
            EXPECT_EQ(slider->getTextBoxPosition(), juce::Slider::TextBoxBelow);
            EXPECT_EQ(slider->getMinimum(), row.minimum);
            EXPECT_EQ(slider->getMaximum(), row.maximum);
            EXPECT_EQ(slider->getInterval(), 1.0);
            EXPECT_EQ(slider->findColour(juce::Slider::rotarySliderFillColourId), juce::Colour(0xFFEBB765));
            break;
        }
        }
    }
}

struct Text {
    int page;
    const char* id;
    int item;   // for a combo box: the item shown; -1 otherwise
    const char* swedish;
    const char* english;
};

const Text kTexts[] = {
    { steps, "tab0", -1, "STEG", "STEPS" },
    { steps, "tab1", -1, "MEKANIK", "MECHANICS" },
    { steps, "tab3", -1, "SKALA", "SCALE" },
    { steps, "tab4", -1, "MINNE", "MEMORY" },
    { steps, "sn2_34/label", -1, "1 Chans", "1 Chance" },
    { steps, "sn2_93/label", -1, "12 Kanal", "12 Channel" },
    { steps, "sn2_70", -1, "PÅ", "ON" },
    { mechanics, "sn2_13/label", -1, "Minnesfel", "Recall" },
    { mechanics, "sn2_0", 0, "Framåt", "Forward" },
    { mechanics, "sn2_0", 4, "Vandring", "Walk" },
    { mechanics, "sn2_32", 1, "Verkstad", "Verkstad" },
    { patch, "sn2_148", 7, "Brus", "Noise" },
    { patch, "sn2_150", 0, "Dämpare", "Attenuate" },
    { patch, "sn2_151", 0, "AV", "OFF" },
    { patch, "sn2_151", 8, "CC B", "CC B" },
    { scale, "sn2_16", 10, "Egen", "Custom" },
    { scale, "sn2_17", 1, "C#", "C#" },
    { scale, "sn2_18", 5, "Dur maj7", "Maj 7" },
    { scale, "sn2_19", -1, "PÅ", "ON" },
    { scale, "sn2_94/label", -1, "0 Egen", "0 Custom" },
    { scale, "sn2_117/label", -1, "11 Cent", "11 Cents" },
    { memory, "sn2_26", 0, "Panel", "Panel" },   // Memory: the English items in Swedish too
    { memory, "sn2_27", 8, "H", "H" },
    { memory, "sn2_136/label", -1, "3 Kedja", "3 Chain" },
    { memory, "store0", -1, "Spara A", "Store A" },
    { memory, "store7", -1, "Spara H", "Store H" },
    { memory, "recall0", -1, "A > PANEL", "A > PANEL" },
    { midi, "sn2_118/label", -1, "A Kanal", "A Channel" },
    { midi, "sn2_125/label", -1, "M Extra CC", "M Extra CC" },
    { midi, "sn2_25", 0, "Av", "Off" },
    { midi, "sn2_126", 2, "NRPN", "NRPN" },
    { midi, "gridHint", -1, "Rutnät kräver SYNK + FÖLJ DAW", "Grid requires SYNC + FOLLOW DAW" },
    { midi, "learn", -1, "LÄR", "LEARN" },
    { midi, "clear", -1, "RENSA", "CLEAR" },
    { midi, "drag", -1, "Dra MIDI till DAW", "Drag MIDI to DAW" },
    { nav, "nav", -1, "NAV  /  NAV1", "NAV  /  NAV1" },
    { nav, "sn2_142/label", -1, "INTRO  NAV", "INTRO  NAV" },
    { nav, "sn2_143/label", -1, "UPPBYGGNAD  NAV", "BUILD  NAV" },
    { nav, "sn2_144/label", -1, "DROP  NAV", "DROP  NAV" },
    { nav, "sn2_146/label", -1, "LYFT  NAV", "LIFT  NAV" },
    { nav, "sn2_142", 6, "Tyst", "Mute" },
    { nav, "navHint", -1, "NAV1 saknar projekt-ID och tonart. Välj tonart under SKALA.",
      "NAV1 has no project ID or key. Set the tonic under SCALE." },
    { bank, "search", -1, "Sök namn eller kategori", "Search name or category" },
    { bank, "favouritesOnly", -1, "Favoriter", "Favorites" },
    { bank, "favourite", -1, "Favorit + / -", "Favorite + / -" },
    { bank, "heading", -1, "EGEN BANK   /   hela instrumentets inställningar",
      "USER BANK   /   complete instrument settings" },
    { bank, "save", -1, "Spara ny", "Save new" },
    { bank, "saveOver", -1, "Spara", "Save" },
    { bank, "rename", -1, "Byt namn", "Rename" },
    { bank, "delete", -1, "Ta bort", "Delete" },
    { bank, "load", -1, "Läs in", "Load" },
};

juce::String textOf(juce::Component& c, int item)
{
    if (auto* combo = dynamic_cast<juce::ComboBox*>(&c))
        return combo->getItemText(item);
    if (auto* button = dynamic_cast<juce::Button*>(&c))
        return button->getButtonText();
    if (auto* label = dynamic_cast<juce::Label*>(&c))
        return label->getText();
    if (auto* field = dynamic_cast<juce::TextEditor*>(&c))
        return field->getTextToShowWhenEmpty();
    return "(no text)";
}

// Showing the current page again after a language switch rebuilds its texts.
TEST_F(DeepPages, TextsFollowTheLanguageWhenThePageIsShownAgain)
{
    for (const auto& t : kTexts) {
        SCOPED_TRACE(juce::String(t.id).toStdString() + " on page " + std::to_string(t.page));
        useLanguage(false);
        panel.showPage(t.page);
        EXPECT_EQ(textOf(get<juce::Component>(t.id), t.item), juce::String::fromUTF8(t.swedish));
        sprak::toggle();
        panel.showPage(panel.currentPage());
        EXPECT_EQ(panel.currentPage(), t.page);
        EXPECT_EQ(textOf(get<juce::Component>(t.id), t.item), juce::String::fromUTF8(t.english));
    }
}

// The tabs follow the language the main panel applies, before any page was
// shown too (the deep view is built before the panel reads the language).
TEST_F(DeepPages, TabsFollowTheLanguageBeforeAnyPageIsShown)
{
    DeepPanel fresh(processor);
    for (bool english : { true, false, true }) {
        useLanguage(english);
        fresh.applyLanguage();
        EXPECT_EQ(fresh.currentPage(), -1);
        auto* tab = dynamic_cast<juce::Button*>(fresh.findChildWithID("tab1"));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->getButtonText(), english ? "MECHANICS" : "MEKANIK");
    }
}

// What a page holds besides the tabs, fixed by its layout: every deep row a
// label and a control bound to its parameter, plus the page's own tools.
struct PageContents {
    int page;
    int components;
    int attachments;
};

const PageContents kContents[] = {
    { steps, 120, 60 },       // 60 rows
    { mechanics, 36, 18 },    // 18 rows
    { patch, 64, 32 },        // 30 module rows, 2 LFO rows
    { scale, 58, 29 },        // 5 rows, 24 pitch-class rows
    { memory, 45, 14 },       // 14 rows, 16 slot buttons, the status line
    { midi, 50, 22 },         // 22 rows, hint, list, LEARN, CLEAR, drag, status
    { nav, 14, 7 },           // 6 rows, the NAV switch (bound), the hint
    { bank, 14, 0 },
};

TEST_F(DeepPages, APageLeavesNothingBehind)
{
    std::map<int, PageContents> expected;
    for (const auto& c : kContents)
        expected[c.page] = c;

    const int order[] = { 0, 1, 2, 3, 4, 5, 6, 7, 7, 3, 0, 5, 2, 6, 1, 4, 4, 7, 0, 2 };
    for (const int page : order) {
        panel.showPage(page);
        SCOPED_TRACE("page " + std::to_string(page));
        EXPECT_EQ(panel.getNumChildComponents(), 7 + panel.pageComponentCount());
        EXPECT_EQ(panel.pageComponentCount(), expected[page].components);
        EXPECT_EQ(panel.pageAttachmentCount(), expected[page].attachments);

        // exactly this page's rows have controls
        std::set<int> shown;
        forEachRowCell(page, [&](int row, juce::Rectangle<int>, const juce::String&) { shown.insert(row); });
        for (int row = 0; row < kDeepRows; ++row)
            EXPECT_EQ(has(rowId(row)), shown.count(row) == 1) << row;
    }
}

// With a page showing, host changes reach its controls and the controls
// write their parameters.
TEST_F(DeepPages, ControlsFollowTheirParametersBothWays)
{
    panel.showPage(steps);
    for (int row = deep::chance; row < deep::chance + 60; ++row) {
        const auto id = rowId(row);
        const auto r = deepRow(row);
        host.set(id.toRawUTF8(), float(r.maximum));
        if (auto* slider = dynamic_cast<juce::Slider*>(&get<juce::Component>(id)))
            EXPECT_EQ(slider->getValue(), r.maximum) << id;
        else
            EXPECT_TRUE(get<juce::Button>(id).getToggleState()) << id;
    }

    panel.showPage(mechanics);
    host.set("sn2_0", 3.0f);
    EXPECT_EQ(get<juce::ComboBox>("sn2_0").getSelectedId(), 4);
    get<juce::ComboBox>("sn2_0").setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(host.get("sn2_0"), 1.0f);
    get<juce::Slider>("sn2_15").setValue(4321.0, juce::sendNotificationSync);
    EXPECT_EQ(host.get("sn2_15"), 4321.0f);
    click(get<juce::Button>("sn2_33"));
    EXPECT_EQ(host.get("sn2_33"), 1.0f);

    panel.showPage(nav);
    click(get<juce::Button>("nav"));
    EXPECT_EQ(host.get("nav"), 1.0f);
    host.set("nav", 0.0f);
    EXPECT_FALSE(get<juce::Button>("nav").getToggleState());

    // a factory preset reaches the controls the same way
    panel.showPage(steps);
    processor.applyFactoryPreset(321);
    for (int row = deep::chance; row < deep::chance + 12; ++row)
        EXPECT_EQ(get<juce::Slider>(rowId(row)).getValue(), host.get(rowId(row).toRawUTF8())) << row;
}

// Each edit on a page (a choice, a value typed into a knob's box, a
// switch) is one step of the processor's history, and undo gives the value
// before it back.
TEST_F(DeepPages, EachEditOnAPageIsOneUndoStep)
{
    panel.showPage(mechanics);
    struct Case {
        const char* id;
        std::function<void()> edit;
    } cases[] = {
        { "sn2_0", [this] { get<juce::ComboBox>("sn2_0").setSelectedId(3, juce::sendNotificationSync); } },
        { "sn2_15", [this] {
             // a value typed into the knob's text box
             auto& slider = get<juce::Slider>("sn2_15");
             juce::Label* box = nullptr;
             for (auto* child : slider.getChildren())
                 if (auto* label = dynamic_cast<juce::Label*>(child))
                     box = label;
             ASSERT_NE(box, nullptr);
             box->showEditor();
             auto* field = box->getCurrentTextEditor();
             ASSERT_NE(field, nullptr);
             field->setText("4321");
             field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
             deliverPostedMessages();
         } },
        { "sn2_33", [this] { click(get<juce::Button>("sn2_33")); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const float before = host.get(c.id);
        const size_t steps = processor.edits().undoSteps();
        c.edit();
        const float after = host.get(c.id);
        ASSERT_NE(after, before);
        EXPECT_EQ(processor.edits().undoSteps(), steps + 1);
        ASSERT_TRUE(processor.edits().undo());
        EXPECT_EQ(host.get(c.id), before);
        ASSERT_TRUE(processor.edits().redo());
        EXPECT_EQ(host.get(c.id), after);
    }
}

// Every page rendered (the pictures stay next to the test program): the
// dark surround, the themed face under the controls.
TEST_F(DeepPages, RenderedPagesShowTheThemedFace)
{
    const juce::Colour surround(0xFF141619);
    const juce::Colour themes[] = { juce::Colour(0xFF35383A), juce::Colour(0xFF514739), juce::Colour(0xFF203043) };

    useLanguage(true);
    for (int page = 0; page < 8; ++page) {
        panel.showPage(page);
        const auto image = render();
        writePng(image, "deep-page-" + juce::String(page) + ".png");
        SCOPED_TRACE("page " + std::to_string(page));
        EXPECT_TRUE(sameColour(surround, pixel(image, 2, 2)));
        EXPECT_TRUE(sameColour(surround, pixel(image, 640, 52)));     // between the tabs and the face
        EXPECT_TRUE(sameColour(surround, pixel(image, 1287, 727)));
        EXPECT_TRUE(sameColour(themes[0], pixel(image, 12, 715)));
        EXPECT_TRUE(sameColour(themes[0], pixel(image, 1278, 60)));
    }

    panel.showPage(mechanics);
    for (int theme = 0; theme < 3; ++theme) {
        get<juce::ComboBox>("sn2_32").setSelectedId(theme + 1, juce::sendNotificationSync);
        const auto image = render();
        EXPECT_TRUE(sameColour(themes[theme], pixel(image, 12, 715))) << theme;
        EXPECT_TRUE(sameColour(surround, pixel(image, 2, 2))) << theme;
    }
    writePng(render(), "deep-page-1-nattskift.png");
}

} // namespace
