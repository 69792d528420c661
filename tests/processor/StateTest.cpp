// The saved state: what a fresh instance writes, what comes back, and how
// foreign, old and damaged data is handled.

#include "host/HostFixture.h"

#include "engine/DeepTable.h"
#include "presets/MemorySlots.h"
#include "processor/ParameterCatalogue.h"
#include "processor/StateXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <random>

using namespace snurk;
using namespace snurk::test;

namespace {

juce::MemoryBlock save(SnurkProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation(b);
    return b;
}

std::unique_ptr<juce::XmlElement> xmlOf(const juce::MemoryBlock& b)
{
    return juce::AudioProcessor::getXmlFromBinary(b.getData(), int(b.getSize()));
}

// The inverse of xmlOf: puts XML back into JUCE's binary envelope, so a test can change one
// attribute of a real state and restore the result.
juce::MemoryBlock wrap(const juce::XmlElement& xml)
{
    juce::MemoryBlock b;
    juce::AudioProcessor::copyXmlToBinary(xml, b);
    return b;
}

void restore(SnurkProcessor& p, const juce::MemoryBlock& b) { p.setStateInformation(b.getData(), int(b.getSize())); }

// Takes the value in the parameter's own range and converts it, since setValueNotifyingHost wants
// 0 to 1. The ID must exist, as the pointer is used unchecked.
void setValue(SnurkProcessor& p, const char* id, float v)
{
    auto* param = p.parameters().getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(v));
}

float value(SnurkProcessor& p, const char* id) { return p.parameters().getRawParameterValue(id)->load(); }

// Fills a slot in groups of ten: the first six places get fractions below 1 with many digits, the
// last four whole numbers from 1 to 16. Index 6 gives 42 % 16 + 1 = 11. The offset shifts only the
// fractions, so two slots can be told apart.
SlotValues patternedSlot(float offset)
{
    SlotValues v {};
    for (int i = 0; i < kSlotValues; ++i)
        v[size_t(i)] = i % 10 >= 6 ? float((i * 7) % 16 + 1) : std::fmod(0.123456789f * float(i + 1) + offset, 1.0f);
    return v;
}

// Collects the normalised values in host order, so the lists of two instances can be compared
// directly.
std::vector<float> allValues(SnurkProcessor& p)
{
    std::vector<float> out;
    for (auto* param : p.getParameters())
        out.push_back(param->getValue());
    return out;
}

} // namespace

// Defaults are written out too: 320 parameter elements, eight empty slots as 0 and 128 map entries
// as -1. A reader can then tell a parameter that is missing from one that merely stands at its
// default.
TEST(State, AFreshInstanceSaves)
{
    SnurkProcessor p;
    const auto xml = xmlOf(save(p));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "SNURK");
    EXPECT_EQ(xml->getStringAttribute("presetIndex"), "-1");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(xml->getStringAttribute("memory" + juce::String(i)), "0");
    juce::StringArray map;
    map.addTokens(xml->getStringAttribute("ccMapping"), ",", "");
    ASSERT_EQ(map.size(), 128);
    for (const auto& entry : map)
        EXPECT_EQ(entry, "-1");
    EXPECT_FALSE(xml->hasAttribute("skala"));
    EXPECT_EQ(xml->getNumChildElements(), 320);
    EXPECT_NE(xml->getChildByAttribute("id", "sn2_180"), nullptr);
    EXPECT_NE(xml->getChildByAttribute("id", "a1"), nullptr);

    // the envelope: magic "VC2!", the text length, the text and a zero byte
    const auto bytes = save(p);
    const auto* d = static_cast<const uint8_t*>(bytes.getData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d), 4), "VC2!");
    const uint32_t length = uint32_t(d[4]) | uint32_t(d[5]) << 8 | uint32_t(d[6]) << 16 | uint32_t(d[7]) << 24;
    // The 9 extra bytes are 4 for the magic, 4 for the length and 1 for the closing zero, which
    // the length does not count.
    EXPECT_EQ(size_t(length) + 9, bytes.getSize());
    EXPECT_EQ(d[bytes.getSize() - 1], 0);
}

