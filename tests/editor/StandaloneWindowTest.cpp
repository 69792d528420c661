// The standalone program's window (JUCE's, around the editor) as the window
// manager sees it: its X size hints give the plate's limits and proportions
// with the window's frame added, also after the window was resized and moved;
// and JUCE's own resizing of it (its border dragged, a size asked of it)
// keeps to them. The window is built as the standalone program builds it.

#include "EditorFixture.h"
#include "XInput.h"

#include "editor/SnurkEditor.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cmath>

// after JUCE's headers: the X headers define macros that clash with them
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using snurk::test::XInput;

constexpr int kPlateWidth = 1290, kPlateHeight = 780;

// The standalone program's window, shown, with the processor and the editor
// the wrapper made in it.
struct StandaloneOnTheScreen {
    StandaloneOnTheScreen()
    {
        window.setVisible(true);
        input.handleFor(200);
    }

    SnurkEditor* editor() const
    {
        return dynamic_cast<SnurkEditor*>(window.getAudioProcessor()->getActiveEditor());
    }
    // What the window adds around the editor: JUCE's title bar and border.
    juce::BorderSize<int> frame() { return window.getContentComponentBorder(); }
    int frameWidth() { return frame().getLeftAndRight(); }
    int frameHeight() { return frame().getTopAndBottom(); }

    // The window's X size hints, as a window manager reads them.
    XSizeHints hints() const
    {
        XSizeHints read {};
        long supplied = 0;
        const auto w = ::Window(juce::pointer_sized_uint(window.getPeer()->getNativeHandle()));
        if (XGetWMNormalHints(input.xDisplay(), w, &read, &supplied) == 0)
            read.flags = 0;
        return read;
    }
    // The window's size on the screen, as the X server has it.
    juce::Rectangle<int> onScreen() const
    {
        XWindowAttributes a {};
        const auto w = ::Window(juce::pointer_sized_uint(window.getPeer()->getNativeHandle()));
        XGetWindowAttributes(input.xDisplay(), w, &a);
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(input.xDisplay(), w, DefaultRootWindow(input.xDisplay()), 0, 0, &x, &y, &child);
        return { x, y, a.width, a.height };
    }

    // (a test program has no JUCE application, which would ignore them; a
    // display without a window manager lacks some of what JUCE sets)
    bool xErrorsIgnored = (snurk::test::ignoreXErrors(), true);
    XInput input;
    juce::StandaloneFilterWindow window { "SNURK-DEMO",
                                          juce::LookAndFeel::getDefaultLookAndFeel().findColour(
                                              juce::ResizableWindow::backgroundColourId),
                                          nullptr, false };
};

// The hints give the plate between half and one and a half times its size,
// with the frame added, and its proportions inside the frame.
testing::AssertionResult hintsTheLimits(const XSizeHints& h, int frameWidth, int frameHeight)
{
    const long wanted = PMinSize | PMaxSize | PAspect | PBaseSize;
    if ((h.flags & wanted) != wanted)
        return testing::AssertionFailure() << "flags " << h.flags << " lack some of " << wanted;
    const auto size = [](int w, int h) { return juce::Rectangle<int>(w, h).toString(); };
    if (size(h.min_width, h.min_height) != size(645 + frameWidth, 390 + frameHeight))
        return testing::AssertionFailure() << "smallest " << size(h.min_width, h.min_height);
    if (size(h.max_width, h.max_height) != size(1935 + frameWidth, 1170 + frameHeight))
        return testing::AssertionFailure() << "largest " << size(h.max_width, h.max_height);
    if (size(h.base_width, h.base_height) != size(frameWidth, frameHeight))
        return testing::AssertionFailure() << "base " << size(h.base_width, h.base_height);
    const auto plateRatio = [](const auto& aspect) { return long(aspect.x) * kPlateHeight == long(aspect.y) * kPlateWidth; };
    if (!plateRatio(h.min_aspect) || !plateRatio(h.max_aspect))
        return testing::AssertionFailure() << "proportions " << h.min_aspect.x << ":" << h.min_aspect.y << " to "
                                           << h.max_aspect.x << ":" << h.max_aspect.y;
    return testing::AssertionSuccess();
}

// The window's inside (less the frame) at the plate's proportions, to a pixel.
testing::AssertionResult atThePlatesProportions(juce::Rectangle<int> window, int frameWidth, int frameHeight)
{
    const double w = window.getWidth() - frameWidth, h = window.getHeight() - frameHeight;
    if (std::abs(w - h * kPlateWidth / kPlateHeight) <= 1.5 || std::abs(h - w * kPlateHeight / kPlateWidth) <= 1.5)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << window.toString() << " less the frame is " << w << " x " << h;
}

