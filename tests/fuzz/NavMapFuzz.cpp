// The song-section file nav.map, first as the instrument finds it when it
// opens it (any size, any bytes), then its 136-byte record as song engines
// rewrite it while the instrument plays with NAV on.
//
// Opening: the link opens exactly a 136-byte file with the record's magic,
// and leaves the file's bytes as they were either way.
//
// Playing: the input's first 136 bytes (over a fresh record where it is
// shorter) become the record the playing instrument has mapped; the rest is
// a script of three bytes a step (what a publisher does, and blocks of
// audio). An input without a script is a publisher that only refreshes the
// time stamp, before every block. After every read and every block the NAV
// state is in range (section 0 ... 6, level finite within 0 ... 1, the
// output's level factor 0.5 + level while a section is taken and 1 without),
// a read of a record that was rewritten meanwhile changes nothing, every
// note-on has a velocity of 1 ... 127, and when the stream ends (the host's
// transport followed and stopped) no note is left sounding.

#include "FuzzSupport.h"

#include "engine/DeepTable.h"
#include "presets/NavLink.h"
#include "presets/NavMap.h"
#include "presets/Platform.h"
#include "processor/OfflinePlayHead.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace snurk;


void checkNavState(const NavState& s, const char* where)
{
    SNURK_FUZZ_CHECK(s.section >= 0 && s.section <= 6, std::string(where) + ": section " + std::to_string(s.section));
    SNURK_FUZZ_CHECK(std::isfinite(s.level) && s.level >= 0.0f && s.level <= 1.0f,
                     std::string(where) + ": level " + std::to_string(s.level));
    SNURK_FUZZ_CHECK(s.active == (s.section != 0), std::string(where) + ": a section without the link active");
}

// --- opening ----------------------------------------------------------------

void fuzzOpening(const uint8_t* data, size_t size)
{
    // an application-data folder of its own: the playing instrument's file
    // is never replaced under its mapping
    static const juce::File appData = juce::File(juce::String(fuzz::startOnce())).getChildFile("opening");
    static const juce::File file = [] {
        const auto f = NavMap::fileIn(appData);
        f.getParentDirectory().createDirectory();
        return f;
    }();
    SNURK_FUZZ_CHECK(snurk::fuzz::writeFile(file.getFullPathName().toStdString(), data, size), "nav.map could not be written");

    uint32_t magic = 0;
    if (size >= 4)
        std::memcpy(&magic, data, 4);
    const bool ours = size == size_t(kNavRecordSize) && magic == kNavMagic;
    {
        NavMap map;
        const bool opened = map.open(appData);
        SNURK_FUZZ_CHECK(opened == ours, ours ? "a record of the link was not opened" : "a file not the link's was opened");
        if (opened) {
            SNURK_FUZZ_CHECK(map.record() != nullptr && std::memcmp(map.record(), data, size) == 0,
                             "the mapped record is not the file's bytes");
            NavState state;
            readNav(state, map.record(), 1'800'000'000'000, 0.01);
            checkNavState(state, "the opened record");
        } else {
            SNURK_FUZZ_CHECK(map.record() == nullptr, "a closed link gives a record");
        }
    }
    juce::MemoryBlock after;
    file.loadFileAsData(after);
    SNURK_FUZZ_CHECK(after.getSize() == size && (size == 0 || std::memcmp(after.getData(), data, size) == 0),
                     "opening nav.map changed the file");
}

// --- reading ----------------------------------------------------------------

// The record's fields with any counters: a read whose counters differ
// changes nothing; any other leaves the state in range.
void fuzzReads(const uint8_t* record)
{
    constexpr int64_t now = 1'800'000'000'000;
    NavRead read = readNavFields(record);
    for (double seconds : { 0.0, 0.0107, 0.5, 3.0 }) {
        NavState state;
        state.level = 0.9f;
        applyNavRead(state, read, now, seconds);
        checkNavState(state, "a read");
        read.stamp = now - (read.stamp & 1023) + 300;   // the same fields, around now
        applyNavRead(state, read, now, seconds);
        checkNavState(state, "a read around now");
        const NavState kept = state;
        NavRead torn = read;
        torn.counterAfter = torn.counterBefore ^ 1;
        torn.section = navDrop;
        torn.level = 1.0f;
        torn.stamp = now;
        applyNavRead(state, torn, now, seconds);
        SNURK_FUZZ_CHECK(state.active == kept.active && state.section == kept.section && state.level == kept.level,
                         "a record rewritten while it was read changed the state");
    }
}

// --- playing ----------------------------------------------------------------

struct Player {
    SnurkProcessor& processor;
    OfflinePlayHead playHead;
    juce::AudioBuffer<float> audio { 2, 4096 };
    juce::MidiBuffer midi;
    juce::File file;
    std::unique_ptr<juce::MemoryMappedFile> publisher;
    uint8_t* record = nullptr;
    std::vector<fuzz::NoteEvent> notes;
    std::vector<juce::RangedAudioParameter*> touched;