TEST(State, RoundTripKeepsSlotsAndMap)
{
    SnurkProcessor a;
    setValue(a, "c4", 0.31f);
    setValue(a, "sn2_134", 5.0f);
    a.shared().memorySlots[2].write(patternedSlot(0.0f), 7);
    a.shared().memorySlots[7].write(patternedSlot(0.5f), 12);
    a.shared().ccMap[0].store(319);
    // Both ends are used at once: the first controller with the last parameter index, 319, and the
    // last controller with index 0, which must not be mistaken for unassigned.
    a.shared().ccMap[127].store(0);
    a.currentPresetIndex = 17;
    a.setEditorScale(1.3);
    const auto saved = save(a);

    SnurkProcessor b;
    restore(b, saved);
    EXPECT_EQ(allValues(b), allValues(a));
    EXPECT_EQ(b.currentPresetIndex, 17);
    EXPECT_DOUBLE_EQ(b.getEditorScale(), 1.3);
    for (int c = 0; c < 128; ++c)
        EXPECT_EQ(b.shared().ccMap[size_t(c)].load(), a.shared().ccMap[size_t(c)].load());
    for (int slot : { 2, 7 }) {
        SlotValues original {}, back {};
        int la = 0, lb = 0;
        ASSERT_TRUE(a.shared().memorySlots[size_t(slot)].read(original, la));
        ASSERT_TRUE(b.shared().memorySlots[size_t(slot)].read(back, lb));
        EXPECT_EQ(la, lb);
        // The text has eight decimal places, so rounding costs up to 0.5e-8. The second term
        // allows for float precision, which grows with the value: for 16 it adds 1.6e-6.
        for (int i = 0; i < kSlotValues; ++i)
            EXPECT_NEAR(back[size_t(i)], original[size_t(i)], 0.5e-8 + 1e-7 * std::fabs(original[size_t(i)])) << i;
    }
    SlotValues none {};
    int length = -1;
    EXPECT_FALSE(b.shared().memorySlots[0].read(none, length));
    // a second save writes the same text
    EXPECT_EQ(xmlOf(save(b))->getStringAttribute("memory2"), xmlOf(saved)->getStringAttribute("memory2"));
    EXPECT_TRUE(xmlOf(saved)->getStringAttribute("memory2").startsWith("7,"));
}

TEST(State, SlotTextHasEightPlaces)
{
    SnurkProcessor p;
    SlotValues v {};
    v[0] = 0.5f;
    v[7] = 8.0f;
    p.shared().memorySlots[0].write(v, 3);
    const juce::String text = xmlOf(save(p))->getStringAttribute("memory0");
    juce::StringArray tokens;
    tokens.addTokens(text, ",", "");
    // One length followed by 120 values, so value i is token i + 1: v[7] is found in tokens[8].
    ASSERT_EQ(tokens.size(), 121);
    EXPECT_EQ(tokens[0], "3");
    EXPECT_EQ(tokens[1], "0.50000000");
    EXPECT_EQ(tokens[8], "8.00000000");
    EXPECT_EQ(tokens[2], "0.00000000");
}

// A state without any sn2_ element must set those parameters to their defaults and not leave what
// the instance held. The target is therefore moved away from the defaults first, with sn2_15 at
// 400 and sn2_122 at 5.
TEST(State, OldStatesGetDeepDefaults)
{
    SnurkProcessor old;
    setValue(old, "a2", 0.9f);
    auto xml = xmlOf(save(old));
    // Counts down because removing a child moves the later ones forward; counting up would skip
    // the neighbour of each removed element.
    for (int i = xml->getNumChildElements(); --i >= 0;)
        if (xml->getChildElement(i)->getStringAttribute("id").startsWith("sn2_"))
            xml->removeChildElement(xml->getChildElement(i), true);
    ASSERT_EQ(xml->getNumChildElements(), 139);

    SnurkProcessor p;
    setValue(p, "sn2_15", 400.0f);
    setValue(p, "sn2_122", 5.0f);
    restore(p, wrap(*xml));
    EXPECT_FLOAT_EQ(value(p, "a2"), 0.9f);
    EXPECT_EQ(value(p, "sn2_15"), 1.0f);
    EXPECT_EQ(value(p, "sn2_122"), -1.0f);
    EXPECT_EQ(value(p, "sn2_152"), 50.0f);
}

