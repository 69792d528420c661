// The Windows standalone program as a user sees it, under Wine on the
// (virtual) X display: its window shows the whole plate, the "SV | EN"
// button switches the language (and stores it in the user's application
// data), and START / STOP plays into a silent sound device, the step lamps
// moving. A Linux program that starts the Windows one through the Windows
// build's wine-run and looks at and clicks its window through the X server.
//
//   snurk_wine_standalone_test SNURK-DEMO.exe WINE_RUN WINE_PREFIX

#include "XScreen.h"

#include "editor/Palette.h"
#include "editor/PanelLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// after JUCE's headers: the X headers define macros that clash with them
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using snurk::test::xscreen::WindowId;

std::string program, wineRun, winePrefix;

constexpr float kOpeningScale = 0.85f;   // the editor's size when nothing was stored

// Polls `ready` until it holds or `limit` has passed.
bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

bool near(juce::Colour c, juce::uint32 argb, int tolerance)
{
    const juce::Colour p(argb);
    return std::abs(c.getRed() - p.getRed()) <= tolerance && std::abs(c.getGreen() - p.getGreen()) <= tolerance
        && std::abs(c.getBlue() - p.getBlue()) <= tolerance;
}

// the wooden cheeks (their grain lines lighter, but as red-brown)
bool isWood(juce::Colour c) { return c.getRed() > 80 && c.getRed() > c.getGreen() + 25 && c.getGreen() > c.getBlue(); }
bool isBackground(juce::Colour c) { return near(c, palette::background, 3); }

bool differ(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return true;
    return false;
}