TEST(StandaloneWindow, TellsTheWindowManagerThePlatesLimits)
{
    StandaloneOnTheScreen s;
    ASSERT_TRUE(s.input.isOpen());
    auto* editor = s.editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(s.window.getAudioProcessor()->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_GT(s.frameHeight(), 0) << "JUCE's title bar";

    // as it opens: the editor's size with the frame around it
    EXPECT_EQ(s.window.getWidth(), editor->getWidth() + s.frameWidth());
    EXPECT_EQ(s.window.getHeight(), editor->getHeight() + s.frameHeight());
    EXPECT_TRUE(hintsTheLimits(s.hints(), s.frameWidth(), s.frameHeight())) << "as it opens";

    // JUCE writes the window's hints anew whenever it moves or sizes the
    // window: its title bar dragged, the window given another size
    const auto before = s.onScreen();
    const juce::Point<int> titleBar(before.getX() + before.getWidth() / 2, before.getY() + s.frame().getTop() / 2);
    s.input.drag(titleBar, titleBar + juce::Point<int>(-40, -30));
    ASSERT_EQ(s.onScreen().getPosition(), before.getPosition() + juce::Point<int>(-40, -30)) << "moved by its title bar";
    EXPECT_TRUE(hintsTheLimits(s.hints(), s.frameWidth(), s.frameHeight())) << "moved";
    s.window.setBoundsConstrained(s.window.getBounds().withSize(900 + s.frameWidth(), 544 + s.frameHeight()));
    s.input.handleFor(100);
    EXPECT_EQ(s.onScreen().getWidth(), 900 + s.frameWidth());
    EXPECT_TRUE(hintsTheLimits(s.hints(), s.frameWidth(), s.frameHeight())) << "resized";
}

// The window asked for a size (as the window system on Windows asks its
// constrainer, or a program calls it): held to the limits, at the plate's
// proportions. And a user's drag of its border corner beyond them, on the
// screen.
TEST(StandaloneWindow, ItsResizesKeepToThePlatesLimits)
{
    StandaloneOnTheScreen s;
    ASSERT_TRUE(s.input.isOpen());
    const int fw = s.frameWidth(), fh = s.frameHeight();
    const juce::Rectangle<int> smallest(645 + fw, 390 + fh), largest(1935 + fw, 1170 + fh);

    struct Case {
        const char* what;
        juce::Rectangle<int> asked, held;   // (the held size: empty where only the proportions are known)
    } cases[] = {
        { "far too large", { 3000, 2000 }, largest },
        { "far too small", { 400, 300 }, smallest },
        { "too wide for its height", { 1800 + fw, 500 + fh }, {} },
        { "too tall for its width", { 700 + fw, 900 + fh }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.window.setBoundsConstrained(c.asked.withPosition(0, 0));
        s.input.handleFor(100);
        const auto now = s.window.getBounds();
        if (!c.held.isEmpty()) {
            EXPECT_EQ(now.getWidth(), c.held.getWidth());
            EXPECT_EQ(now.getHeight(), c.held.getHeight());
        }
        EXPECT_GE(now.getWidth(), smallest.getWidth());
        EXPECT_LE(now.getWidth(), largest.getWidth());
        EXPECT_TRUE(atThePlatesProportions(now, fw, fh));
        EXPECT_EQ(s.onScreen().getWidth(), now.getWidth()) << "the window on the screen has that size";
        EXPECT_EQ(s.onScreen().getHeight(), now.getHeight());
        auto* editor = s.editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getWidth() + fw, now.getWidth()) << "the editor fills it";
        EXPECT_EQ(editor->getHeight() + fh, now.getHeight());
    }

    // the border's bottom right corner dragged (the window put up and left,
    // partly off the screen, so that the drag can go past its largest size)
    s.window.setBoundsConstrained(juce::Rectangle<int>(-900, -700, 1300 + fw, 786 + fh));
    s.input.handleFor(100);
    auto corner = [&s] { return s.onScreen().getBottomRight() - juce::Point<int>(2, 2); };
    ASSERT_EQ(s.onScreen().getTopLeft(), juce::Point<int>(-900, -700));
    s.input.drag(corner(), { 1590, 1190 });
    EXPECT_EQ(s.onScreen().getWidth(), largest.getWidth()) << "dragged out past the largest size";
    EXPECT_EQ(s.onScreen().getHeight(), largest.getHeight());
    s.window.setBoundsConstrained(juce::Rectangle<int>(100, 100, 1000 + fw, 605 + fh));
    s.input.handleFor(100);
    s.input.drag(corner(), { 120, 120 });
    EXPECT_EQ(s.onScreen().getWidth(), smallest.getWidth()) << "dragged in past the smallest size";
    EXPECT_EQ(s.onScreen().getHeight(), smallest.getHeight());
}

} // namespace