// The framework's XML reader steps past the end of a text that ends in a
// cut-short UTF-8 sequence, and never finishes one with a processing
// instruction inside an element that text follows. Bytes that are no UTF-8
// are read as '?', and the rest of the state loads; a state the reader would
// never finish changes nothing.
TEST(State, TextsTheFrameworkCannotReadAreMendedOrRefused)
{
    SnurkProcessor source;
    setValue(source, "a3", 0.25f);
    auto xml = xmlOf(save(source));
    xml->getChildByAttribute("id", "b2")->setAttribute("value", "0.75#");
    xml->setAttribute("other", "x#");
    auto withBytes = [](juce::MemoryBlock b, std::initializer_list<uint8_t> bytes) {
        auto* text = static_cast<char*>(b.getData());
        auto* end = text + b.getSize();
        for (uint8_t byte : bytes) {
            auto* mark = std::find(text, end, '#');
            EXPECT_NE(mark, end);
            if (mark != end)
                *mark = char(byte);
        }
        return b;
    };
    // a lead byte whose sequence is cut short, then an overlong form's lead
    const auto damaged = withBytes(wrap(*xml), { 0xE2, 0xC0 });
    SnurkProcessor p;
    restore(p, damaged);
    EXPECT_FLOAT_EQ(value(p, "a3"), 0.25f);
    EXPECT_FLOAT_EQ(value(p, "b2"), 0.75f);
    EXPECT_EQ(xmlOf(save(p))->getStringAttribute("other"), "x?");

    // a text whose last byte, inside its length, starts a four-byte sequence
    auto cut = save(source);
    const auto* bytes = static_cast<const uint8_t*>(cut.getData());
    const uint32_t length = uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8;
    juce::MemoryBlock shortened(cut.getData(), 8 + length / 2);
    static_cast<uint8_t*>(shortened.getData())[8 + length / 2 - 1] = 0xF0;
    const uint32_t cutLength = length / 2;
    for (int i = 0; i < 4; ++i)
        static_cast<uint8_t*>(shortened.getData())[4 + i] = uint8_t(cutLength >> (8 * i));
    restore(p, shortened);
    EXPECT_FLOAT_EQ(value(p, "a3"), 0.25f);

    // an instruction inside the state, text after it
    SnurkProcessor q;
    const auto values = allValues(q);
    juce::String text = xmlOf(save(source))->toString(juce::XmlElement::TextFormat().singleLine());
    text = text.replace("<PARAM id=\"a3\"", "<?x a?>text<PARAM id=\"a3\"");
    juce::MemoryBlock raw;
    {
        const auto utf8 = text.toStdString();
        juce::MemoryOutputStream out(raw, false);
        out.writeInt(0x21324356);
        out.writeInt(int(utf8.size()));
        out.write(utf8.data(), utf8.size());
        out.writeByte(0);
    }
    restore(q, raw);
    EXPECT_EQ(allValues(q), values);
}