// The program under Wine, in a home of its own (the silent ALSA device),
// killed with everything it started when the test ends.
class WindowsProgram {
public:
    WindowsProgram()
    {
        char pattern[] = "/tmp/snurk-wine-home-XXXXXX";
        home = mkdtemp(pattern);
        std::ofstream(home + "/.asoundrc") << "pcm.!default { type null }\n";
        pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            setenv("HOME", home.c_str(), 1);
            setenv("LC_ALL", "C", 1);
            if (std::freopen("/dev/null", "r", stdin) == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr)
                _exit(126);
            execl(wineRun.c_str(), wineRun.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(pid, pid);
    }

    ~WindowsProgram()
    {
        if (pid > 0) {
            kill(-pid, SIGTERM);
            if (!waitFor([this] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 5s)) {
                kill(-pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
        std::error_code ignored;
        fs::remove_all(home, ignored);
        // wine-run removes its user's profile when it ends itself; a killed
        // one is removed here
        for (const auto& profile : profiles())
            fs::remove_all(profile, ignored);
    }

    // The profile of the Wine user wine-run made for it (its shell's pid is
    // in the name).
    std::vector<fs::path> profiles() const
    {
        std::vector<fs::path> found;
        const auto prefix = "snurk-test-" + std::to_string(pid) + "-";
        std::error_code ignored;
        for (const auto& e : fs::directory_iterator(fs::path(winePrefix) / "drive_c" / "users", ignored))
            if (e.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(e.path());
        return found;
    }

    std::string settings() const
    {
        for (const auto& profile : profiles()) {
            std::ifstream in(profile / "AppData" / "Roaming" / "Volthamn" / "KRANHUSET.settings");
            if (in)
                return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        }
        return {};
    }

    pid_t pid = -1;
    std::string home;
};

class WineStandalone : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        snurk::test::xscreen::ignoreErrors();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display";
        running = new WindowsProgram();
        ASSERT_TRUE(waitFor([] { return (window = findWindow()) != 0; }, 90s)) << "no window of the program";
        // the first picture painted
        ASSERT_TRUE(waitFor([] { return plateIn(capture()).getWidth() > 0; }, 30s)) << "no plate in the window";
    }

    static void TearDownTestSuite()
    {
        delete running;
        running = nullptr;
        if (display != nullptr)
            XCloseDisplay(display);
        display = nullptr;
    }

    // The program's top window: named after it, and large (Wine's drop
    // shadows are small windows of their own).
    static WindowId findWindow()
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        WindowId found = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
            return 0;
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            XWindowAttributes a {};
            if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
                if (std::strcmp(name, "SNURK-DEMO") == 0 && XGetWindowAttributes(display, children[i], &a) != 0
                    && a.map_state == IsViewable && a.width > 600 && a.height > 350)
                    found = children[i];
                XFree(name);
            }
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    static juce::Image capture() { return snurk::test::xscreen::capture(display, window); }

    // Where the plate is in the window's pixels, found from its own parts:
    // the wooden cheeks at its sides (the window's middle row, from its
    // edges in), the top of the name plate and the bottom of the clock-in
    // section (columns through them, from the window's edges in, past the
    // window's own title bar and border and the plate's margin of
    // background). Empty when they are not all there.
    static juce::Rectangle<float> plateIn(const juce::Image& image)
    {
        if (!image.isValid())
            return {};
        const int w = image.getWidth(), h = image.getHeight(), row = h / 2;
        int left = 0, right = w - 1;
        while (left < w && !isWood(image.getPixelAt(left, row)))
            ++left;
        while (right >= 0 && !isWood(image.getPixelAt(right, row)))
            --right;
        if (left >= right)
            return {};
        const float s = float(right + 1 - left) / float(layout::kWidth);

        // from the top: the title bar, the plate's background, the name plate
        const int plateColumn = left + int((float(layout::kNamePlate.x) + 0.5f * float(layout::kNamePlate.w)) * s);
        int y = 0;
        while (y < h && isBackground(image.getPixelAt(plateColumn, y)))
            ++y;
        while (y < h && !isBackground(image.getPixelAt(plateColumn, y)))
            ++y;
        while (y < h && !near(image.getPixelAt(plateColumn, y), palette::namePlate, 40))
            ++y;
        const float top = float(y) - float(layout::kNamePlate.y) * s;

        // from the bottom: the border, the plate's background, the section
        const auto& clockIn = layout::kAreas[layout::clockInSection].box;
        const int sectionColumn = left + int((float(clockIn.x) + 0.5f * float(clockIn.w)) * s);
        y = h - 1;
        while (y >= 0 && !isBackground(image.getPixelAt(sectionColumn, y)))
            --y;
        while (y >= 0 && isBackground(image.getPixelAt(sectionColumn, y)))
            --y;
        const float bottom = float(y + 1) + float(layout::kHeight - clockIn.y - clockIn.h) * s;
        if (top < 0.0f || bottom > float(h) || bottom <= top)
            return {};
        return juce::Rectangle<float>::leftTopRightBottom(float(left), top, float(right + 1), bottom);
    }

    // A point of the plate (in its 1290 × 780) on the screen.
    static juce::Point<int> onScreen(juce::Rectangle<float> plate, juce::Point<float> p)
    {
        XWindowAttributes a {};
        XGetWindowAttributes(display, window, &a);
        Window child = 0;
        int x = 0, y = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        const float s = plate.getWidth() / float(layout::kWidth);
        return { x + juce::roundToInt(plate.getX() + p.x * s), y + juce::roundToInt(plate.getY() + p.y * s) };
    }

    // A control's box on the plate, in the window's pixels.
    static juce::Rectangle<int> boxOf(juce::Rectangle<float> plate, layout::Box b)
    {
        const float s = plate.getWidth() / float(layout::kWidth);
        return juce::Rectangle<float>(plate.getX() + float(b.x) * s, plate.getY() + float(b.y) * s, float(b.w) * s,
                                      float(b.h) * s)
            .getSmallestIntegerContainer()
            .reduced(1);
    }

    static layout::Box control(const char* key)
    {
        for (const auto& row : layout::kControls)
            if (std::strcmp(row.key, key) == 0)
                return row.box;
        ADD_FAILURE() << "no control " << key;
        return {};
    }

    static void click(juce::Rectangle<float> plate, layout::Box b)
    {
        snurk::test::xscreen::click(display, onScreen(plate, { float(b.x) + 0.5f * float(b.w), float(b.y) + 0.5f * float(b.h) }),
                                    false, [] { std::this_thread::sleep_for(60ms); });
    }

    static inline Display* display = nullptr;
    static inline WindowId window = 0;
    static inline WindowsProgram* running = nullptr;
};

TEST_F(WineStandalone, TheWindowShowsTheWholePlate)
{
    const auto image = capture();
    const auto plate = plateIn(image);
    ASSERT_FALSE(plate.isEmpty());
    // the opening size, at the plate's proportions, all of it in the window
    // (each edge found within a pixel and a half: they are partly covered)
    EXPECT_NEAR(plate.getWidth(), float(layout::kWidth) * kOpeningScale, 3.0f);
    EXPECT_NEAR(plate.getHeight(), float(layout::kHeight) * kOpeningScale, 3.0f);
    EXPECT_TRUE(image.getBounds().toFloat().expanded(0.5f).contains(plate));
    // both cheeks whole: a plate cut off at a side has one narrower
    const float s = plate.getWidth() / float(layout::kWidth);
    const int row = image.getHeight() / 2;
    for (const int cheekX : layout::kCheekX) {
        int wood = 0;
        for (int x = int(plate.getX() + float(cheekX) * s); x < int(plate.getX() + float(cheekX + layout::kCheekWidth) * s); ++x)
            wood += isWood(image.getPixelAt(x, row)) ? 1 : 0;
        EXPECT_GE(wood, int(float(layout::kCheekWidth) * s) - 2) << "the cheek at " << cheekX;
    }
}

TEST_F(WineStandalone, TheLanguageButtonSwitchesThePlateAndStoresTheChoice)
{
    const auto plate = plateIn(capture());
    ASSERT_FALSE(plate.isEmpty());
    const auto before = capture();
    EXPECT_EQ(running->settings().find("sprak"), std::string::npos);   // English from the locale, nothing stored
    click(plate, layout::kLanguageButton);
    EXPECT_TRUE(waitFor([] { return running->settings().find("name=\"sprak\" val=\"sv\"") != std::string::npos; }, 10s))
        << running->settings();
    // "HOME" becomes "HEM" on the screen
    const auto home = boxOf(plate, control("home"));
    EXPECT_TRUE(waitFor([&] { return differ(before, capture(), home); }, 5s)) << "the plate did not change";
}

TEST_F(WineStandalone, StartStopPlaysIntoTheSilentDevice)
{
    const auto plate = plateIn(capture());
    ASSERT_FALSE(plate.isEmpty());
    click(plate, control("startStop"));
    // the lamps of row A: one lit, moving on from step to step
    const auto& lamps = layout::kLampRows[0];
    const auto row = boxOf(plate, { layout::kLampX, lamps.y, layout::kStepStride * layout::kSteps, layout::kLampSize });
    auto previous = capture();
    int changes = 0;
    waitFor([&] {
        auto now = capture();
        if (differ(previous, now, row))
            ++changes;
        previous = now;
        return changes >= 3;
    }, 10s);
    EXPECT_GE(changes, 3) << "the step lamps do not move";
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SNURK-DEMO.exe WINE_RUN WINE_PREFIX\n", argv[0]);
        return 2;
    }
    program = argv[1];
    wineRun = argv[2];
    winePrefix = argv[3];
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
