// Factory presets as host programs: names, what applying one writes, and
// that no block ever plays half a preset.

#include "host/HostFixture.h"

#include "presets/FactoryPresets.h"
#include "processor/ParameterCatalogue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

using namespace snurk;
using namespace snurk::test;

namespace {

// Reads the value in the parameter's own units, not the 0 to 1 form. The id must exist, since the
// pointer is used without a check.
float value(SnurkProcessor& p, const char* id) { return p.parameters().getRawParameterValue(id)->load(); }

// Takes v in the parameter's own units, such as 9 for a choice, and converts it because the host
// call expects 0 to 1. Listeners are told, as they would be for a turned knob.
void setValue(SnurkProcessor& p, const char* id, float v)
{
    auto* param = p.parameters().getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(v));
}

// Counts host notifications per parameter index.
struct ChangeCounter final : juce::AudioProcessorListener {
    // A missing index starts at zero, so the first notification makes it 1. An index that is
    // absent was never notified.
    std::map<int, int> changes;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
};

} // namespace

TEST(Presets, ProgramNames)
{
    SnurkProcessor p;
    EXPECT_EQ(p.getNumPrograms(), 1024);
    // The first 32 programs stand alone, then each sound has sixteen variants. So 47 is 32 + 15,
    // the last variant of its sound, 288 is 32 + 16 * 16, the first of another, and 1023 is 32 +
    // 16 * 61 + 15, the last of all.
    const std::pair<int, const char*> names[] = {
        { 0, "MINIMAL \xc2\xb7 Dimbig grusan" },
        { 32, "HYPNOTIC \xc2\xb7 Spiral / Original" },
        { 47, "HYPNOTIC \xc2\xb7 Spiral / Sista turen" },
        { 288, "Berlin School \xc2\xb7 Berlin School / Original I" },
        { 304, "Berlin School \xc2\xb7 Berlin School / Original II" },
        { 1023, "Orbit \xc2\xb7 Orbit / Sista turen II" },
    };
    for (auto [index, name] : names)
        EXPECT_EQ(p.getProgramName(index), juce::String::fromUTF8(name)) << index;
    EXPECT_TRUE(p.getProgramName(-1).isEmpty());
    EXPECT_TRUE(p.getProgramName(1024).isEmpty());
    // A fresh instance holds currentPresetIndex -1, but the host is still given a valid program
    // number.
    EXPECT_EQ(p.getCurrentProgram(), 0);          // none applied yet
}

TEST(Presets, DimbigGrusan)
{
    SnurkProcessor p;
    // Both start away from the values expected below, and both requests are cleared, so the checks
    // can only pass if the preset itself writes them.
    setValue(p, "range5", 1.0f);
    setValue(p, "x2", 2.0f);
    p.shared().homeRequest.store(0);
    p.shared().resyncRequest.store(0);
    p.setCurrentProgram(0);
    EXPECT_EQ(p.currentPresetIndex, 0);
    EXPECT_FLOAT_EQ(value(p, "speed"), 0.6875f);
    EXPECT_EQ(value(p, "reset"), 9.0f);
    // Seven semitones on a knob centred at 0.5 with 24 to the full turn: 7 / 24 + 0.5 = 0.7917.
    EXPECT_NEAR(value(p, "a3"), 7.0f / 24.0f + 0.5f, 1e-6);
    EXPECT_EQ(value(p, "slapPa"), 1.0f);
    EXPECT_EQ(value(p, "tidPa"), 0.0f);
    EXPECT_EQ(value(p, "tidLas"), 1.0f);
    EXPECT_EQ(value(p, "vaxelB"), 2.0f);
    EXPECT_EQ(value(p, "langdB"), 5.0f);
    EXPECT_EQ(value(p, "range5"), 0.0f);
    EXPECT_EQ(value(p, "x2"), 0.0f);
    EXPECT_EQ(value(p, "clockDepth"), 1.0f);
    EXPECT_EQ(p.shared().homeRequest.load(), 1);
    EXPECT_EQ(p.shared().resyncRequest.load(), 1);
    // The counter must be even again once the preset is written.
    EXPECT_EQ(p.shared().presetChangeCounter.load() % 2, 0u);

    // 15 / 24 + 0.5 = 1.125, which is held to 1.
    p.setCurrentProgram(20);                      // Kraftverk: 15 semitones hold at the top
    EXPECT_EQ(value(p, "a10"), 1.0f);
    EXPECT_EQ(value(p, "a12"), 1.0f);
    EXPECT_EQ(value(p, "a2"), 1.0f);
    EXPECT_EQ(p.getCurrentProgram(), 20);
}