// A damaged state that names a parameter twice, names deep rows without the
// first one, names a parameter in an element of another kind, or holds values
// its parameters cannot take: what loads saves again to bytes that load to
// the same values.
TEST(State, ParametersNamedTwiceLoadAsTheyNextSave)
{
    SnurkProcessor source;
    auto xml = xmlOf(save(source));
    auto* twice = new juce::XmlElement("PARAM");
    twice->setAttribute("id", "sn2_169");
    twice->setAttribute("value", 14.0);
    xml->getChildByAttribute("id", "sn2_169")->setAttribute("value", 10.0);
    xml->addChildElement(twice);
    auto withoutFirstRow = xmlOf(save(source));
    withoutFirstRow->removeChildElement(withoutFirstRow->getChildByAttribute("id", "sn2_0"), true);
    withoutFirstRow->getChildByAttribute("id", "sn2_15")->setAttribute("value", 300.0);

    // an element of another kind that names a parameter (the first deep row's)
    auto otherKind = xmlOf(save(source));
    for (auto [id, value] : { std::pair { "sn2_0", 1.0 }, std::pair { "c5", 0.25 } }) {
        auto* element = otherKind->getChildByAttribute("id", id);
        element->setTagName("QARAM");
        element->setAttribute("value", value);
    }

    for (auto* damaged : { xml.get(), withoutFirstRow.get(), otherKind.get() }) {
        SnurkProcessor p;
        restore(p, wrap(*damaged));
        const auto loaded = save(p);
        const auto values = allValues(p);
        restore(p, loaded);
        EXPECT_EQ(allValues(p), values);
        EXPECT_EQ(save(p), loaded);
        int named = 0;
        const auto loadedXml = xmlOf(loaded);
        for (auto* param : loadedXml->getChildWithTagNameIterator("PARAM"))
            named += param->getStringAttribute("id") == "sn2_169" ? 1 : 0;
        EXPECT_EQ(named, 1);
    }
    // a value outside its parameter's range, or between a choice's steps,
    // where the parameter already holds what it becomes
    auto outside = xmlOf(save(source));
    outside->getChildByAttribute("id", "duty")->setAttribute("value", "7");
    outside->getChildByAttribute("id", "mode")->setAttribute("value", "1.4");
    // and one with a byte after the number that is no UTF-8 (it does not
    // survive a save as it is)
    outside->getChildByAttribute("id", "b11")->setAttribute("value", "0.361511#602710724");
    auto outsideBytes = wrap(*outside);
    {
        auto* text = static_cast<char*>(outsideBytes.getData());
        auto* mark = std::find(text, text + outsideBytes.getSize(), '#');
        ASSERT_NE(mark, text + outsideBytes.getSize());
        *mark = char(0xb2);
    }
    {
        SnurkProcessor p;
        setValue(p, "duty", 1.0f);
        setValue(p, "mode", 1.0f);
        save(p);                                 // (the value tree has caught up with both)
        restore(p, outsideBytes);
        const auto loaded = save(p);
        EXPECT_EQ(xmlOf(loaded)->getChildByAttribute("id", "duty")->getDoubleAttribute("value"), 1.0);
        EXPECT_EQ(xmlOf(loaded)->getChildByAttribute("id", "mode")->getDoubleAttribute("value"), 1.0);
        const auto values = allValues(p);
        restore(p, loaded);
        EXPECT_EQ(allValues(p), values);
        EXPECT_EQ(save(p), loaded);
    }

    SnurkProcessor p;
    restore(p, wrap(*xml));
    EXPECT_EQ(value(p, "sn2_169"), 10.0f);      // the first entry counts
    restore(p, wrap(*withoutFirstRow));
    EXPECT_EQ(value(p, "sn2_15"), 300.0f);      // a row the state names keeps its value
    EXPECT_EQ(value(p, "sn2_0"), float(deepRow(0).defaultValue));
}

TEST(State, DamagedAttributes)
{
    SnurkProcessor source;
    source.shared().memorySlots[3].write(patternedSlot(0.2f), 9);
    auto xml = xmlOf(save(source));

    // slot D with 120 items, slot A with "nan" and a ratchet of 250
    juce::StringArray d;
    d.addTokens(xml->getStringAttribute("memory3"), ",", "");
    // The list has 121 items, so index 120 is the last value. One missing item must void the whole
    // slot, as a partial one could not be trusted.
    d.remove(120);
    xml->setAttribute("memory3", d.joinIntoString(","));
    juce::StringArray a;
    a.add("12");
    // Here the count is right, so the slot loads and each bad item is repaired on its own. The
    // index i is the value's place in the slot, because the length 12 was added before the loop.
    for (int i = 0; i < 120; ++i)
        a.add(i == 0 ? "nan" : (i == 7 ? "250" : (i == 1 ? "7.5" : "0.25")));
    xml->setAttribute("memory0", a.joinIntoString(","));
    // controller map entries "400" and "-7"
    juce::StringArray map;
    // With 128 entries the map is accepted and held entry by entry: 400 becomes 319, the last
    // parameter index, and -7 becomes -1, unassigned.
    for (int i = 0; i < 128; ++i) map.add(i == 0 ? "400" : (i == 1 ? "-7" : "3"));
    xml->setAttribute("ccMapping", map.joinIntoString(","));
    xml->setAttribute("presetIndex", "5000");
    xml->getChildByAttribute("id", "speed")->setAttribute("value", "nan");
    xml->getChildByAttribute("id", "duty")->setAttribute("value", "7");           // held to the range
    xml->getChildByAttribute("id", "grund")->setAttribute("value", "-40");

    SnurkProcessor p;
    // Differs from the default 0.7, so the check below can tell a value that was left alone from
    // one that was reset.
    setValue(p, "speed", 0.3f);
    restore(p, wrap(*xml));
    SlotValues v {};
    int length = 0;
    EXPECT_FALSE(p.shared().memorySlots[3].read(v, length));                      // slot D loads empty
    ASSERT_TRUE(p.shared().memorySlots[0].read(v, length));
    EXPECT_EQ(length, 12);
    EXPECT_EQ(v[0], 0.0f);                                                        // "nan" becomes 0
    EXPECT_EQ(v[1], 1.0f);                                                        // a knob held to 0 ... 1
    EXPECT_EQ(v[7], 100.0f);                                                      // a ratchet held to 100
    EXPECT_EQ(p.shared().ccMap[0].load(), 319);
    EXPECT_EQ(p.shared().ccMap[1].load(), -1);
    EXPECT_EQ(p.currentPresetIndex, p.getNumPrograms() - 1);
    EXPECT_FLOAT_EQ(value(p, "speed"), 0.3f);                                     // not a number: untouched
    EXPECT_EQ(value(p, "duty"), 1.0f);
    EXPECT_EQ(value(p, "grund"), 24.0f);

    // a map with the wrong count clears every entry; a missing index gives -1
    xml->setAttribute("ccMapping", "1,2,3");
    xml->removeAttribute("presetIndex");
    // The same instance is used again: its map still holds 3s from the first restore, so finding
    // -1 everywhere proves that the entries were cleared.
    restore(p, wrap(*xml));
    for (auto& e : p.shared().ccMap) EXPECT_EQ(e.load(), -1);
    EXPECT_EQ(p.currentPresetIndex, -1);
}

TEST(State, NumbersDoNotDependOnTheLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // (Linux names, and the Windows C runtime's)
    bool swedish = false;
    for (const char* name : { "sv_SE.UTF-8", "sv_SE.utf8", "Swedish_Sweden.1252", "sv-SE" })
        swedish = swedish || std::setlocale(LC_ALL, name) != nullptr;
    if (!swedish)
        GTEST_SKIP() << "no Swedish locale on this machine (scripts/deps generates one)";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    EXPECT_STREQ(buffer, "0,5");                  // the locale really writes a decimal comma

    SnurkProcessor a;
    setValue(a, "b7", 0.123456f);
    setValue(a, "lin", 3.75f);
    a.shared().memorySlots[1].write(patternedSlot(0.1f), 5);
    a.setEditorScale(1.15);
    const auto state = save(a);
    SnurkProcessor b;
    restore(b, state);
    std::setlocale(LC_ALL, saved.c_str());

    EXPECT_EQ(allValues(b), allValues(a));
    EXPECT_DOUBLE_EQ(b.getEditorScale(), 1.15);
    EXPECT_EQ(xmlOf(save(b))->getStringAttribute("memory1"), xmlOf(state)->getStringAttribute("memory1"));
    juce::StringArray tokens;
    tokens.addTokens(xmlOf(state)->getStringAttribute("memory1"), ",", "");
    EXPECT_EQ(tokens.size(), 121);                // no decimal commas in the numbers
}

TEST(State, RandomAndTruncatedBytesChangeNothing)
{
    SnurkProcessor p;
    setValue(p, "a9", 0.77f);
    p.shared().memorySlots[4].write(patternedSlot(0.3f), 4);
    const auto good = save(p);
    const auto before = allValues(p);
    const auto beforeText = xmlOf(good)->toString();

    // A fixed seed makes the same junk on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    auto tryBytes = [&](const std::vector<uint8_t>& bytes) {
        p.setStateInformation(bytes.data(), int(bytes.size()));
        EXPECT_EQ(p.shared().presetChangeCounter.load() % 2, 0u);
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> junk(size_t(rng() % 400));
        for (auto& b : junk) b = uint8_t(byte(rng));
        // Half the rounds carry a valid magic, so the data gets past the first test and the length
        // is put to use. It claims up to 1023 bytes, often more than are there, and in every sixth
        // round 0x80 sets the top bit, which reads as negative in a signed 32-bit number. The size
        // check keeps the header writes inside the vector.
        if (round % 2 == 0 && junk.size() >= 8) {            // with a plausible header
            junk[0] = 'V'; junk[1] = 'C'; junk[2] = '2'; junk[3] = '!';
            junk[4] = uint8_t(rng() % 256); junk[5] = uint8_t(rng() % 4); junk[6] = 0; junk[7] = uint8_t(round % 3 == 0 ? 0x80 : 0);
        }
        tryBytes(junk);
    }
    const auto* g = static_cast<const uint8_t*>(good.getData());
    // Cuts the good state every 97 bytes and stays more than 20 bytes short of its end, so the
    // closing root tag is lost each time.
    for (size_t cut = 0; cut + 20 < good.getSize(); cut += 97)
        tryBytes(std::vector<uint8_t>(g, g + cut));
    tryBytes({});
    p.setStateInformation(nullptr, 0);

    EXPECT_EQ(allValues(p), before);
    // The full text also covers what the parameter list does not show, such as slot 4, the map and
    // the preset index.
    EXPECT_EQ(xmlOf(save(p))->toString(), beforeText);
}

