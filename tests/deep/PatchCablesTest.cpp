// The PATCH page's cables, rendered: one per module whose Out is not OFF,
// coloured by the module, and drawn again at the first tick after an Out
// changes.

#include "DeepFixture.h"

#include "deep/PageLayouts.h"

#include <vector>

using namespace snurk;
using namespace snurk::test;

namespace {

using PatchCables = DeepPanelTest;

const juce::Colour kFace(0xFF35383A);

juce::String outId(int module) { return "sn2_" + juce::String(151 + 5 * module); }
juce::Colour cableColour(int module) { return juce::Colour::fromHSV(float(module) / 6.0f, 0.58f, 0.87f, 1.0f); }

// Points of module k's cable that no control covers: just below both plugs
// and the lowest point of the sag, midway.
std::vector<juce::Point<int>> cablePoints(int module)
{
    const int y = 145 + 108 * module;
    return { { 130, y + 3 }, { 750, y + 3 }, { 440, y + 24 } };
}

// Repaints asked of the panel, collected instead of drawn.
struct RepaintProbe : juce::CachedComponentImage {
    juce::RectangleList<int> asked;
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        asked.add({ 0, 0, 1290, 730 });
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        asked.add(area);
        return true;
    }
    void releaseResources() override {}
};

struct CableCase {
    std::vector<int> patched;   // modules 0 ... 5 whose Out is set
    int out;                    // the destination they get
};

TEST_F(PatchCables, OneCableForEveryModuleInUse)
{
    const CableCase cases[] = {
        { {}, 0 },                        // all six at AV: no cable
        { { 2 }, 1 },                     // module 3: the green one
        { { 0 }, 8 },
        { { 5 }, 4 },
        { { 1, 3 }, 2 },
        { { 0, 1, 2, 3, 4, 5 }, 7 },
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 6; ++k)
            host.set(outId(k).toRawUTF8(), 0.0f);
        for (const int k : c.patched)
            host.set(outId(k).toRawUTF8(), float(c.out));
        panel.showPage(deepview::patch);
        const auto image = render();
        if (c.patched.size() == 6)
            writePng(image, "deep-page-2-cables.png");
        for (int k = 0; k < 6; ++k) {
            const bool patched = std::find(c.patched.begin(), c.patched.end(), k) != c.patched.end();
            for (const auto p : cablePoints(k))
                EXPECT_TRUE(sameColour(patched ? cableColour(k) : kFace, pixel(image, p.x, p.y)))
                    << "module " << k + 1 << " at " << p.toString() << ", " << c.patched.size() << " patched";
        }
    }
}

TEST_F(PatchCables, ModuleThreeHangsAtY361InGreen)
{
    host.set(outId(2).toRawUTF8(), 1.0f);
    panel.showPage(deepview::patch);
    const auto image = render();
    const auto green = pixel(image, 440, 385);   // the sag's lowest point, 24 below the plugs
    EXPECT_TRUE(sameColour(juce::Colour::fromHSV(1.0f / 3.0f, 0.58f, 0.87f, 1.0f), green));
    EXPECT_GT(green.getGreen(), 2 * green.getRed());
    EXPECT_TRUE(sameColour(green, pixel(image, 130, 364)));   // the plugs, centred on y = 361
    EXPECT_TRUE(sameColour(green, pixel(image, 750, 364)));
    EXPECT_TRUE(sameColour(green, pixel(image, 753, 361)));
    EXPECT_TRUE(sameColour(kFace, pixel(image, 756, 361)));   // 10 wide: nothing 6 beside the centre
    EXPECT_TRUE(sameColour(kFace, pixel(image, 440, 389)));   // 3 wide

    panel.showPage(deepview::steps);   // no cables on other pages
    EXPECT_TRUE(sameColour(kFace, pixel(render(), 440, 704)));
    panel.showPage(deepview::scale);
    EXPECT_TRUE(sameColour(kFace, pixel(render(), 440, 253)));
}

TEST_F(PatchCables, AnOutChangeIsDrawnAtTheNextTick)
{
    panel.showPage(deepview::patch);
    auto* probe = new RepaintProbe;
    panel.setCachedComponentImage(probe);   // the panel owns it
    const juce::Rectangle<int> cableArea(125, 140, 630, 34);

    for (const float out : { 3.0f, 0.0f, 6.0f }) {
        host.set(outId(0).toRawUTF8(), out);
        probe->asked.clear();
        panel.tick();
        EXPECT_TRUE(probe->asked.containsRectangle(cableArea)) << out;

        probe->asked.clear();
        panel.tick();   // nothing changed: nothing to draw
        EXPECT_TRUE(probe->asked.isEmpty()) << out;

        panel.setCachedComponentImage(nullptr);
        const auto image = render();
        for (const auto p : cablePoints(0))
            EXPECT_TRUE(sameColour(out != 0.0f ? cableColour(0) : kFace, pixel(image, p.x, p.y))) << out;
        probe = new RepaintProbe;
        panel.setCachedComponentImage(probe);
    }
    panel.setCachedComponentImage(nullptr);
}

TEST_F(PatchCables, AnOutChangeAPaintSawFirstIsRepaintedWholeAtTheNextTick)
{
    // (a window shown again after the host hid it paints before any tick)
    panel.showPage(deepview::patch);
    panel.tick();
    host.set(outId(4).toRawUTF8(), 2.0f);
    const auto image = render();
    for (const auto p : cablePoints(4))
        EXPECT_TRUE(sameColour(cableColour(4), pixel(image, p.x, p.y))) << "drawn as it is now";

    auto* probe = new RepaintProbe;
    panel.setCachedComponentImage(probe);   // the panel owns it
    panel.tick();
    EXPECT_TRUE(probe->asked.containsRectangle({ 125, 140 + 108 * 4, 630, 34 }))
        << "the rest of the window, painted before, gets the cable too";
    probe->asked.clear();
    panel.tick();
    EXPECT_TRUE(probe->asked.isEmpty());
    panel.setCachedComponentImage(nullptr);
}

} // namespace
