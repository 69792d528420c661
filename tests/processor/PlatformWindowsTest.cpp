// The instrument on Windows, as the system itself answers: its files in the
// folder the shell names CSIDL_APPDATA, and its language the user locale's
// (GetLocaleInfoW). Built into the Windows test program only; it runs under
// Wine as a test user of its own (the build's wine-run), whose profile lies
// in the build folder's prefix.

#include "host/HostFixture.h"
#include "host/Messages.h"
#include "host/TempHome.h"

#include "editor/NativeWindow.h"
#include "editor/SnurkEditor.h"
#include "editor/Sprak.h"
#include "presets/Bank.h"
#include "presets/NavMap.h"
#include "presets/Platform.h"
#include "presets/SharedSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <windows.h>
#include <shlobj.h>

namespace {

juce::File shellAppData()
{
    WCHAR path[MAX_PATH] {};
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    return juce::File(juce::String(path));
}

} // namespace

TEST(PlatformWindows, FilesLieInTheShellsApplicationDataFolder)
{
    snurk::test::TempHome home;
    const juce::File roaming = shellAppData();
    // the prefix's drive C, the test user's profile
    EXPECT_TRUE(roaming.getFullPathName().startsWithIgnoreCase("C:\\users\\snurk-test-")) << roaming.getFullPathName();
    EXPECT_TRUE(roaming.getFullPathName().endsWithIgnoreCase("\\AppData\\Roaming")) << roaming.getFullPathName();
    EXPECT_EQ(snurk::appDataFolder(), roaming);
    const juce::File volthamn = roaming.getChildFile("Volthamn");

    // the shared settings file, where JUCE's own options would put it too
    snurk::writeSharedSetting("sprak", "sv");
    const juce::File settings = volthamn.getChildFile("KRANHUSET.settings");
    EXPECT_EQ(snurk::sharedSettingsFile(), settings);
    EXPECT_EQ(snurk::sharedSettingsOptions().getDefaultFile(), settings);
    ASSERT_TRUE(settings.existsAsFile());
    EXPECT_TRUE(settings.loadFileAsString().contains("sprak"));
    EXPECT_EQ(snurk::readSharedSetting("sprak"), "sv");

    // a bank entry and a favourite
    SnurkProcessor p;
    EXPECT_EQ(snurk::saveNewBankEntry(p, "Min loop"), "Min loop.snurk");
    const juce::File bank = volthamn.getChildFile("SNURK").getChildFile("Bank");
    EXPECT_TRUE(bank.getChildFile("Min loop.snurk").existsAsFile());
    EXPECT_TRUE(snurk::loadBankEntry(p, "Min loop"));
    p.applyFactoryPreset(3);
    snurk::toggleFavourite(p);
    EXPECT_EQ(bank.getChildFile("favorites.txt").loadFileAsString(), "3");

    // the song-section record, made by the first prepare
    snurk::test::HostFixture host;
    const juce::File nav = volthamn.getChildFile("Nav").getChildFile("nav.map");
    EXPECT_EQ(snurk::NavMap::fileIn(snurk::appDataFolder()), nav);
    ASSERT_TRUE(nav.existsAsFile());
    EXPECT_EQ(nav.getSize(), 136);

    // a clip for a drag, in the folder GetTempPathW names
    host.playHead.playing = true;
    host.run(48000, 512);
    WCHAR temp[MAX_PATH + 1] {};
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const juce::File clip = host.processor().exportClip();
    ASSERT_TRUE(clip.existsAsFile());
    EXPECT_EQ(clip.getParentDirectory(), juce::File(juce::String(temp)));
    EXPECT_TRUE(clip.getFileName().startsWith("SNURK")) << clip.getFullPathName();
    clip.deleteFile();
}

// Runs twice (tests/CMakeLists.txt): with a Swedish user locale and with a
// French one. With no language stored, the editor opens in the user's.
TEST(PlatformWindows, TheEditorOpensInTheUserLocalesLanguage)
{
    snurk::test::TempHome home;
    const char* locale = std::getenv("LC_ALL");
    ASSERT_NE(locale, nullptr) << "run with LC_ALL set (tests/CMakeLists.txt)";
    const bool swedish = juce::String(locale).startsWith("sv");
    EXPECT_EQ(snurk::userLanguage(), swedish ? "sv" : "fr");
    EXPECT_EQ(sprak::systemIsSwedish(), swedish);

    ASSERT_EQ(snurk::readSharedSetting("sprak"), "");
    SnurkProcessor p;
    std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditor());
    auto* snurk = dynamic_cast<SnurkEditor*>(editor.get());
    ASSERT_NE(snurk, nullptr);
    EXPECT_EQ(sprak::isEnglish(), !swedish);
    auto* homeButton = dynamic_cast<juce::Button*>(snurk->getPanel().findControl("home"));
    ASSERT_NE(homeButton, nullptr);
    EXPECT_EQ(homeButton->getButtonText(), swedish ? "HEM" : "HOME");
    editor.reset();
    // nothing was stored: the next start follows the locale again
    EXPECT_EQ(snurk::readSharedSetting("sprak"), "");
}

// Whether the editor's window is shown, as Windows tells it: a window on the
// screen is; minimised, hidden, or sitting in a hidden window it is not; a
// window that is gone cannot be told.
TEST(PlatformWindows, AWindowIsShownUntilItIsMinimisedOrHidden)
{
    juce::Component outer, inner;
    outer.setSize(300, 200);
    inner.setSize(100, 100);
    outer.setVisible(true);
    outer.addToDesktop(juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasMinimiseButton);
    inner.setVisible(true);
    inner.addToDesktop(0, outer.getPeer()->getNativeHandle());   // a window in a host's
    snurk::test::deliverPostedMessages();
    void* outerWindow = outer.getPeer()->getNativeHandle();
    void* innerWindow = inner.getPeer()->getNativeHandle();
    EXPECT_EQ(nativewindow::isViewable(outerWindow), std::optional<bool>(true));
    EXPECT_EQ(nativewindow::isViewable(innerWindow), std::optional<bool>(true));

    outer.getPeer()->setMinimised(true);
    snurk::test::deliverPostedMessages();
    EXPECT_EQ(nativewindow::isViewable(innerWindow), std::optional<bool>(false));
    outer.getPeer()->setMinimised(false);
    snurk::test::deliverPostedMessages();
    EXPECT_EQ(nativewindow::isViewable(innerWindow), std::optional<bool>(true));

    outer.setVisible(false);   // the host hides its window
    snurk::test::deliverPostedMessages();
    EXPECT_EQ(nativewindow::isViewable(innerWindow), std::optional<bool>(false));

    inner.removeFromDesktop();
    outer.removeFromDesktop();
    EXPECT_EQ(nativewindow::isViewable(innerWindow), std::nullopt);
    EXPECT_EQ(nativewindow::isViewable(nullptr), std::nullopt);
}
