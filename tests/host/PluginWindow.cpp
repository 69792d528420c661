#include "PluginWindow.h"

#include "XScreen.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstring>
#include <functional>
#include <regex>
#include <string>

// after JUCE's headers: the X headers define macros that clash with them
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace snurk::test {

namespace {

// The host's window. The editor fills it, and it takes the sizes the
// plug-in gives itself (the corner, a resize request), unless the window
// system is imposing one. Where nothing covers it, it shows magenta.
struct HostWindow final : juce::Component {
    HostWindow() { setOpaque(true); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::magenta); }
    void childBoundsChanged(juce::Component* child) override
    {
        if (following && child != nullptr)
            setSize(child->getWidth(), child->getHeight());
    }
    bool following = true;
};

// The host's embedding components: each gives the window in it its own size.
void forEmbeddings(juce::Component& c, const std::function<void(juce::XEmbedComponent&)>& f)
{
    if (auto* embedding = dynamic_cast<juce::XEmbedComponent*>(&c))
        f(*embedding);
    for (auto* child : c.getChildren())
        forEmbeddings(*child, f);
}

bool sameImage(const juce::Image& a, const juce::Image& b)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp(da.getLinePointer(y), db.getLinePointer(y), size_t(a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

} // namespace

struct PluginWindow::Impl {
    explicit Impl(juce::AudioPluginInstance& i) : instance(i) {}

    Window top() const
    {
        auto* peer = host.getPeer();
        return peer != nullptr ? Window(juce::pointer_sized_uint(peer->getNativeHandle())) : 0;
    }

    std::vector<Window> children(Window w) const
    {
        Window root = 0, parent = 0, *list = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (XQueryTree(display, w, &root, &parent, &list, &count) != 0 && list != nullptr) {
            result.assign(list, list + count);
            XFree(list);
        }
        return result;
    }

    // The windows inside the host's, outermost first, each the largest child
    // of the one before: down to the plug-in's own.
    std::vector<Window> chain() const
    {
        std::vector<Window> windows;
        for (Window w = top(); w != 0;) {
            Window largest = 0;
            long largestArea = -1;
            for (const Window child : children(w)) {
                XWindowAttributes a {};
                if (XGetWindowAttributes(display, child, &a) != 0 && long(a.width) * a.height > largestArea) {
                    largest = child;
                    largestArea = long(a.width) * a.height;
                }
            }
            if (largest != 0)
                windows.push_back(largest);
            w = largest;
        }
        return windows;
    }

    Window pluginWindow() const
    {
        const auto windows = chain();
        return windows.empty() ? 0 : windows.back();
    }

    juce::Point<int> onScreen(juce::Point<int> p) const
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, top(), DefaultRootWindow(display), p.x, p.y, &x, &y, &child);
        return { x, y };
    }

    // The windows between the host's own and the plug-in's (and the
    // plug-in's, if `pluginToo`) made the host window's size.
    void fitWindows(bool pluginToo) const
    {
        auto windows = chain();
        if (!pluginToo && !windows.empty())
            windows.pop_back();
        xscreen::ignoreErrors();
        for (const Window w : windows)
            XMoveResizeWindow(display, w, 0, 0, unsigned(host.getWidth()), unsigned(host.getHeight()));
    }

    void handleMessages(int milliseconds) const
    {
        xscreen::ignoreErrors();
        XSync(display, False);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }

    juce::AudioPluginInstance& instance;
    HostWindow host;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    Display* display = nullptr;
};

PluginWindow::PluginWindow(juce::AudioPluginInstance& instance) : impl(std::make_unique<Impl>(instance))
{
    xscreen::ignoreErrors();
    impl->display = XOpenDisplay(nullptr);
    impl->editor.reset(instance.createEditorIfNeeded());
    if (impl->display == nullptr || impl->editor == nullptr)
        return;
    auto& host = impl->host;
    host.addAndMakeVisible(*impl->editor);
    impl->editor->setTopLeftPosition(0, 0);
    host.setBounds(0, 0, std::max(impl->editor->getWidth(), 1), std::max(impl->editor->getHeight(), 1));
    host.addToDesktop(0);
    host.setVisible(true);
    settle();
}

PluginWindow::~PluginWindow()
{
    if (impl->editor != nullptr) {
        impl->host.removeChildComponent(impl->editor.get());
        impl->editor.reset();
    }
    impl->host.removeFromDesktop();
    if (impl->display != nullptr) {
        impl->handleMessages(20);
        XCloseDisplay(impl->display);
    }
}