TEST(State, RestoringWhilePlayingStartsAgainFromStepOne)
{
    HostFixture host;                    // running on its own: START / STOP, not following a host
    host.set("vard", 0.0f);
    host.processor().shared().startStopRequest.store(1);
    // 30100 samples are five steps of 6000 and 100 more, so the clock stands at index 5. After the
    // restore one short block must show index 0 while the clock keeps running.
    host.run(6000 * 5 + 100, 512);
    EXPECT_EQ(host.processor().blockLoop().stepClock().step, 5);
    const auto state = save(host.processor());
    restore(host.processor(), state);
    host.runBlock(64);
    EXPECT_EQ(host.processor().blockLoop().stepClock().step, 0);
    EXPECT_TRUE(host.processor().blockLoop().stepClock().running);
}

TEST(State, ValuesThatAreNotNumbersKeepTheirParameter)
{
    SnurkProcessor source;
    setValue(source, "sn2_5", 3.0f);
    setValue(source, "sn2_40", 20.0f);
    auto xml = xmlOf(save(source));
    xml->getChildByAttribute("id", "sn2_0")->setAttribute("value", "nan");   // not an old state for that
    xml->getChildByAttribute("id", "a4")->removeAttribute("value");
    xml->setAttribute("presetIndex", "3000000000");
    // no number at all, and numbers too large for any (the framework's own
    // reader overflows on such an exponent)
    const std::pair<const char*, const char*> unreadable[] = {
        { "a5", "abc" }, { "a6", "1e8470343940" }, { "a7", "-4e400" }, { "a8", "7e99999999999999999999" } };
    for (auto [id, text] : unreadable)
        xml->getChildByAttribute("id", id)->setAttribute("value", text);

    SnurkProcessor p;
    setValue(p, "sn2_0", 2.0f);
    setValue(p, "a4", 0.2f);
    for (auto [id, text] : unreadable)
        setValue(p, id, 0.3f);
    restore(p, wrap(*xml));
    EXPECT_EQ(value(p, "sn2_5"), 3.0f);
    EXPECT_EQ(value(p, "sn2_40"), 20.0f);
    EXPECT_EQ(value(p, "sn2_0"), 2.0f);
    EXPECT_FLOAT_EQ(value(p, "a4"), 0.2f);
    for (auto [id, text] : unreadable)
        EXPECT_FLOAT_EQ(value(p, id), 0.3f) << text;
    EXPECT_EQ(p.currentPresetIndex, 1023);
}

// A host that left normalised values between the steps of switches, choices
// and integers (0.74 on a switch) gets exactly the saved values back; a
// parameter the state does not name keeps what the host set.
TEST(State, RestoreLeavesExactlyTheSavedNormalisedValues)
{
    SnurkProcessor source;
    setValue(source, "mode", 4.0f);
    const auto saved = save(source);
    const auto expected = allValues(source);

    SnurkProcessor p;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> anywhere(0.0f, 1.0f);
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost(anywhere(random));
    // 0.74 on this switch already means 1, the saved value. A restore that compared only real
    // values would see no difference and leave 0.74 behind, while the saved normalised value is
    // exactly 1.
    p.parameters().getParameter("synk")->setValueNotifyingHost(0.74f);   // the saved value is 1
    restore(p, saved);
    EXPECT_EQ(allValues(p), expected);

    auto xml = xmlOf(saved);
    xml->removeChildElement(xml->getChildByAttribute("id", "synk"), true);
    p.parameters().getParameter("synk")->setValueNotifyingHost(0.74f);
    restore(p, wrap(*xml));
    // Not even rounded to the switch's nearest position: without an element in the state the
    // parameter is not touched.
    EXPECT_EQ(p.parameters().getParameter("synk")->getValue(), 0.74f);
}

