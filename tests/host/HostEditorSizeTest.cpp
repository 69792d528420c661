// The editor of the built VST3 and LV2 bundles in a real host window, through
// JUCE's own hosting: sized the ways hosts size it, the plate is always
// whole, centred and at its proportions on the screen (read back from the
// display's pixels), the margin in the panel's background, and the scale the
// plug-in stores is the scale it shows.

#include "HostedPlate.h"
#include "PluginWindow.h"

#include "editor/Palette.h"
#include "editor/PanelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#if !defined(SNURK_LV2_BUNDLE) || !defined(SNURK_LV2_URI) || !defined(SNURK_VST3_BUNDLE)
#error "SNURK_LV2_BUNDLE, SNURK_LV2_URI and SNURK_VST3_BUNDLE must name the built plug-ins"
#endif

namespace {

using snurk::test::PluginWindow;

// ---- the plate on the screen -------------------------------------------------

bool isBackground(juce::Colour c)
{
    const juce::Colour b(palette::background);
    const auto near = [](juce::uint8 x, juce::uint8 y) { return std::abs(int(x) - int(y)) <= 3; };
    return near(c.getRed(), b.getRed()) && near(c.getGreen(), b.getGreen()) && near(c.getBlue(), b.getBlue());
}

// Where the plate should be in a window of that size: scaled by the smaller
// ratio, centred.
juce::Rectangle<float> expectedPlate(int width, int height)
{
    const float s = std::min(float(width) / float(layout::kWidth), float(height) / float(layout::kHeight));
    const float w = s * float(layout::kWidth), h = s * float(layout::kHeight);
    return { 0.5f * (float(width) - w), 0.5f * (float(height) - h), w, h };
}

// Where the plate is in the pixels, found from its own parts: the wooden
// cheeks at its sides (a row through the middle), the top of the name plate
// and the bottom of the clock-in section (columns through them); the rest of
// the plate's edge is panel background, as the margin is.
juce::Rectangle<float> foundPlate(const juce::Image& image, juce::Rectangle<float> expected)
{
    const float s = expected.getWidth() / float(layout::kWidth);
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < image.getWidth() && y < image.getHeight(); };
    const auto plain = [&](int x, int y) { return !inside(x, y) || isBackground(image.getPixelAt(x, y)); };

    const int row = int(expected.getY() + 0.5f * float(layout::kHeight) * s);
    int left = 0, right = image.getWidth();
    while (left < image.getWidth() && plain(left, row))
        ++left;
    while (right > 0 && plain(right - 1, row))
        --right;

    const auto& namePlate = layout::kNamePlate;
    const int plateColumn = int(expected.getX() + (float(namePlate.x) + 0.5f * float(namePlate.w)) * s);
    int top = 0;
    while (top < image.getHeight() && plain(plateColumn, top))
        ++top;

    const auto& clockIn = layout::kAreas[layout::clockInSection].box;
    const int sectionColumn = int(expected.getX() + (float(clockIn.x) + 0.5f * float(clockIn.w)) * s);
    int bottom = image.getHeight();
    while (bottom > 0 && plain(sectionColumn, bottom - 1))
        --bottom;

    return juce::Rectangle<float>::leftTopRightBottom(float(left), float(top) - float(namePlate.y) * s, float(right),
                                                      float(bottom) + float(layout::kHeight - clockIn.y - clockIn.h) * s);
}

// Pixels of the margin around `plate` that are not panel background; the
// pixels the plate's edges only partly cover, and `skip`, do not count.
int marginFaults(const juce::Image& image, juce::Rectangle<float> plate, juce::Rectangle<int> skip)
{
    const auto core = juce::Rectangle<int>::leftTopRightBottom(int(std::floor(plate.getX())) - 1, int(std::floor(plate.getY())) - 1,
                                                               int(std::ceil(plate.getRight())) + 1,
                                                               int(std::ceil(plate.getBottom())) + 1);
    int faults = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (!core.contains(x, y) && !skip.contains(x, y) && !isBackground(image.getPixelAt(x, y)))
                ++faults;
    return faults;
}

