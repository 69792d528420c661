// The window: its size from the stored scale, the whole plate centred at any
// size a host gives it with the margin in the panel's background, the
// proportions and limits the corner keeps, and the scale it stores for the
// next opening.

#include "EditorFixture.h"

#include "editor/Palette.h"
#include "editor/SnurkEditor.h"

#include <cmath>
#include <vector>

namespace {

using snurk::test::HeadlessPeer;
using snurk::test::HostFixture;

std::unique_ptr<SnurkEditor> open(SnurkProcessor& p) { return std::make_unique<SnurkEditor>(p); }

float expectedScale(int width, int height) { return std::min(float(width) / 1290.0f, float(height) / 780.0f); }

// Where the plate is in the window: its 1290 × 780 through the panel's transform.
juce::Rectangle<float> plateIn(SnurkEditor& editor)
{
    auto& panel = editor.getPanel();
    return juce::Rectangle<float>(0.0f, 0.0f, 1290.0f, 780.0f).transformedBy(panel.getTransform());
}

// The plate whole, at its proportions, scaled to fill one side and centred
// on the other, the margin painted in the panel's background.
void expectWholePlate(SnurkEditor& editor, const juce::String& what)
{
    const int w = editor.getWidth(), h = editor.getHeight();
    const float s = expectedScale(w, h);
    auto& panel = editor.getPanel();
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 1290, 780)) << what << ": laid out at its own size";
    EXPECT_EQ(panel.getTransform().mat00, s) << what;
    EXPECT_EQ(panel.getTransform().mat11, s) << what;

    const auto plate = plateIn(editor);
    EXPECT_NEAR(plate.getX(), float(w) - plate.getRight(), 1.0f) << what << ": centred across";
    EXPECT_NEAR(plate.getY(), float(h) - plate.getBottom(), 1.0f) << what << ": centred down";
    EXPECT_GE(plate.getX(), 0.0f) << what;
    EXPECT_GE(plate.getY(), 0.0f) << what;
    EXPECT_LE(plate.getRight(), float(w) + 0.01f) << what;
    EXPECT_LE(plate.getBottom(), float(h) + 0.01f) << what;
    EXPECT_TRUE(plate.getWidth() >= float(w) - 0.01f || plate.getHeight() >= float(h) - 0.01f) << what << ": fills a side";

    // the margins as painted: the panel's background all through
    if (w < 1 || h < 1)
        return;
    const auto image = editor.createComponentSnapshot(editor.getLocalBounds());
    // (the pixels the plate's edges only partly cover belong to it)
    const auto inner = juce::Rectangle<int>::leftTopRightBottom(int(std::floor(plate.getX())), int(std::floor(plate.getY())),
                                                                int(std::ceil(plate.getRight() - 0.01f)),
                                                                int(std::ceil(plate.getBottom() - 0.01f)));
    const juce::Rectangle<int> margins[] = { { 0, 0, inner.getX(), h },
                                             { inner.getRight(), 0, w - inner.getRight(), h - SnurkEditor::kCornerSize },
                                             { 0, 0, w, inner.getY() },
                                             { 0, inner.getBottom(), w - SnurkEditor::kCornerSize, h - inner.getBottom() } };
    for (const auto& margin : margins)
        if (const auto m = margin.getIntersection(editor.getLocalBounds()); !m.isEmpty())
            EXPECT_EQ(snurk::test::pixelsNear(image, m, juce::Colour(palette::background), 0), m.getWidth() * m.getHeight())
                << what << ": margin " << m.toString();
    // and the plate's wooden cheeks at its sides
    const int row = juce::roundToInt(plate.getCentreY());
    EXPECT_FALSE(snurk::test::sameColour(image.getPixelAt(inner.getX() + 1, row), juce::Colour(palette::background), 3))
        << what << ": left cheek";
    EXPECT_FALSE(snurk::test::sameColour(image.getPixelAt(inner.getRight() - 2, row), juce::Colour(palette::background), 3))
        << what << ": right cheek";
}

// The editor on a window of its own that the test's mouse events reach.
class HeadlessEditor final : public SnurkEditor {
public:
    explicit HeadlessEditor(SnurkProcessor& p) : SnurkEditor(p)
    {
        snurk::test::ignoreXErrors();   // the mouse cursor is set on a window the display does not know
        setVisible(true);
        addToDesktop(0);
    }
    ~HeadlessEditor() override { removeFromDesktop(); }

    // The left button pressed at `from`, moved to `to` and released there.
    void drag(juce::Point<float> from, juce::Point<float> to)
    {
        mouse(from, juce::ModifierKeys::leftButtonModifier);
        mouse(to, juce::ModifierKeys::leftButtonModifier);
        mouse(to, 0);
    }

private:
    void mouse(juce::Point<float> p, int buttons)
    {
        using Source = juce::MouseInputSource;
        peer->handleMouseEvent(Source::InputSourceType::mouse, p, juce::ModifierKeys(buttons), Source::defaultPressure,
                               Source::defaultOrientation, juce::Time::currentTimeMillis());
    }
    juce::ComponentPeer* createNewPeer(int, void*) override { return peer = new HeadlessPeer(*this); }

    HeadlessPeer* peer = nullptr;
};

// The first editor of a process shows the plate alone: no card of the
// framework's over it (each test runs in a process of its own).
TEST(EditorShell, TheFirstEditorOfAProcessHasNoSplashCard)
{
    HostFixture host;
    auto editor = open(host.processor());
    ASSERT_GT(editor->getNumChildComponents(), 0);
    for (auto* child : editor->getChildren())
        EXPECT_EQ(dynamic_cast<juce::JUCESplashScreen*>(child), nullptr);
}