// Every saved value reads exactly as the framework's own number text for it
// (whole numbers included, which the writer makes itself).
TEST(State, SavedValuesAreTheFrameworksNumberTexts)
{
    SnurkProcessor p;
    setValue(p, "sn2_105", -100.0f);
    setValue(p, "sn2_40", 55.0f);
    setValue(p, "grund", 96.0f);
    setValue(p, "a2", 0.123456f);
    setValue(p, "c9", 1.0f);
    setValue(p, "mode", 5.0f);
    const auto xml = xmlOf(save(p));
    ASSERT_NE(xml, nullptr);
    int checked = 0;
    for (auto* param : xml->getChildWithTagNameIterator("PARAM")) {
        const auto id = param->getStringAttribute("id");
        // The float is widened to double before it becomes text, so the expected text carries the
        // digits of the stored float, not those of the decimal typed above.
        const double value = double(p.parameters().getParameter(id)->convertFrom0to1(p.parameters().getParameter(id)->getValue()));
        EXPECT_EQ(param->getStringAttribute("value"), juce::var(value).toString()) << id;
        ++checked;
    }
    // Guards the loop: if no PARAM element were found, it would check nothing and still pass.
    EXPECT_EQ(checked, kNumParams);
}

// The saved bytes are the framework's own binary XML of the same tree, for a
// full state and for a tree with every kind of value and text it can hold.
TEST(State, SavedBytesAreTheFrameworksXmlOfTheTree)
{
    SnurkProcessor p;
    p.applyFactoryPreset(700);
    setValue(p, "sn2_105", -100.0f);
    setValue(p, "a2", 0.123456f);
    SlotValues v {};
    for (int i = 0; i < kSlotValues; ++i)
        v[size_t(i)] = float(i % 10) / 10.0f;
    p.shared().memorySlots[3].write(v, 9);
    p.shared().ccMap[74].store(98);
    const auto saved = save(p);
    const auto xml = xmlOf(saved);
    ASSERT_NE(xml, nullptr);
    // Parsing the saved bytes and letting the framework write them again must give the same bytes,
    // so spacing, attribute order and escapes all have to match.
    EXPECT_EQ(saved, wrap(*xml));

    juce::ValueTree tree("ROOT");
    // Mixes characters that need escaping in an attribute, line breaks and tabs, letters of two
    // UTF-8 bytes and one character of four.
    tree.setProperty("text", juce::String::fromUTF8("a \"quoted\" <b> & 'c'\n\ttab; \xc3\xa5\xc3\xa4\xc3\xb6 \xf0\x9f\x8e\xb9"), nullptr);
    tree.setProperty("empty", juce::String(), nullptr);
    tree.setProperty("whole", 12.0, nullptr);
    tree.setProperty("negativeZero", -0.0, nullptr);
    tree.setProperty("large", 3.0e7, nullptr);
    tree.setProperty("fraction", -0.1234567890123, nullptr);
    tree.setProperty("int", -42, nullptr);
    tree.setProperty("int64", juce::int64(1) << 40, nullptr);
    tree.setProperty("bool", true, nullptr);
    // Starts with a zero byte, so a writer that treated the data as a C string would lose all of
    // it.
    const char bytes[] = { 0, 1, 2, 'x' };
    tree.setProperty("binary", juce::var(juce::MemoryBlock(bytes, sizeof(bytes))), nullptr);
    juce::ValueTree child("CHILD");
    child.setProperty("id", "c1", nullptr);
    child.appendChild(juce::ValueTree("LEAF"), nullptr);
    tree.appendChild(child, nullptr);
    tree.appendChild(juce::ValueTree("EMPTY"), nullptr);

    juce::MemoryBlock written;
    // The project's own writer fills one block and JUCE's createXml with wrap the other, both from
    // the same tree, so any difference lies in the writing.
    writeStateBinary(tree, written);
    const auto framework = tree.createXml();
    const auto expected = wrap(*framework);
    // Builds the string with an explicit size, so the zero bytes in the envelope are compared too
    // and do not end the text early.
    const auto text = [](const juce::MemoryBlock& b) {
        return std::string(static_cast<const char*>(b.getData()), b.getSize());
    };
    EXPECT_EQ(text(written), text(expected));
}
