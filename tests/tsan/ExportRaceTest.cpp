// The clip export against the audio thread: the block loop pushes every
// message it emits into the export ring while the message thread writes
// clips from it. Each clip is exactly what had been played when it was
// written, with the notes still sounding ended.

#include "AudioThread.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace snurk;
using namespace snurk::test;

namespace {

using Message = std::array<uint8_t, 3>;   // data bytes a message does not have are 0

Message messageOf(const uint8_t* bytes, int size)
{
    Message m {};
    for (int i = 0; i < 3 && i < size; ++i)
        m[size_t(i)] = bytes[i];
    return m;
}

int dataBytes(uint8_t status)
{
    const int type = status & 0xF0;
    return type == 0xC0 || type == 0xD0 ? 1 : 2;
}

uint32_t readVarLength(const uint8_t* data, size_t size, size_t& pos)
{
    uint32_t value = 0;
    for (int i = 0; i < 4 && pos < size; ++i) {
        const uint8_t b = data[pos++];
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0)
            break;
    }
    return value;
}

// The channel messages of a format-0 file's track, in the file's order
// (JUCE's reader would move note-offs ahead of note-ons at the same time).
bool readTrack(const juce::File& file, std::vector<Message>& out)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes) || bytes.getSize() < 22)
        return false;
    const auto* data = static_cast<const uint8_t*>(bytes.getData());
    const size_t size = bytes.getSize();
    if (std::memcmp(data, "MThd", 4) != 0 || std::memcmp(data + 14, "MTrk", 4) != 0)
        return false;
    size_t pos = 22;
    uint8_t running = 0;
    while (pos < size) {
        readVarLength(data, size, pos);
        uint8_t status = data[pos];
        if (status >= 0x80)
            ++pos;
        else
            status = running;
        if (status == 0xFF) {
            if (pos >= size)
                return false;
            const uint8_t type = data[pos++];
            const uint32_t length = readVarLength(data, size, pos);
            pos += length;
            if (type == 0x2F)
                break;   // end of track
            continue;
        }
        if (status < 0x80 || status >= 0xF0)
            return false;
        running = status;
        const int n = dataBytes(status);
        if (pos + size_t(n) > size)
            return false;
        out.push_back({ status, data[pos], n == 2 ? data[pos + 1] : uint8_t(0) });
        pos += size_t(n);
    }
    return true;
}

} // namespace

TEST(ExportRace, EachClipWrittenWhilePlayingIsWhatWasPlayedUntilThen)
{
    TempHome home;   // the clips go into a folder of the test's own
    const juce::File clips = juce::File(juce::String(home.path)).getChildFile("clips");
    ASSERT_TRUE(clips.createDirectory());
    ScopedVariable tmp("TMPDIR", clips.getFullPathName().toStdString());

    SnurkProcessor processor;
    hostSets(processor, pSpeed, 1.0f);   // the fastest clock: many messages per block
    std::vector<Message> played;         // the audio thread's until it stops
    played.reserve(ExportFifo::kSize);
    AudioThread audio(processor);
    audio.after = [&](const juce::MidiBuffer& out) {
        for (const auto meta : out)
            played.push_back(messageOf(meta.data, meta.numBytes));
    };
    audio.start();

    constexpr int kClips = 25;
    std::vector<std::vector<Message>> exported;
    int unwritten = 0, unreadable = 0;
    for (int c = 0; c < kClips; ++c) {
        ASSERT_TRUE(audio.waitForBlocks(8));
        const juce::File file = processor.exportClip();
        if (file == juce::File()) {
            ++unwritten;
            continue;
        }
        exported.emplace_back();
        unreadable += readTrack(file, exported.back()) ? 0 : 1;
        file.deleteFile();
    }
    audio.stop();

    ASSERT_LT(played.size(), size_t(ExportFifo::kSize)) << "the ring never wrapped: every clip starts at the first message";
    EXPECT_EQ(unwritten, 0);
    EXPECT_EQ(unreadable, 0);
    size_t previous = 0, grew = 0;
    for (size_t c = 0; c < exported.size(); ++c) {
        const auto& clip = exported[c];
        // the played messages the clip starts with ...
        size_t n = 0;
        while (n < clip.size() && n < played.size() && clip[n] == played[n])
            ++n;
        // ... and after them only the note-offs of what they left sounding
        bool sounding[16][128] = {};
        int stillSounding = 0;
        for (size_t i = 0; i < n; ++i) {
            const auto& m = played[i];
            const bool on = (m[0] & 0xF0) == 0x90 && m[2] > 0, off = (m[0] & 0xF0) == 0x80 || ((m[0] & 0xF0) == 0x90 && m[2] == 0);
            if (on || off) {
                stillSounding += int(on) - int(sounding[m[0] & 0x0F][m[1]]);
                sounding[m[0] & 0x0F][m[1]] = on;
            }
        }
        int endings = 0, others = 0;
        for (size_t i = n; i < clip.size(); ++i) {
            const auto& m = clip[i];
            if ((m[0] & 0xF0) == 0x80 && m[2] == 0 && sounding[m[0] & 0x0F][m[1]]) {
                sounding[m[0] & 0x0F][m[1]] = false;
                ++endings;
            } else {
                ++others;
            }
        }
        EXPECT_EQ(others, 0) << "clip " << c << ": messages that were not played, or not in their place";
        EXPECT_EQ(endings, stillSounding) << "clip " << c;
        EXPECT_GE(n, previous) << "clip " << c << " lost messages an earlier clip had";
        grew += n > previous ? 1 : 0;
        previous = n;
    }
    EXPECT_GE(grew, size_t(kClips / 2)) << "the clips were written while messages came";
}