TEST(EditorShell, OpensAtTheStoredScaleWithinItsLimits)
{
    struct Case {
        const char* what;
        double stored;   // < 0: nothing stored
        int width, height;
    } cases[] = {
        { "fresh instance", -1.0, 1096, 663 },   // 0.85 × 1290 = 1096.5 rounds to even
        { "full size", 1.0, 1290, 780 },
        { "above the limit", 2.0, 1935, 1170 },
        { "below the limit", 0.1, 645, 390 },
        { "not a number (a damaged state)", std::nan(""), 1096, 663 },
    };
    for (const auto& c : cases) {
        HostFixture host;
        if (!(c.stored < 0.0))
            host.processor().setEditorScale(c.stored);
        auto editor = open(host.processor());
        EXPECT_EQ(editor->getWidth(), c.width) << c.what;
        EXPECT_EQ(editor->getHeight(), c.height) << c.what;
        expectWholePlate(*editor, c.what);
        // opening stores nothing
        const double kept = host.processor().getEditorScale();
        if (std::isnan(c.stored))
            EXPECT_TRUE(std::isnan(kept)) << c.what;
        else
            EXPECT_EQ(kept, c.stored >= 0.0 ? c.stored : 0.85) << c.what;
    }
}

// A VST3 host sets the size it gives (its wrapper sets the editor's bounds),
// an LV2 host's wrapper passes it through the editor's constrainer: either
// way the window takes it and the plate fits itself in, whole.
TEST(EditorShell, TheWholePlateAtAnySizeAHostGives)
{
    struct Case {
        const char* what;
        std::vector<juce::Point<int>> sizes;   // in turn
    } cases[] = {
        { "the plate's own proportions", { { 1290, 780 } } },
        { "wider and taller than the plate", { { 1500, 780 }, { 900, 1000 } } },
        { "the sizes real hosts gave", { { 1500, 975 }, { 1500, 966 }, { 1150, 966 } } },
        { "shrinking in turn", { { 1500, 975 }, { 1150, 975 }, { 1096, 663 } } },
        { "beyond the corner's limits", { { 400, 300 }, { 2400, 1000 } } },
    };
    const std::pair<const char*, void (*)(SnurkEditor&, int, int)> ways[] = {
        { "set", [](SnurkEditor& e, int w, int h) { e.setSize(w, h); } },
        { "through the constrainer", [](SnurkEditor& e, int w, int h) { e.setBoundsConstrained({ w, h }); } },
    };
    for (const auto& [how, give] : ways)
        for (const auto& c : cases) {
            HostFixture host;
            auto editor = open(host.processor());
            for (const auto size : c.sizes) {
                const auto what = juce::String(c.what) + ", " + size.toString() + " " + how;
                give(*editor, size.x, size.y);
                EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(size.x, size.y)) << what;
                expectWholePlate(*editor, what);
                EXPECT_FLOAT_EQ(float(host.processor().getEditorScale()), expectedScale(size.x, size.y))
                    << what << ": the scale shown is stored";
            }
        }
}

TEST(EditorShell, AResizeIsStoredAndReopensAtThatSize)
{
    HostFixture host;
    {
        auto editor = open(host.processor());
        editor->setSize(1290, 780);
    }
    EXPECT_EQ(host.processor().getEditorScale(), 1.0);
    {
        auto editor = open(host.processor());
        EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 1290, 780));
        // the first resize from a fresh default stores the scale shown, not 0.85
        editor->setSize(1096, 663);
        EXPECT_FLOAT_EQ(float(host.processor().getEditorScale()), 1096.0f / 1290.0f);
        // a window squeezed to nothing either way keeps the stored scale
        for (const auto nothing : { juce::Point<int>(0, 663), juce::Point<int>(1096, 0), juce::Point<int>(0, 0) }) {
            editor->setSize(nothing.x, nothing.y);
            EXPECT_FLOAT_EQ(float(host.processor().getEditorScale()), 1096.0f / 1290.0f) << nothing.toString();
        }
        // a wider window stores the scale the height allows
        editor->setSize(1500, 780);
    }
    auto editor = open(host.processor());
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 1290, 780));
}

// The corner, dragged with the mouse, keeps the plate's proportions and the
// limits 645 × 390 … 1935 × 1170, also from a size a host gave.
TEST(EditorShell, TheCornerKeepsTheProportionsAndTheLimits)
{
    struct Case {
        const char* what;
        juce::Point<int> start, by, result;
    } cases[] = {
        { "grown, mostly across", { 1096, 663 }, { 200, 20 }, { 1296, 784 } },
        { "grown, mostly down", { 1096, 663 }, { 20, 200 }, { 1427, 863 } },
        { "shrunk", { 1290, 780 }, { -300, -200 }, { 990, 599 } },
        { "past the largest", { 1290, 780 }, { 2000, 2000 }, { 1935, 1170 } },
        { "past the smallest", { 1290, 780 }, { -2000, -2000 }, { 645, 390 } },
        { "from a size a host gave", { 1500, 975 }, { -100, -100 }, { 1400, 847 } },
    };
    for (const auto& c : cases) {
        HostFixture host;
        HeadlessEditor editor(host.processor());
        editor.setSize(c.start.x, c.start.y);
        const juce::Point<float> grip(float(c.start.x) - 4.0f, float(c.start.y) - 4.0f);
        editor.drag(grip, grip + c.by.toFloat());
        EXPECT_EQ(editor.getBounds().getBottomRight(), c.result) << c.what;
        expectWholePlate(editor, c.what);
        EXPECT_FLOAT_EQ(float(host.processor().getEditorScale()), expectedScale(c.result.x, c.result.y)) << c.what;
    }
}

} // namespace