TEST(Presets, VariantsAndClockCv)
{
    SnurkProcessor p;
    p.applyFactoryPreset(47);                     // Spiral / Sista turen: once
    EXPECT_EQ(value(p, "mode"), 2.0f);
    p.applyFactoryPreset(32 + 16 * 10 + 15);      // SERIAL 24 / Sista turen: once, 24 steps
    EXPECT_EQ(value(p, "mode"), 5.0f);
    p.applyFactoryPreset(32 + 16 * 11 + 1);       // CLOCK CV: row C drives the clock
    EXPECT_EQ(value(p, "ctill"), 2.0f);
    EXPECT_FLOAT_EQ(value(p, "clockDepth"), 0.2f);
    // 32 + 16 * 2 + 8 = 72, the ninth variant of the third sound, as variants count from 0.
    p.applyFactoryPreset(32 + 16 * 2 + 8);        // variant 8: a skipped step
    EXPECT_EQ(value(p, "k11"), 1.0f);
}

TEST(Presets, DeepRowsWrittenOnlyWhereTheyDiffer)
{
    SnurkProcessor p;
    setValue(p, "sn2_23", 1.0f);                  // rows the presets leave alone
    setValue(p, "sn2_32", 2.0f);
    setValue(p, "sn2_120", 9.0f);
    setValue(p, "sn2_126", 2.0f);
    setValue(p, "sn2_144", 6.0f);
    setValue(p, "sn2_179", 40.0f);
    setValue(p, "sn2_5", 77.0f);                  // a row the preset owns

    ChangeCounter counter;
    // Added only after the values above are set, so that their own notifications are not counted.
    p.addListener(&counter);
    p.applyFactoryPreset(5);                      // second bank: deep rows at their defaults
    p.removeListener(&counter);

    int deepChanges = 0;
    // Deep rows follow the core parameters in the host's order. Notifications are summed rather
    // than rows, so rewriting a row with the value it already has would also raise the total.
    for (const auto& [index, n] : counter.changes)
        if (index >= kNumCoreParams) deepChanges += n;
    EXPECT_EQ(deepChanges, 1);                    // only Mutation went back to its default
    EXPECT_EQ(value(p, "sn2_5"), 0.0f);
    for (auto [id, v] : { std::pair { "sn2_23", 1.0f }, { "sn2_32", 2.0f }, { "sn2_120", 9.0f }, { "sn2_126", 2.0f },
                          { "sn2_144", 6.0f }, { "sn2_179", 40.0f } })
        EXPECT_EQ(value(p, id), v) << id;

    p.applyFactoryPreset(1023);                   // third bank: its own deep values
    const DeepValues d = deepValuesForPreset(1023);
    // The rows passed over are those a preset leaves alone. Those from 178 up are not compared
    // here either; sn2_179 was checked above.
    for (int row = 0; row < 178; ++row) {
        if (row == 23 || row == 24 || row == 32 || row == 33 || (row >= 118 && row <= 133) || (row >= 142 && row <= 147))
            continue;
        EXPECT_EQ(int(value(p, ("sn2_" + std::to_string(row)).c_str())), d[size_t(row)]) << row;
    }
}

TEST(Presets, IndicesOutsideTheLibraryChangeNothing)
{
    SnurkProcessor p;
    p.applyFactoryPreset(3);
    // A mark no preset put there: applying preset 3 again, or any other, would wipe it out. The
    // counter is read after it, so an unchanged counter shows that no write was begun.
    setValue(p, "a1", 0.123f);
    const uint32_t counter = p.shared().presetChangeCounter.load();
    for (int index : { -1, 1024, 5000 }) {
        p.applyFactoryPreset(index);
        p.setCurrentProgram(index);
    }
    EXPECT_EQ(p.shared().presetChangeCounter.load(), counter);
    EXPECT_EQ(p.currentPresetIndex, 3);
    EXPECT_FLOAT_EQ(value(p, "a1"), 0.123f);
}

TEST(Presets, APresetClearsCreepAndRestartsTheRun)
{
    HostFixture host;
    host.set("vard", 0.0f);
    host.set("kryp", 1.0f);
    host.processor().shared().startStopRequest.store(1);
    host.run(48000 * 2, 512);
    // Absolute values are added so that offsets up and down cannot cancel. Without some creep
    // here, the zeros checked later would prove nothing.
    float moved = 0.0f;
    for (float o : host.processor().blockLoop().stepClock().creepB) moved += std::fabs(o);
    ASSERT_GT(moved, 0.0f);
    host.processor().applyFactoryPreset(9);
    // Applying a preset leaves requests that the audio side takes up in its next block. Sixty-four
    // samples are enough for that and too few to leave the first step.
    host.runBlock(64);
    for (float o : host.processor().blockLoop().stepClock().creepB) EXPECT_EQ(o, 0.0f);
    EXPECT_EQ(host.processor().blockLoop().stepClock().step, 0);
    EXPECT_TRUE(host.processor().blockLoop().stepClock().running);
}

