// The keyboard's focus after a menu of the editor was used with the mouse:
// the editor in a window of its own on the display, its bank page's factory
// list opened, a category's sub-menu shown and the menus closed, then the
// search field clicked once and typed into, all through the X server as a
// user's mouse and keyboard (XTest).

#include "EditorFixture.h"
#include "XInput.h"

#include "editor/SnurkEditor.h"

#include <cstdlib>
#include <functional>
#include <stdexcept>

// after JUCE's headers: the X headers define macros that clash with them
#include <X11/keysym.h>

namespace {

using snurk::test::XInput;

// The menu windows on the screen, the menu first and its sub-menu after it.
std::vector<juce::Component*> shownMenus()
{
    std::vector<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window->getName() == "menu" && window->isVisible())
            windows.push_back(window);
    return windows;
}

// The sub-menu shown beside a menu's item: its window starts at the item's
// height (nullptr while it does not show).
juce::Component* subMenuBeside(const juce::Component& item)
{
    const auto at = item.getScreenBounds();
    for (auto* window : shownMenus())
        if (window != item.getTopLevelComponent() && window->getScreenX() >= at.getRight() - 4
            && std::abs(window->getScreenY() - at.getY()) < at.getHeight())
            return window;
    return nullptr;
}

// The items of a menu window, as a screen reader lists them.
std::vector<juce::Component*> itemsOf(juce::Component& menuWindow)
{
    std::vector<juce::Component*> items;
    for (auto* child : menuWindow.getChildren())
        if (auto* h = child->getAccessibilityHandler(); h != nullptr && !h->isIgnored())
            items.push_back(child);
    return items;
}

// The editor in a top-level window of its own at the top left of the
// display, at the size it opens at; its bank page shown with a click on BANK.
struct EditorOnTheScreen {
    EditorOnTheScreen()
    {
        snurk::test::ignoreXErrors();
        editor.setTopLeftPosition(0, 0);
        snurk::test::showInWindow(editor);
        input.handleFor(100);
        editor.toFront(true);
        EXPECT_TRUE(input.handleUntil([this] { return editor.getPeer()->isFocused(); })) << "the window has the focus";
        input.click(*editor.getPanel().findControl("bank"));
    }
    ~EditorOnTheScreen() { editor.removeFromDesktop(); }

    template <typename ComponentType>
    ComponentType& onBankPage(const char* id)
    {
        auto* c = dynamic_cast<ComponentType*>(editor.getPanel().deepView().findChildWithID(id));
        if (c == nullptr)
            throw std::runtime_error(std::string("not on the bank page: ") + id);
        return *c;
    }

    XInput input;
    snurk::test::HostFixture host;
    SnurkEditor editor { host.processor() };
};

// The factory list opened with a click and a category's sub-menu shown with
// a click on the category; the menus then closed (with Escape, or by a
// preset chosen with a click). One click on the search field gives it the
// keyboard: what is typed next is in it.
TEST(MenuFocus, TheSearchFieldTakesTheFirstClickAfterTheFactoryListsMenus)
{
    struct Case {
        const char* what;
        bool chooses;
        std::function<void(XInput&, juce::Component& subMenu)> close;
    } cases[] = {
        { "closed with Escape", false, [](XInput& input, juce::Component&) { input.press(XK_Escape); } },
        { "a preset chosen", true, [](XInput& input, juce::Component& subMenu) { input.click(*itemsOf(subMenu).at(1)); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorOnTheScreen on;
        ASSERT_TRUE(on.input.isOpen());
        auto& input = on.input;
        auto& list = on.onBankPage<juce::ComboBox>("factoryList");
        auto& search = on.onBankPage<juce::TextEditor>("search");
        ASSERT_TRUE(search.isEmpty());

        input.click(list);
        ASSERT_TRUE(input.handleUntil([] { return !shownMenus().empty(); })) << "the list's menu opens";
        // (the menu opens over the list, and the category under the pointer
        // shows its presets; the click is on another one)
        const auto categories = itemsOf(*shownMenus().front());
        ASSERT_GE(categories.size(), 3u) << "the library in categories";
        auto& category = *categories[2];
        input.click(category);
        ASSERT_TRUE(input.handleUntil([&category] { return subMenuBeside(category) != nullptr; }))
            << "the category's presets show";
        input.handleFor(400);   // a user's look at them (a menu takes no click in its first quarter second)
        auto* subMenu = subMenuBeside(category);
        ASSERT_NE(subMenu, nullptr);
        ASSERT_EQ(shownMenus().size(), 2u);
        ASSERT_GE(itemsOf(*subMenu).size(), 2u);

        c.close(input, *subMenu);
        ASSERT_TRUE(input.handleUntil([] { return shownMenus().empty(); })) << "the menus close";
        EXPECT_EQ(list.getSelectedId() != 0, c.chooses);

        input.click(search);
        input.handleFor(200);   // the window system's answers to the click are in
        EXPECT_TRUE(search.hasKeyboardFocus(false)) << "the search field has the keyboard after one click";
        input.press(XK_k);
        EXPECT_EQ(search.getText().toStdString(), "k") << "what is typed goes into it";
    }
}

} // namespace