// ---- the hosts ---------------------------------------------------------------------

// How the host sizes its window: the way JUCE's hosts tell the plug-in
// (a VST3 asked first, an LV2 given it), or the window system imposing it.
enum class Way { host, imposed };

struct Step {
    Way way;
    int width, height;
};

class HostEditorSize : public testing::TestWithParam<const char*> {
protected:
    HostEditorSize()
    {
        lv2.searchPathsForPlugins(juce::FileSearchPath(juce::File(SNURK_LV2_BUNDLE).getParentDirectory().getFullPathName()),
                                  false, false);
    }

    bool isVst3() const { return juce::String(GetParam()) == "VST3"; }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        if (isVst3())
            return snurk::test::openPlugin(vst3, SNURK_VST3_BUNDLE);
        return snurk::test::openPlugin(lv2, SNURK_LV2_URI);
    }

    // "skala" as the plug-in saves it
    static double storedScale(juce::AudioPluginInstance& instance)
    {
        const auto state = snurk::test::pluginState(instance);
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), int(state.getSize())))
            return xml->getDoubleAttribute("skala", std::numeric_limits<double>::quiet_NaN());
        return std::numeric_limits<double>::quiet_NaN();
    }

    // The plate whole, centred and at its proportions in the window as the
    // display shows it, the margin panel background, the stored scale the
    // scale shown.
    void expectWholePlate(PluginWindow& window, juce::AudioPluginInstance& instance, const juce::String& what)
    {
        const auto bounds = window.getBounds();
        EXPECT_EQ(window.pluginWindowBounds(), bounds) << what << ": the plug-in's window fills the host's";
        const auto image = window.capture();
        ASSERT_TRUE(image.isValid()) << what << ": the window is not on the screen";
        ASSERT_EQ(image.getBounds(), bounds) << what;

        const auto expected = expectedPlate(bounds.getWidth(), bounds.getHeight());
        const auto found = foundPlate(image, expected);
        constexpr float edge = 1.5f;   // pixels an edge may be off (they are partly covered)
        EXPECT_NEAR(found.getX(), expected.getX(), edge) << what << ": left edge";
        EXPECT_NEAR(found.getRight(), expected.getRight(), edge) << what << ": right edge";
        EXPECT_NEAR(found.getY(), expected.getY(), edge) << what << ": top edge";
        EXPECT_NEAR(found.getBottom(), expected.getBottom(), edge) << what << ": bottom edge";

        // the resize corner (VST3) sits in the window's own corner
        const auto corner = isVst3() ? bounds.withTrimmedLeft(bounds.getWidth() - 18).withTrimmedTop(bounds.getHeight() - 18)
                                     : juce::Rectangle<int>();
        EXPECT_EQ(marginFaults(image, expected, corner), 0) << what << ": the margin is not all panel background";

        const float shown = expected.getWidth() / float(layout::kWidth);
        EXPECT_FLOAT_EQ(float(storedScale(instance)), shown) << what << ": stored scale";
    }

    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;   // (the instances' world: it outlives them)
};

} // namespace