// One thread plays blocks and notes the rows each one used, while this one applies presets as fast
// as it can. Every noted set must equal one complete preset, or the rows from before the first. A
// mixture of two is in no list and fails.
TEST(Presets, NoBlockPlaysHalfAPreset)
{
    // the rows each preset puts on the panel, and the instance's own before any
    std::set<std::array<float, 36>> whole;
    // Lays rows A, B and C end to end, at 0, 12 and 24, so that one comparison covers all 36
    // knobs.
    auto rowsOf = [](const PanelSnapshot& s) {
        std::array<float, 36> r {};
        std::copy(s.a.begin(), s.a.end(), r.begin());
        std::copy(s.b.begin(), s.b.end(), r.begin() + 12);
        std::copy(s.c.begin(), s.c.end(), r.begin() + 24);
        return r;
    };
    const std::vector<int> used = { 0, 7, 13, 24, 40, 77, 150, 287 };
    whole.insert(rowsOf(PanelSnapshot {}));
    for (int index : used) {
        const auto& e = factoryPresets()[size_t(index)];
        std::array<float, 36> r {};
        for (int j = 0; j < 12; ++j) {
            // The set compares floats exactly, so this sum must give the very same bits as the
            // preset's own writing does.
            r[size_t(j)] = std::clamp(float(e.stepA[size_t(j)]) / 24.0f + 0.5f, 0.0f, 1.0f);
            r[size_t(12 + j)] = e.stepB[size_t(j)];
            r[size_t(24 + j)] = e.stepC[size_t(j)];
        }
        whole.insert(r);
    }

    HostFixture host(48000.0, 64);
    host.playHead.playing = true;
    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };
    // Only the audio thread touches this until it is joined, so it needs no lock.
    std::vector<std::array<float, 36>> seen;
    std::thread audio([&] {
        while (!done.load()) {
            host.runBlock(64);
            seen.push_back(rowsOf(host.processor().blockLoop().snapshot()));
            blocks.fetch_add(1);
        }
    });
    int applied = 0;
    // Both counts must be reached, so neither a slow audio thread nor a slow writer can end the
    // test with too little overlap.
    while (blocks.load() < 3000 || applied < 200) {
        host.processor().applyFactoryPreset(used[size_t(applied++) % used.size()]);
        // With eight presets in turn, the pause always follows 7, 24, 77 or 287. The other four
        // are overwritten at once, which gives the back-to-back writes.
        if (applied % 2 == 0) {
            // a quiet moment now and then, long enough for a whole block (a
            // sleep alone can be too short for the other thread to run one)
            const int before = blocks.load();
            // Two blocks, because the first to finish may have begun before the preset was
            // complete. The second began after it.
            while (blocks.load() < before + 2 && !done.load())
                std::this_thread::yield();
        }
    }
    done.store(true);
    audio.join();

    std::set<std::array<float, 36>> distinct(seen.begin(), seen.end());
    // The rows from before any preset may be one of the sets, so three are needed to show two
    // presets.
    EXPECT_GT(distinct.size(), 2u);              // blocks did see several presets
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_TRUE(whole.count(seen[i]) == 1) << "block " << i << " mixes two presets";
}

// A preset chosen on the panel tells the host the program changed, after its
// values are written; the host's own choice, which it knows, does not.
TEST(Presets, ThePanelsChoiceIsReportedToTheHost)
{
    SnurkProcessor p;
    struct ProgramWatch final : juce::AudioProcessorListener {
        SnurkProcessor& processor;
        std::vector<int> reported;
        explicit ProgramWatch(SnurkProcessor& s) : processor(s) {}
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // The same callback also reports other kinds of change. Asking for the program inside
            // it shows that the new index is already in place when the host hears of it.
            if (details.programChanged)
                reported.push_back(processor.getCurrentProgram());
        }
    } watch(p);
    p.addListener(&watch);
    p.applyFactoryPreset(7);
    p.setCurrentProgram(9);
    p.applyFactoryPreset(1024);
    p.applyFactoryPreset(-1);
    p.applyFactoryPreset(0);
    // The watch is destroyed before the processor, which must not keep a pointer to it.
    p.removeListener(&watch);
    // Only 7 and 0 appear: 9 came through the host's own call, and 1024 and -1 are outside the
    // library.
    EXPECT_EQ(watch.reported, (std::vector<int> { 7, 0 }));
    EXPECT_EQ(p.getCurrentProgram(), 0);
}
