// The window painted only where the timer and the controls asked, tick
// after tick, looks exactly like a fresh paint of the whole window, while a
// processor plays on its own thread and the host, the programs, a restored
// state, the SLUMP patterns, the jacks, the step switches, SYNK, RANGE 5V and
// the theme change what is shown.

#include "EditorFixture.h"

#include "editor/SnurkEditor.h"
#include "editor/Sprak.h"
#include "processor/RandomPattern.h"

#include <cstring>
#include <random>
#include <set>
#include <thread>

namespace {

using snurk::test::HeadlessPeer;

// The editor on a window that records what it is asked to repaint.
class HeadlessEditor final : public SnurkEditor {
public:
    explicit HeadlessEditor(SnurkProcessor& p) : SnurkEditor(p)
    {
        snurk::test::ignoreXErrors();
        setVisible(true);
        addToDesktop(0);
    }
    HeadlessPeer* peer = nullptr;

protected:
    juce::ComponentPeer* createNewPeer(int, void*) override { return peer = new HeadlessPeer(*this); }
};

// A change of what the window shows, made as its source makes it.
struct Change {
    const char* what;
    std::function<void(SnurkProcessor&, std::mt19937&)> make;
};

int pick(std::mt19937& random, int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

// A host automating a parameter from its own thread, to a value in its range.
void automate(SnurkProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters().getParameter(id);
    ASSERT_NE(parameter, nullptr) << id;
    const float normalised = parameter->convertTo0to1(value);
    std::thread([parameter, normalised] { parameter->setValueNotifyingHost(normalised); }).join();
}

juce::String step(std::mt19937& r) { return juce::String(pick(r, 1, 12)); }

const Change kChanges[] = {
    { "host automation of a knob", [](SnurkProcessor& p, std::mt19937& r) {
          const char* rows[] = { "a", "b", "c", "slap", "tid" };
          automate(p, rows[pick(r, 0, 4)] + step(r), float(pick(r, 0, 100)) / 100.0f);
      } },
    { "host automation of the mode and gears", [](SnurkProcessor& p, std::mt19937& r) {
          automate(p, "mode", float(pick(r, 0, 5)));
          automate(p, "vaxelB", float(pick(r, 0, 8)));
          automate(p, "vaxelC", float(pick(r, 0, 8)));
      } },
    { "a program change", [](SnurkProcessor& p, std::mt19937& r) { p.setCurrentProgram(pick(r, 0, 1023)); } },
    { "a saved state restored", [](SnurkProcessor& p, std::mt19937& r) {
          SnurkProcessor other;
          other.setEditorScale(p.getEditorScale());   // (the open window keeps its size)
          other.setCurrentProgram(pick(r, 0, 1023));
          juce::MemoryBlock state;
          other.getStateInformation(state);
          p.setStateInformation(state.getData(), int(state.getSize()));
      } },
    { "a random pattern", [](SnurkProcessor& p, std::mt19937& r) {
          p.randomisePattern(pick(r, snurk::randomA, snurk::randomAll), uint32_t(r()));
      } },
    { "a cable plugged or pulled", [](SnurkProcessor& p, std::mt19937& r) {
          if (pick(r, 0, 1) == 0)
              automate(p, "k" + step(r), float(pick(r, 0, 2)));
          else
              automate(p, "reset", float(pick(r, 0, 12)));
      } },
    { "a step switch", [](SnurkProcessor& p, std::mt19937& r) { automate(p, "on" + step(r), float(pick(r, 0, 1))); } },
    { "SYNK", [](SnurkProcessor& p, std::mt19937& r) { automate(p, "synk", float(pick(r, 0, 1))); } },
    { "RANGE 5V", [](SnurkProcessor& p, std::mt19937& r) { automate(p, "range5", float(pick(r, 0, 1))); } },
    { "the theme", [](SnurkProcessor& p, std::mt19937& r) {
          automate(p, "sn2_32", float(pick(r, 0, 2)));
          automate(p, "sn2_33", float(pick(r, 0, 2)));
      } },
};

// How many pixels differ, and where the first does.
struct Difference {
    int pixels = 0;
    juce::Point<int> first;
};
Difference compare(const juce::Image& a, const juce::Image& b)
{
    Difference d;
    const juce::Image::BitmapData pa(a, juce::Image::BitmapData::readOnly), pb(b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = size_t(a.getWidth() * pa.pixelStride);
    for (int y = 0; y < a.getHeight(); ++y) {
        if (std::memcmp(pa.getLinePointer(y), pb.getLinePointer(y), rowBytes) == 0)
            continue;
        for (int x = 0; x < a.getWidth(); ++x)
            if (pa.getPixelColour(x, y) != pb.getPixelColour(x, y) && d.pixels++ == 0)
                d.first = { x, y };
    }
    return d;
}

TEST(IncrementalPaint, TheRepaintedWindowIsAFreshPaintPixelForPixel)
{
    for (const double scale : { 0.85, 1.5 }) {
        snurk::test::useLanguage("en");
        SnurkProcessor processor;
        processor.setEditorScale(scale);
        snurk::test::AudioThread audio(processor);
        audio.waitBlocks(4);
        HeadlessEditor editor(processor);
        SnurkPanel& panel = editor.getPanel();   // (FÖLJ DAW: the sequencer plays with the host)

        // the window as it shows what it is asked to repaint
        juce::Image window(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        const auto paintAsked = [&] {
            juce::RectangleList<int> asked;
            for (const auto& area : editor.peer->repaints)
                asked.add(area);
            editor.peer->repaints.clear();
            if (asked.isEmpty())
                return 0;
            juce::Graphics g(window);
            g.reduceClipRegion(asked);
            editor.paintEntireComponent(g, true);
            return 1;
        };
        panel.timerCallback();
        editor.peer->repaints.assign(1, editor.getLocalBounds());   // its first frame
        paintAsked();

        // a fresh editor of the same processor, painted whole after its first tick
        const auto freshPaint = [&] {
            HeadlessEditor fresh(processor);
            fresh.getPanel().timerCallback();
            return fresh.createComponentSnapshot(fresh.getLocalBounds(), true);
        };
        const auto expectFresh = [&](int tick, const char* what) {
            const auto d = compare(window, freshPaint());
            EXPECT_EQ(d.pixels, 0) << "scale " << scale << ", tick " << tick << " after " << what
                                   << ": first at " << d.first.toString();
            return d.pixels == 0;
        };
        // (what a click on ENKEL / DJUP does, without the button's flash)
        const auto toggleDeep = static_cast<juce::Button*>(panel.findControl("deep"))->onClick;

        std::mt19937 random(20240817u + unsigned(scale * 100.0));
        int repaintedTicks = 0;
        std::set<int> stepsSeen;
        for (int tick = 0; tick < 40; ++tick) {
            audio.release();
            audio.waitBlocks(pick(random, 4, 30));   // a step is some 23 blocks
            audio.hold();   // what the tick sees stays while it is compared
            // now and then the change comes while the deep view covers the
            // plate, and the plate's first frame when it shows again is compared
            const bool behindDeep = pick(random, 0, 4) == 0;
            if (behindDeep) {
                toggleDeep();
                panel.timerCallback();
                paintAsked();
            }
            const char* what = "the sequencer moving on";
            if (pick(random, 0, 2) > 0) {
                const auto& change = kChanges[size_t(pick(random, 0, int(std::size(kChanges)) - 1))];
                change.make(processor, random);
                what = change.what;
            }
            snurk::test::deliverPostedMessages();   // the controls follow their parameters
            if (behindDeep) {
                panel.timerCallback();
                paintAsked();
                toggleDeep();
                paintAsked();
                ASSERT_TRUE(expectFresh(tick, "the deep view closed"));
            }
            panel.timerCallback();
            stepsSeen.insert(processor.shared().publishedStep.load());
            repaintedTicks += paintAsked();
            ASSERT_TRUE(expectFresh(tick, what));
        }
        audio.release();
        EXPECT_GE(stepsSeen.size(), size_t(6)) << "the sequencer moved on from tick to tick";
        EXPECT_GE(repaintedTicks, 15) << "the ticks had things to repaint";
    }
}

// The plate's fixed art comes from an image: a new language and a new scale
// draw it again, as a fresh panel draws it.
TEST(IncrementalPaint, TheFixedArtFollowsTheLanguageAndTheScale)
{
    snurk::test::PanelFixture f("sv");
    const auto swedish = f.render();
    sprak::toggle();
    f.panel->applyLanguage();
    const auto english = f.render();
    const juce::Rectangle<int> headerLine(234, 0, 560, 50);
    EXPECT_GT(compare(swedish.getClippedImage(headerLine), english.getClippedImage(headerLine)).pixels, 100)
        << "the header line is in English";

    snurk::test::PanelFixture fresh("en");
    for (const float scale : { 1.0f, 0.85f, 1.5f }) {
        const auto d = compare(f.render(scale), fresh.render(scale));
        EXPECT_EQ(d.pixels, 0) << "at scale " << scale << ": first at " << d.first.toString();
    }
}

} // namespace
