/*
 * Prepares a deep panel for the page tests and acts on it as a user would. The constructor makes
 * the folder, sets Swedish and sizes the panel before a test body starts. Clicks and typing
 * deliver the posted messages before they return, so a test can check the effect on its next line.
 * Renderings can be saved as PNG files or compared by pixel colour.
 */
#include "DeepFixture.h"

#include <cstdlib>

namespace snurk::test {

DeepPanelTest::DeepPanelTest()
{
    // TMPDIR is already set to this path by a member, but the folder itself is made here, before a
    // test writes clips to it.
    juce::File(juce::String(home.path) + "/tmp").createDirectory();
    useLanguage(false);
    panel.setLookAndFeel(&lookAndFeel);
    panel.setBounds(0, 0, 1290, 730);
    panel.setVisible(true);
}

// Runs before the members are destroyed, so the panel lets go of lookAndFeel while both still
// exist.
DeepPanelTest::~DeepPanelTest() { panel.setLookAndFeel(nullptr); }

void DeepPanelTest::click(juce::Button& button)
{
    button.triggerClick();
    deliverPostedMessages();
}

void DeepPanelTest::type(juce::TextEditor& field, const juce::String& text)
{
    field.setText(text, true);
    deliverPostedMessages();
}

void DeepPanelTest::useLanguage(bool english)
{
    // The language lives outside the fixture and can only be toggled here, so toggling without
    // this check could switch away from the wanted one.
    if (sprak::isEnglish() != english)
        sprak::toggle();
    ASSERT_EQ(sprak::isEnglish(), english);
}

juce::Image DeepPanelTest::render() { return panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f); }

void DeepPanelTest::writePng(const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile(name);
    // FileOutputStream appends to an existing file, so a picture from an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, out);
}

::testing::AssertionResult sameColour(juce::Colour expected, juce::Colour actual)
{
    // Within 2 either way: 53 against 55 passes, 53 against 56 differs by 3 and fails.
    const auto near = [](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) <= 2; };
    if (near(expected.getRed(), actual.getRed()) && near(expected.getGreen(), actual.getGreen())
        && near(expected.getBlue(), actual.getBlue()) && near(expected.getAlpha(), actual.getAlpha()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected.toDisplayString(true) << ", got "
                                         << actual.toDisplayString(true);
}

} // namespace snurk::test
