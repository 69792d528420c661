// The song-section link under a host: the file a fresh install gets, a file
// that is not ours, and what a publisher's sections and level do.

#include "host/HostFixture.h"
#include "host/TempHome.h"

#include "presets/NavLink.h"
#include "presets/NavMap.h"
#include "presets/Platform.h"

#include <gtest/gtest.h>

using namespace snurk;
using namespace snurk::test;

namespace {

// A song engine next door, writing into the shared file.
class Publisher {
public:
    // Members are built in declaration order, so file exists before map uses it. The mapping takes
    // the file's size at this moment, so the record must already be on disk: the tests construct a
    // HostFixture, which creates it, before a Publisher and then check ok().
    Publisher() : file(NavMap::fileIn(appDataFolder())), map(file, juce::MemoryMappedFile::readWrite, false) {}
    bool ok() const { return map.getData() != nullptr; }
    // The age in milliseconds is taken off the time stamp, so 800 writes a record that already
    // looks 800 ms old without the test having to wait.
    void publish(int section, float level, int64_t age = 0)
    {
        publishNavRecord(static_cast<uint8_t*>(map.getData()), section, level, wallClockMillis() - age);
    }

private:
    juce::File file;
    juce::MemoryMappedFile map;
};

int noteOnsFrom(const HostFixture& h, int64_t from)
{
    int n = 0;
    // The conditional binds looser than && and >=, so each event adds 1 only if both hold,
    // otherwise 0.
    for (const auto& e : h.captured)
        n += e.isNoteOn() && e.time >= from ? 1 : 0;
    return n;
}

std::vector<int> velocitiesFrom(const HostFixture& h, int64_t from)
{
    std::vector<int> v;
    for (const auto& e : h.captured)
        if (e.isNoteOn() && e.time >= from)
            v.push_back(e.bytes[2]);
    return v;
}

} // namespace

TEST(NavHost, AFreshInstallCreatesTheRecord)
{
    // TempHome comes before the fixture because constructing the processor already creates the
    // file, which has to land in the temporary folder.
    TempHome home;
    HostFixture host;
    const juce::File f = NavMap::fileIn(appDataFolder());
    ASSERT_TRUE(f.existsAsFile());
    EXPECT_TRUE(f.getFullPathName().startsWith(juce::String(home.path)));
    // Windows paths use backslashes; turning them round lets one suffix check serve each platform.
    EXPECT_TRUE(f.getFullPathName().replaceCharacter('\\', '/').endsWith("Volthamn/Nav/nav.map"));
    EXPECT_EQ(f.getSize(), 136);
    juce::MemoryBlock bytes;
    f.loadFileAsData(bytes);
    const auto* d = static_cast<const uint8_t*>(bytes.getData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d), 4), "1VAN");
    EXPECT_EQ(d[4], 1);
    for (size_t i = 5; i < 136; ++i) EXPECT_EQ(d[i], 0) << i;

    host.set("nav", 1.0f);                       // nobody publishes: plays normally
    host.playHead.playing = true;
    host.run(6000 * 4, 512);
    // Steps fall on samples 0, 6000, 12000 and 18000; the one at 24000 lies just past the run.
    EXPECT_EQ(noteOnsFrom(host, 0), 4);
}

TEST(NavHost, AFileOfAnotherSizeIsLeftAlone)
{
    TempHome home;
    const juce::File f = NavMap::fileIn(appDataFolder());
    ASSERT_TRUE(f.getParentDirectory().createDirectory());
    // The true zero-fills the block, so the comparison at the end works on known bytes. It must be
    // on disk before the processor starts.
    juce::MemoryBlock junk(200, true);
    static_cast<uint8_t*>(junk.getData())[0] = 0x31;
    ASSERT_TRUE(f.replaceWithData(junk.getData(), junk.getSize()));
    HostFixture host;
    host.set("nav", 1.0f);
    host.playHead.playing = true;
    host.run(6000 * 2, 512);
    EXPECT_EQ(noteOnsFrom(host, 0), 2);
    juce::MemoryBlock after;
    f.loadFileAsData(after);
    EXPECT_EQ(after, junk);
    EXPECT_EQ(host.processor().blockLoop().nav().active, false);
}

TEST(NavHost, SectionsSilenceOrPlay)
{
    struct Case { const char* what; int section; int variation; bool plays; };
    const Case cases[] = {
        { "BREAK, Classic", navBreak, 0, false },
        { "BREAK, Play", navBreak, 1, true },
        { "DROP, Classic", navDrop, 0, true },
        { "DROP, Mute", navDrop, 6, false },
        { "INTRO, Classic", navIntro, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        HostFixture host;
        Publisher publisher;
        ASSERT_TRUE(publisher.ok());
        host.set("nav", 1.0f);
        // Each section has its own variation parameter, numbered 141 plus the section's value.
        host.set(("sn2_" + std::to_string(141 + c.section)).c_str(), float(c.variation));
        host.playHead.playing = true;
        for (int i = 0; i < 24; ++i) {
            // Publishing comes before the run: step 1 falls on sample 0, and without a record in
            // place it would sound and fail the silent cases. Repeating it each 1000 samples keeps
            // the time stamp fresh over four steps.
            publisher.publish(c.section, 0.5f);
            host.run(1000, 500);
        }
        EXPECT_EQ(noteOnsFrom(host, 0) > 0, c.plays);
    }
}

TEST(NavHost, LevelScalesVelocities)
{
    TempHome home;
    HostFixture host;
    Publisher publisher;
    host.set("nav", 1.0f);
    for (int k = 1; k <= 12; ++k)                // velocity 64 on every step ...
        host.set(("c" + std::to_string(k)).c_str(), 0.5f);
    host.playHead.playing = true;
    for (int i = 0; i < 80; ++i) {               // two seconds of a steady level 1.0
        publisher.publish(navDrop, 1.0f);
        host.run(1200, 600);
    }
    // 80 x 1200 = 96000 samples have run, a multiple of 6000, so the first note checked starts
    // exactly here and the next at 102000.
    const int64_t settled = host.samplesRun;
    for (int i = 0; i < 10; ++i) {
        publisher.publish(navDrop, 1.0f);
        host.run(1200, 600);
    }
    const auto loud = velocitiesFrom(host, settled);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(loud.empty());
    for (int v : loud) EXPECT_EQ(v, 96);          // ... times 1.5

    // The level stays at 1.0, so age alone has to end the scaling, and already for the note on the
    // very next sample.
    publisher.publish(navDrop, 1.0f, 800);       // the publisher stops: stale at once
    const int64_t stale = host.samplesRun;
    host.run(6000 * 3, 600);
    const auto after = velocitiesFrom(host, stale);
    ASSERT_FALSE(after.empty());
    for (int v : after) EXPECT_EQ(v, 64);
}

TEST(NavHost, ClockPortsOpenNothingWithoutDevices)
{
    HostFixture host;
    host.set("sn2_23", 1.0f);
    host.set("sn2_24", 1.0f);
    // The timer is ticked by hand, twice, so that a second look after finding no device is covered
    // too.
    host.processor().timerTick();
    host.processor().timerTick();
    EXPECT_FALSE(host.processor().clockPorts().hasInput());
    EXPECT_FALSE(host.processor().clockPorts().hasOutput());
    host.set("sn2_23", 0.0f);
    host.processor().timerTick();
    // With one of the two rows still on, a block must still run through; there is nothing further
    // to compare.
    host.run(512, 512);
}
