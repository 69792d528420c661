#pragma once
// A panel on a headless host, rendered into images, and what the tests need
// to look at the pixels, to click and type on it, to see the host's
// gestures and to play the sequencer on a thread of its own.

#include "host/HostFixture.h"
#include "host/Messages.h"

#include "editor/SnurkPanel.h"
#include "presets/SharedSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace snurk::test {

// Puts a component into a window of its own on the (virtual) display. The
// test display has no window manager, so some window properties a plug-in
// host's manager would provide are missing; X errors are ignored, as JUCE's
// own standalone programs and the hosts ignore them.
void showInWindow(juce::Component& component);
void ignoreXErrors();


// The language the next panel opens in: "sv" or "en", as the settings file says.
inline void useLanguage(const char* code) { snurk::writeSharedSetting("sprak", code); }

// A window that exists only for the test: it records what is to be
// repainted, always holds the keyboard focus, and hands on the mouse and key
// events a test makes up, as the window system would. A test may minimise
// it, as a host hides its window.
class HeadlessPeer final : public juce::ComponentPeer {
public:
    explicit HeadlessPeer(juce::Component& c) : ComponentPeer(c, 0) {}

    std::vector<juce::Rectangle<int>> repaints;
    bool minimised = false;

    void repaint(const juce::Rectangle<int>& area) override { repaints.push_back(area); }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible(bool) override {}
    void setTitle(const juce::String&) override {}
    void setBounds(const juce::Rectangle<int>& b, bool) override { bounds = b; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal(juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal(juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised(bool) override {}
    bool isMinimised() const override { return minimised; }
    void setFullScreen(bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon(const juce::Image&) override {}
    bool contains(juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains(p); }
    juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop(bool) override { return false; }
    void toFront(bool) override {}
    void toBehind(juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void textInputRequired(juce::Point<int>, juce::TextInputTarget&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha(float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "headless" }; }

private:
    juce::Rectangle<int> bounds;
};

// The plate on a headless window of its own.
class HeadlessPanel final : public SnurkPanel {
public:
    explicit HeadlessPanel(SnurkProcessor& p);

    HeadlessPeer* peer = nullptr;

    // The mouse pressed and released at (x, y) on the plate.
    void click(float x, float y, bool rightButton = false);
    void click(juce::Point<float> p, bool rightButton = false) { click(p.x, p.y, rightButton); }
    // A click in the middle of a control.
    void click(const juce::String& key, bool rightButton = false);
    // A left click at p with a modifier key held (Alt, Shift, Ctrl).
    void clickHolding(juce::Point<float> p, int modifierFlags);
    // The mouse pressed and held, and released again where it was pressed
    // (a menu opened by the press stays open while it is held).
    void pressMouse(juce::Point<float> p, bool rightButton = false);
    void releaseMouse();
    // The left button pressed at `from`, the mouse moved to `to` in a few
    // steps and the button released there.
    void drag(juce::Point<float> from, juce::Point<float> to);
    // The mouse moved to p with no button down (outside the plate: it left).
    void hover(juce::Point<float> p) { mouseEvent(p, juce::ModifierKeys()); }
    // One notch of the mouse wheel at p, up (a positive deltaY) or down.
    void wheel(juce::Point<float> p, float deltaY);
    // A key pressed on the keyboard.
    void press(const juce::KeyPress& key) { peer->handleKeyPress(key); }

protected:
    juce::ComponentPeer* createNewPeer(int, void*) override { return peer = new HeadlessPeer(*this); }

private:
    void mouseEvent(juce::Point<float> p, juce::ModifierKeys buttons);
    juce::Point<float> pressedAt;
};

// A panel in the language the settings file gives: a plain one (to be
// rendered, or shown in a window of the display), or one on a headless
// window (to be clicked and typed on).
template <typename Panel>
struct BasicPanelFixture {
    explicit BasicPanelFixture(const char* language = "sv")
    {
        useLanguage(language);
        panel = std::make_unique<Panel>(host.processor());
    }

    // The whole plate as the window shows it once the timer ticked (the
    // plate follows the sequencer and the parameters at its ticks), `scale`
    // image pixels per panel pixel.
    juce::Image render(float scale = 1.0f)
    {
        panel->timerCallback();
        return paintNow(scale);
    }
    // The plate painted now, without a tick first.
    juce::Image paintNow(float scale = 1.0f)
    {
        return panel->createComponentSnapshot(panel->getLocalBounds(), true, scale);
    }

    void set(const char* id, float value) { host.set(id, value); }

    // Two edits as the editor's controls make them (a gesture each), the
    // second taken back, and a tick: the undo and the redo button can both
    // be used.
    void leaveSomethingToUndoAndRedo()
    {
        auto& p = host.processor();
        for (const char* id : { "duty", "portA" }) {
            auto* parameter = p.parameters().getParameter(id);
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost(parameter->getValue() > 0.5f ? 0.1f : 0.9f);
            parameter->endChangeGesture();
        }
        EXPECT_TRUE(p.edits().undo());
        panel->timerCallback();
    }
    float get(const char* id) { return host.get(id); }
    SharedState& shared() { return host.processor().shared(); }

    template <typename T>
    T& control(const juce::String& key)
    {
        auto* c = dynamic_cast<T*>(panel->findControl(key));
        EXPECT_NE(c, nullptr) << key;
        return *c;
    }

    HostFixture host;
    std::unique_ptr<Panel> panel;
};
using PanelFixture = BasicPanelFixture<SnurkPanel>;
using HeadlessFixture = BasicPanelFixture<HeadlessPanel>;

// The host's view of change gestures: how many each parameter began and ended.
class GestureLog final : private juce::AudioProcessorParameter::Listener {
public:
    explicit GestureLog(juce::AudioProcessor& processor);
    ~GestureLog() override;

    // complete gestures (begun and ended) by parameter id; a gesture left
    // open or an end without a beginning fails the test
    std::map<juce::String, int> gestures() const;
    void clear();

private:
    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int index, bool starting) override;

    const juce::Array<juce::AudioProcessorParameter*>& parameters;
    std::map<int, std::pair<int, int>> counts;   // index -> begun, ended
};

// Blocks of a playing host on a thread of their own, as long as it lives.
class AudioThread {
public:
    explicit AudioThread(SnurkProcessor& p, bool hostPlaying = true) : processor(p)
    {
        head.playing = hostPlaying;
        processor.setPlayHead(&head);
        processor.prepareToPlay(48000.0, 256);
        thread = std::thread([this] {
            juce::AudioBuffer<float> audio(2, 256);
            juce::MidiBuffer midi;
            midi.ensureSize(8192);
            while (!done.load()) {
                if (holding.load()) {
                    held.store(true);
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                    continue;
                }
                midi.clear();
                processor.processBlock(audio, midi);
                if (head.playing)
                    head.ppq += 256.0 * 120.0 / (60.0 * 48000.0);
                blocks.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    ~AudioThread() { stop(); }

    void stop()
    {
        done.store(true);
        if (thread.joinable())
            thread.join();
        processor.releaseResources();
    }

    // Holds the thread between two blocks (what it published stays as it
    // is) until release().
    void hold()
    {
        holding.store(true);
        while (!held.load() && thread.joinable() && !done.load())
            std::this_thread::yield();
    }
    void release()
    {
        held.store(false);
        holding.store(false);
    }

    // Waits (handling messages) until `count` more blocks have run.
    void waitBlocks(long count)
    {
        const long until = blocks.load() + count;
        while (blocks.load() < until)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }

    std::atomic<long> blocks { 0 };

private:
    SnurkProcessor& processor;
    snurk::OfflinePlayHead head;
    std::atomic<bool> done { false };
    std::atomic<bool> holding { false }, held { false };
    std::thread thread;
};

// The centres of step n's trigger jack (1 ... 12) and of the control jacks
// RESET IN, STEP IN and START/STOP IN (0 ... 2) on the plate.
inline juce::Point<float> stepJack(int step) { return { 361.0f + 78.0f * float(step - 1), 518.0f }; }
inline juce::Point<float> controlJack(int i) { return { 308.0f, 500.0f + 23.0f * float(i) }; }

// The colour of the image pixel under panel point (x, y) in an image
// rendered at `scale`.
inline juce::Colour pixel(const juce::Image& image, float x, float y, float scale = 1.0f)
{
    return image.getPixelAt(int(std::floor(x * scale)), int(std::floor(y * scale)));
}

inline juce::String hex(juce::Colour c) { return c.toDisplayString(true); }

// Each channel within `tolerance`.
inline testing::AssertionResult sameColour(juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto apart = [&](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) > tolerance; };
    if (apart(actual.getRed(), expected.getRed()) || apart(actual.getGreen(), expected.getGreen())
        || apart(actual.getBlue(), expected.getBlue()) || apart(actual.getAlpha(), expected.getAlpha()))
        return testing::AssertionFailure() << hex(actual) << " instead of " << hex(expected);
    return testing::AssertionSuccess();
}

// The test program as the application in front, as a host showing the panel
// is: a pop-up menu closes at once in a program that is not.
struct InFront {
    InFront()
    {
        window.setSize(40, 40);
        window.setWantsKeyboardFocus(true);
        snurk::test::showInWindow(window);
        const auto deadline = juce::Time::getMillisecondCounter() + 3000;
        while (!juce::Process::isForegroundProcess() && juce::Time::getMillisecondCounter() < deadline) {
            window.grabKeyboardFocus();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        EXPECT_TRUE(juce::Process::isForegroundProcess());
    }
    juce::Component window;
};

// The pop-up menu on the screen, as a screen reader sees it.
struct ShownMenu {
    struct Item {
        juce::String text;
        bool ticked;
        juce::AccessibilityHandler* handler;
    };
    std::vector<Item> items;   // the heading first
    juce::Component* window = nullptr;   // the menu's own window

    static ShownMenu find()
    {
        ShownMenu menu;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i) {
            auto* window = desktop.getComponent(i);
            if (window->getName() != "menu" || !window->isVisible())
                continue;
            menu.window = window;
            for (auto* child : window->getChildren())
                if (auto* h = child->getAccessibilityHandler(); h != nullptr && !h->isIgnored())
                    menu.items.push_back({ h->getTitle(), h->getCurrentState().isChecked(), h });
        }
        return menu;
    }

    void choose(int id) const { items[size_t(id)].handler->getActions().invoke(juce::AccessibilityActionType::press); }
};

// How many pixels of an area are within `tolerance` of a colour.
int pixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance);

} // namespace snurk::test