TEST_P(HostEditorSize, PlateWholeAndCentredAtEverySize)
{
    constexpr auto host = Way::host, imposed = Way::imposed;
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        { "at the plate's own proportions", { { imposed, 1290, 780 } } },
        { "wider than the plate", { { imposed, 1500, 700 } } },
        { "taller than the plate", { { imposed, 900, 1000 } } },
        { "jalv's 1500 x 975", { { imposed, 1500, 975 } } },
        { "Ardour's 1500 x 966, then 1150 x 966", { { imposed, 1500, 966 }, { imposed, 1150, 966 } } },
        { "shrunk in turn to the opening size", { { imposed, 1500, 975 }, { imposed, 1150, 975 }, { imposed, 1096, 663 } } },
        { "grown from below the smallest", { { imposed, 500, 300 }, { imposed, 800, 700 }, { imposed, 1500, 975 } } },
        { "sized by the host its own way", { { host, 1500, 975 }, { host, 900, 900 }, { host, 1096, 663 } } },
        { "the host's way and imposed in turn", { { host, 1500, 780 }, { imposed, 1200, 1000 }, { host, 700, 420 } } },
    };
    for (const auto& c : cases) {
        auto instance = load();
        ASSERT_NE(instance, nullptr);
        PluginWindow window(*instance);
        ASSERT_TRUE(window.isOpen()) << c.what;
        for (const auto& step : c.steps) {
            const auto what = juce::String(GetParam()) + ", " + c.what + ", " + juce::String(step.width) + " x "
                              + juce::String(step.height) + (step.way == host ? " by the host" : " imposed");
            if (step.way == imposed) {
                window.impose(step.width, step.height);
                EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(step.width, step.height)) << what;
            } else {
                const auto size = window.resize(step.width, step.height);
                // a VST3 host that asks is told the plate's proportions
                if (isVst3())
                    EXPECT_NEAR(double(size.getWidth()) / size.getHeight(), 1290.0 / 780.0, 0.005) << what;
                else
                    EXPECT_EQ(size, juce::Rectangle<int>(step.width, step.height)) << what;
            }
            expectWholePlate(window, *instance, what);
        }
    }
}

TEST_P(HostEditorSize, OpensAtTheDefaultThenAtTheStoredScale)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    {
        PluginWindow window(*instance);
        ASSERT_TRUE(window.isOpen());
        EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(1096, 663));
        window.impose(1500, 975);
    }
    // 1500 / 1290 of the plate, the whole width
    PluginWindow window(*instance);
    ASSERT_TRUE(window.isOpen());
    EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(1500, 907));
    expectWholePlate(window, *instance, juce::String(GetParam()) + ", reopened");
}

TEST_P(HostEditorSize, TellsTheWindowSystemItsSmallestSize)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    PluginWindow window(*instance);
    ASSERT_TRUE(window.isOpen());
    // suil gives an LV2 host the window's own smallest size (else it takes
    // the size the plug-in last asked for, and the host window could never be
    // made smaller than it opened); a VST3 host asks the plug-in itself
    if (isVst3())
        EXPECT_TRUE(window.pluginMinimumSize().isEmpty());
    else
        EXPECT_EQ(window.pluginMinimumSize(), juce::Rectangle<int>(645, 390));
    window.impose(1500, 975);
    if (!isVst3())
        EXPECT_EQ(window.pluginMinimumSize(), juce::Rectangle<int>(645, 390)) << "after a resize";
}

// The corner of the VST3 editor: dragged, it keeps the plate's proportions
// and limits, and the host follows it. The LV2 editor has none (its host
// sizes it with its own window): a drag there changes nothing.
TEST_P(HostEditorSize, CornerKeepsTheProportionsAndTheLimits)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    PluginWindow window(*instance);
    ASSERT_TRUE(window.isOpen());
    window.resize(1290, 780);

    struct Drag {
        const char* what;
        int dx, dy;
        int width, height;   // the VST3 window after it
    } drags[] = {
        { "mostly down", 5, 100, 1455, 880 },
        { "mostly right", 80, 5, 1535, 928 },
        { "far up and left, below the smallest", -1400, -1400, 645, 390 },
    };
    for (const auto& d : drags) {
        const auto before = window.getBounds();
        const juce::Point<int> grip(before.getWidth() - 5, before.getHeight() - 5);
        window.drag(grip, grip + juce::Point<int>(d.dx, d.dy));
        const auto what = juce::String(GetParam()) + ", dragged " + d.what;
        EXPECT_EQ(window.getBounds(), isVst3() ? juce::Rectangle<int>(d.width, d.height) : before) << what;
        expectWholePlate(window, *instance, what);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostEditorSize, testing::Values("VST3", "LV2"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
