// Whether the window is shown, as the X server says: a window of its own
// unmapped and mapped again, and a window inside a host's window that the
// host hides and shows again; and the panel in a real window, which stops
// painting while its window is hidden and paints again when it shows.

#include "EditorFixture.h"

#include "editor/WindowWatch.h"

#include <X11/Xlib.h>

namespace {

void settle(Display* display)
{
    XSync(display, False);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    XSync(display, False);
}

::Window windowOf(const juce::Component& c)
{
    return ::Window(reinterpret_cast<juce::pointer_sized_uint>(c.getPeer()->getNativeHandle()));
}

struct XDisplay {
    XDisplay() : display(XOpenDisplay(nullptr)) {}
    ~XDisplay()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Display* display;
};

TEST(WindowShown, TheWindowSystemSaysWhetherAWindowIsShown)
{
    XDisplay x;
    ASSERT_NE(x.display, nullptr);
    WindowWatch watch(0.0);   // asks every time

    juce::Component alone;
    EXPECT_TRUE(watch.isShown(alone)) << "without a window nothing tells otherwise";

    // a window of its own, as the standalone program's
    alone.setSize(200, 100);
    snurk::test::showInWindow(alone);
    settle(x.display);
    EXPECT_TRUE(watch.isShown(alone));
    XUnmapWindow(x.display, windowOf(alone));
    settle(x.display);
    EXPECT_FALSE(watch.isShown(alone)) << "unmapped";
    XMapWindow(x.display, windowOf(alone));
    settle(x.display);
    EXPECT_TRUE(watch.isShown(alone)) << "mapped again";

    // inside a host's window, which the host hides instead of closing it
    const ::Window host = XCreateSimpleWindow(x.display, DefaultRootWindow(x.display), 0, 0, 300, 200, 0, 0, 0);
    XMapWindow(x.display, host);
    settle(x.display);
    juce::Component plugIn;
    plugIn.setSize(200, 100);
    plugIn.setVisible(true);
    plugIn.addToDesktop(0, reinterpret_cast<void*>(host));
    settle(x.display);
    EXPECT_TRUE(watch.isShown(plugIn));
    XUnmapWindow(x.display, host);
    settle(x.display);
    EXPECT_FALSE(watch.isShown(plugIn)) << "its host's window hidden";
    XMapWindow(x.display, host);
    settle(x.display);
    EXPECT_TRUE(watch.isShown(plugIn)) << "its host's window shown again";

    plugIn.removeFromDesktop();
    XDestroyWindow(x.display, host);
    XSync(x.display, False);
}

// The plate, counting what it paints.
class CountingPanel final : public SnurkPanel {
public:
    using SnurkPanel::SnurkPanel;
    void paint(juce::Graphics& g) override
    {
        ++paints;
        SnurkPanel::paint(g);
    }
    int paints = 0;
};

TEST(WindowShown, AHiddenWindowsPanelPaintsNothingAndPaintsAgainWhenShown)
{
    XDisplay x;
    ASSERT_NE(x.display, nullptr);
    snurk::test::BasicPanelFixture<CountingPanel> f;
    snurk::test::showInWindow(*f.panel);
    auto& shared = f.shared();
    shared.publishedRunning.store(1);
    // the sequencer moves on by a step every few milliseconds
    const auto playFor = [&](int milliseconds) {
        for (int t = 0; t < milliseconds; t += 10) {
            shared.publishedStep.store((shared.publishedStep.load() + 1) % 12);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
    };
    playFor(300);
    EXPECT_GT(f.panel->paints, 3) << "a shown window paints the lamps";

    XUnmapWindow(x.display, windowOf(*f.panel));
    XSync(x.display, False);
    playFor(600);   // it notices within 250 ms (on a busy machine, later)
    f.panel->paints = 0;
    playFor(500);
    EXPECT_EQ(f.panel->paints, 0) << "hidden";

    XMapWindow(x.display, windowOf(*f.panel));
    XSync(x.display, False);
    playFor(600);
    EXPECT_GT(f.panel->paints, 3) << "shown again";
}

} // namespace