    explicit Player(SnurkProcessor& p) : processor(p)
    {
        processor.setPlayHead(&playHead);
        processor.setRateAndBufferSizeDetails(48000.0, 4096);
        processor.prepareToPlay(48000.0, 4096);   // creates and maps the record
        midi.ensureSize(65536);
        file = NavMap::fileIn(appDataFolder());
        publisher = std::make_unique<juce::MemoryMappedFile>(file, juce::MemoryMappedFile::readWrite, false);
        record = static_cast<uint8_t*>(publisher->getData());
        SNURK_FUZZ_CHECK(record != nullptr && publisher->getSize() == size_t(kNavRecordSize),
                         "the instrument's nav.map is not a mapped record");
    }

    void set(const juce::String& id, float value)
    {
        auto* p = processor.parameters().getParameter(id);
        SNURK_FUZZ_CHECK(p != nullptr, "no parameter " + id.toStdString());
        p->setValueNotifyingHost(p->convertTo0to1(value));
        if (std::find(touched.begin(), touched.end(), p) == touched.end())
            touched.push_back(p);
    }

    void block(int n)
    {
        juce::AudioBuffer<float> view(audio.getArrayOfWritePointers(), 2, n);
        midi.clear();
        processor.processBlock(view, midi);
        for (const auto meta : midi) {
            if (meta.numBytes != 3)
                continue;
            fuzz::NoteEvent e { { meta.data[0], meta.data[1], meta.data[2] } };
            if ((e.bytes[0] & 0xF0) == 0x90)
                SNURK_FUZZ_CHECK(e.bytes[2] >= 1 && e.bytes[2] <= 127,
                                 "a note-on with the velocity " + std::to_string(e.bytes[2]));
            notes.push_back(e);
        }
        if (playHead.playing)
            playHead.ppq += double(n) * playHead.bpm / (60.0 * 48000.0);

        const auto& loop = processor.blockLoop();
        checkNavState(loop.nav(), "after a block");
        if (processor.parameters().getRawParameterValue("nav")->load() < 0.5f)
            return;   // (the state of the last read stays while NAV is off)
        const float factor = loop.routing().level;
        const float expected = loop.nav().active ? 0.5f + loop.nav().level : 1.0f;
        SNURK_FUZZ_CHECK(factor == expected, "the level factor is " + std::to_string(factor) + ", not "
                                                 + std::to_string(expected));
    }

    // what a publisher does between two reads: the fields, then the
    // counter moved on by two
    void stamp(int64_t ms)
    {
        auto* counter = reinterpret_cast<int64_t*>(record + navfield::counter);
        __atomic_fetch_add(counter, 1, __ATOMIC_ACQ_REL);
        std::memcpy(record + navfield::stamp, &ms, sizeof ms);
        __atomic_fetch_add(counter, 1, __ATOMIC_ACQ_REL);
    }

    void play(const uint8_t* data, size_t size)
    {
        notes.clear();
        initialNavRecord(record);
        std::memcpy(record, data, std::min<size_t>(size, kNavRecordSize));
        set("nav", 1.0f);
        playHead.playing = true;
        playHead.ppq = 0.0;

        if (size <= size_t(kNavRecordSize)) {
            block(512);                              // the record as it came
            for (int i = 0; i < 24; ++i) {           // a publisher refreshing it
                stamp(wallClockMillis());
                block(1024);
            }
        }
        for (size_t at = kNavRecordSize; at + 3 <= size; at += 3) {
            const uint8_t op = data[at], x = data[at + 1], y = data[at + 2];
            switch (op % 7) {
            case 0:
                block(1 + int((x | (y << 8)) % 4096));
                break;
            case 1:
                publishNavRecord(record, x % 8, float(y) / 200.0f - 0.1f, wallClockMillis() - (x >> 3) * 40);
                break;
            case 2:
                stamp(wallClockMillis() + int64_t(int8_t(x)) * 8);
                break;
            case 3:
                record[x % kNavRecordSize] = y;      // any byte, the counter left alone
                break;
            case 4:
                set("sn2_" + juce::String(deep::navSection + x % 6), float(y % 7));
                break;
            case 5:
                set("c" + juce::String(1 + x % 12), float(y) / 255.0f);
                break;
            default:
                if (x & 1)
                    playHead.playing = !playHead.playing;
                else
                    playHead.bpm = 40.0 + y;
                break;
            }
        }

        // the stream ends with the host's transport followed and stopped
        set("vard", 1.0f);
        set("sn2_23", 0.0f);
        set("mode", 1.0f);
        playHead.playing = false;
        block(512);
        block(512);
        fuzz::checkNotesClosed(notes);

        for (auto* p : touched)
            p->setValueNotifyingHost(p->getDefaultValue());
        touched.clear();
        playHead.bpm = 120.0;
        block(64);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& processor = fuzz::instrument();
    static Player player(processor);
    fuzz::InputClock clock;

    fuzzOpening(data, size);
    alignas(8) uint8_t record[kNavRecordSize];   // as a mapping is
    initialNavRecord(record);
    std::memcpy(record, data, std::min<size_t>(size, kNavRecordSize));
    fuzzReads(record);
    player.play(data, size);
    return 0;
}