bool PluginWindow::isOpen() const
{
    if (impl->display == nullptr || impl->editor == nullptr || impl->top() == 0)
        return false;
    XWindowAttributes a {};
    return XGetWindowAttributes(impl->display, impl->top(), &a) != 0 && a.map_state == IsViewable;
}

juce::Rectangle<int> PluginWindow::getBounds() const { return impl->host.getLocalBounds(); }

juce::Rectangle<int> PluginWindow::pluginWindowBounds() const
{
    const Window w = impl->pluginWindow();
    XWindowAttributes a {};
    if (w == 0 || XGetWindowAttributes(impl->display, w, &a) == 0)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(impl->display, w, impl->top(), 0, 0, &x, &y, &child);
    return { x, y, a.width, a.height };
}

juce::Rectangle<int> PluginWindow::resize(int width, int height)
{
    if (impl->editor == nullptr)
        return {};
    impl->host.following = true;
    impl->editor->setSize(width, height);
    settle();
    // JUCE's LV2 host leaves one of its windows between its own and the
    // plug-in's at the size it opened at, which would cut the plug-in's off
    impl->fitWindows(false);
    settle();
    return getBounds();
}

void PluginWindow::impose(int width, int height)
{
    if (impl->editor == nullptr)
        return;
    auto& host = impl->host;
    host.following = false;
    impl->editor->setSize(width, height);
    host.setSize(width, height);
    // the host's embedding sizes the plug-in's window (XEmbed), and the
    // windows down to the plug-in's own get the size as well (an LV2 host
    // embeds a window that embeds the plug-in's)
    forEmbeddings(*impl->editor, [&](juce::XEmbedComponent& e) { e.setBounds(0, 0, width, height); });
    impl->handleMessages(20);
    impl->fitWindows(true);
    settle();
    host.following = true;
}

juce::Image PluginWindow::capture() const
{
    return xscreen::capture(impl->display, impl->top());
}

void PluginWindow::click(juce::Point<int> point, bool rightButton)
{
    xscreen::click(impl->display, impl->onScreen(point), rightButton, [this] { impl->handleMessages(30); });
    settle();
}

void PluginWindow::drag(juce::Point<int> from, juce::Point<int> to)
{
    xscreen::drag(impl->display, impl->onScreen(from), impl->onScreen(to), [this] { impl->handleMessages(30); });
    settle();
}

juce::Rectangle<int> PluginWindow::pluginMinimumSize() const
{
    const Window w = impl->pluginWindow();
    XSizeHints hints {};
    long supplied = 0;
    if (w == 0 || XGetWMNormalHints(impl->display, w, &hints, &supplied) == 0 || (hints.flags & PMinSize) == 0)
        return {};
    return { hints.min_width, hints.min_height };
}

void PluginWindow::settle()
{
    // five captures alike in a row: the plug-in has handled what the host
    // did and painted what followed
    juce::Image previous;
    int alike = 0;
    for (int round = 0; round < 200 && alike < 4; ++round) {
        impl->handleMessages(40);
        auto now = capture();
        alike = sameImage(now, previous) ? alike + 1 : 0;
        previous = now;
    }
}

juce::MemoryBlock pluginState(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock saved, own;
    instance.getStateInformation(saved);
    const auto format = instance.getPluginDescription().pluginFormatName;
    if (format == "VST3") {
        // JUCE's host keeps the component's state in base64 under "IComponent"
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary(saved.getData(), int(saved.getSize())))
            if (const auto* component = xml->getChildByName("IComponent"))
                own.fromBase64Encoding(component->getAllSubText());
    } else if (format == "LV2") {
        // the saved state is Turtle; JUCE's LV2 plug-in keeps its bytes in one
        // string literal, in JUCE's base64 ("<size>.<text>")
        const std::string turtle = saved.toString().toStdString();
        const std::regex literal("\"([0-9]+\\.[A-Za-z0-9+.]+)\"");
        for (std::sregex_iterator m(turtle.begin(), turtle.end(), literal), end; m != end; ++m)
            if (juce::MemoryBlock bytes; bytes.fromBase64Encoding((*m)[1].str()) && bytes.getSize() > own.getSize())
                own = bytes;
    }
    return own;
}

} // namespace snurk::test
