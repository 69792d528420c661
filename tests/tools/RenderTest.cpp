// The offline render tool: its arguments, its errors and the MIDI file it writes.

#include "Render.h"

#include "processor/SnurkProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace snurk::render;

namespace {
// Gives each call its own argument list by value; the options and the error text go back through
// the two references.
bool parse(std::vector<std::string> args, Options& o, std::string& error) { return parseArguments(args, o, error); }
}

// Valid arguments are parsed together once, then each bad list by itself, because a refusal is
// judged by the text it puts in the error.
TEST(RenderTool, ArgumentsAndErrors)
{
    Options o;
    std::string error;
    // The last pair has a negative number after the equals sign, so the minus must be read as part
    // of the value and not as the start of an option.
    ASSERT_TRUE(parse({ "--tempo", "133.5", "--bars", "3", "--rate", "44100", "--block", "64", "--set", "speed=0.25",
                        "--set", "sn2_2=-3", "--out", "a.mid" }, o, error)) << error;
    EXPECT_DOUBLE_EQ(o.tempo, 133.5);
    EXPECT_EQ(o.bars, 3);
    EXPECT_EQ(o.blockSize, 64);
    ASSERT_EQ(o.sets.size(), 2u);
    // Repeated --set options pile up in the order given, and each value stays in the parameter's
    // own units, -3 here, not scaled to 0..1.
    EXPECT_EQ(o.sets[1], (std::pair<std::string, float> { "sn2_2", -3.0f }));

    // Holds a piece of the expected message, not all of it, so the wording around it can change
    // without breaking the row.
    struct Bad { std::vector<std::string> args; const char* says; };
    // Several rows sit just past a limit: presets run from 0 to 1023, so 1024 fails alone and as
    // the end of a range, and 4294967296 is one more than 32 unsigned bits can hold. A range also
    // needs both ends, in rising order.
    const Bad bad[] = {
        { { "--set", "nope=1" }, "unknown parameter 'nope'" },
        { { "--set", "mode=6" }, "outside its range" },
        { { "--set", "trignot=116" }, "outside its range" },
        { { "--set", "speed" }, "ID=VALUE" },
        { { "--set", "speed=fast" }, "not a number" },
        { { "--tempo", "0" }, "--tempo" },
        { { "--bars", "2.5" }, "--bars" },
        { { "--block" }, "needs a value" },
        { { "--frobnicate" }, "unknown option" },
        { { "--preset", "1024" }, "--preset" },
        { { "--preset", "-1" }, "--preset" },
        { { "--presets", "5" }, "--presets" },
        { { "--presets", "9-3" }, "--presets" },
        { { "--presets", "0-1024" }, "--presets" },
        { { "--random", "-1" }, "--random" },
        { { "--random", "4294967296" }, "--random" },
        { { "--random", "1.5" }, "--random" },
        // a line break or another control character in an argument stays
        // out of the message's one line
        { { "--frob\nnicate" }, "unknown option '--frob\\x0anicate'" },
        { { "--tempo", "12\n0" }, "not '12\\x0a0'" },
        { { "--set", "mode=\n9" }, "\\x0a9 is outside its range" },
        { { "--set", "no\rpe=1" }, "unknown parameter 'no\\x0dpe'" },
        { { "--set", "speed=\x1b[2J" }, "\\x1b[2J' is not a number" },
    };
    for (const Bad& b : bad) {
        // Fresh options for each row, so nothing a former row stored can affect this one.
        Options x;
        std::string e;
        EXPECT_FALSE(parse(b.args, x, e));
        EXPECT_NE(e.find(b.says), std::string::npos) << e;
        EXPECT_EQ(e.find('\n'), std::string::npos);     // one line
    }

    const std::string help = usage();
    for (const char* option : { "--tempo", "--bars", "--rate", "--block", "--state", "--set", "--out", "--help",
                                "--preset", "--presets", "--random", "--save-state", "--list-presets" })
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(RenderTool, RendersAMidiFile)
{
    Options o;
    o.bars = 2;
    o.tempo = 100.0;
    o.sets = { { "t1", 1.0f }, { "a2", 1.0f } };
    Result r;
    std::string error;
    ASSERT_TRUE(render(o, r, error)) << error;
    EXPECT_EQ(r.notesPerOutput[0], 32);          // two bars of sixteenths on row A
    // A pass is 12 steps long, so step 1 returns every 12 sixteenths; the next return would be the
    // 37th, after the 32 that two bars hold.
    EXPECT_EQ(r.notesPerOutput[4], 3);           // step 1's trigger on sixteenths 1, 13 and 25

    const juce::MidiFile file = toMidiFile(r, o);
    juce::MemoryOutputStream bytes;
    ASSERT_TRUE(file.writeTo(bytes, 0));
    const auto* data = static_cast<const uint8_t*>(bytes.getData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 4), "MThd");
    // Header numbers are big-endian: the format is in bytes 8 and 9, the ticks in bytes 12 and 13,
    // where 960 is stored as 3 and 192.
    EXPECT_EQ(data[9], 0);                        // format 0
    EXPECT_EQ((data[12] << 8) | data[13], 960);   // ticks per quarter

    juce::MidiFile back;
    // The false makes the reader use the bytes where they lie instead of copying them, so the
    // output stream has to outlive it.
    juce::MemoryInputStream in(bytes.getData(), bytes.getDataSize(), false);
    ASSERT_TRUE(back.readFrom(in));
    const auto* track = back.getTrack(0);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->getEventPointer(0)->message.isTempoMetaEvent());
    // At tempo 100 a quarter lasts 60 / 100 = 0.6 seconds. The tempo has to be the first event so
    // that it holds from the first note on.
    EXPECT_NEAR(track->getEventPointer(0)->message.getTempoSecondsPerQuarterNote(), 0.6, 1e-6);
    int ons = 0, offs = 0;
    double lastOn = -1;
    for (const auto* e : *track) {
        if (e->message.isNoteOn()) {
            ++ons;
            // Overwritten at every match, so after the loop it holds the time of the last note 60
            // on channel 1.
            if (e->message.getChannel() == 1 && e->message.getNoteNumber() == 60)
                lastOn = e->message.getTimeStamp();
        }
        if (e->message.isNoteOff())
            ++offs;
    }
    // The 32 notes of row A and the 3 triggers, which also shows that no other output played.
    EXPECT_EQ(ons, 35);
    EXPECT_EQ(offs, 35);                          // nothing left hanging at the end
    // Counted from zero, two passes of 12 steps plus one step make 25; a sixteenth is 960 / 4 =
    // 240 ticks, so the note falls on tick 6000.
    EXPECT_DOUBLE_EQ(lastOn, 25 * 240.0);         // step 2 of the third pass, 240 ticks per sixteenth

    const std::string text = summary(r, o);
    EXPECT_NE(text.find("A 32"), std::string::npos) << text;
    EXPECT_NE(text.find("piano roll"), std::string::npos) << text;
}

TEST(RenderTool, StateFiles)
{
    // This only picks an unused name; the directory itself is made on the next line.
    const juce::File dir = juce::File::createTempFile("snurk-render");
    ASSERT_TRUE(dir.createDirectory());
    SnurkProcessor source;
    auto* mode = source.parameters().getParameter("mode");
    // The host call takes a value from 0 to 1, so the mode's own number 2 is converted first.
    mode->setValueNotifyingHost(mode->convertTo0to1(2.0f));          // once through
    juce::MemoryBlock state;
    source.getStateInformation(state);
    const juce::File good = dir.getChildFile("good.snurk");
    ASSERT_TRUE(good.replaceWithData(state.getData(), state.getSize()));
    const juce::File bad = dir.getChildFile("bad.snurk");
    ASSERT_TRUE(bad.replaceWithText("not a state"));
    // A state the framework's XML reader would step past the end of (its
    // text ends in a cut-short UTF-8 sequence) or never finish (an
    // instruction inside an element, text after it) is no state either.
    const juce::File cut = dir.getChildFile("cut.snurk");
    {
        // A state starts with 8 bytes, a marker and the text's length, both little-endian. This
        // copy keeps those and the first 100 bytes of text.
        juce::MemoryBlock b(state.getData(), 8 + 100);
        auto* bytes = static_cast<uint8_t*>(b.getData());
        // The length is rewritten to 100 to agree with the shortened text, so the file is not
        // refused merely for a wrong length.
        bytes[4] = 100, bytes[5] = bytes[6] = bytes[7] = 0;
        // 0xF0 opens a four-byte UTF-8 character, and as the last byte of the text it has none of
        // the three that must follow.
        bytes[8 + 99] = 0xF0;
        ASSERT_TRUE(cut.replaceWithData(b.getData(), b.getSize()));
    }
    const juce::File looping = dir.getChildFile("looping.snurk");
    {
        // Leaves out the 8 bytes in front and the zero at the end, 9 in all, to get the bare XML.
        auto text = juce::String::fromUTF8(static_cast<const char*>(state.getData()) + 8, int(state.getSize()) - 9);
        text = text.replaceFirstOccurrenceOf("<PARAM ", "<?x?>text<PARAM ");
        juce::MemoryOutputStream out;
        // The inserted text makes the XML longer, so the marker, the new length and the closing
        // zero are written afresh around it.
        out.writeInt(0x21324356);
        out.writeInt(int(text.getNumBytesAsUTF8()));
        out << text;
        out.writeByte(0);
        ASSERT_TRUE(looping.replaceWithData(out.getData(), out.getDataSize()));
    }

    Options o;
    o.bars = 2;
    o.stateFile = good.getFullPathName().toStdString();
    Result r;
    std::string error;
    ASSERT_TRUE(render(o, r, error)) << error;
    // Two bars would give 32 notes if the pattern went round, so 12 shows that the mode came from
    // the file.
    EXPECT_EQ(r.notesPerOutput[0], 12);                               // one pass and the run ends

    for (const auto& [file, says] : { std::pair { bad, "not a SNURK-DEMO state" }, std::pair { cut, "not a SNURK-DEMO state" },
                                      std::pair { looping, "not a SNURK-DEMO state" },
                                      std::pair { dir.getChildFile("missing"), "cannot read" } }) {
        Options x;
        x.stateFile = file.getFullPathName().toStdString();
        Result y;
        EXPECT_FALSE(render(x, y, error));
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
    dir.deleteRecursively();
}

TEST(RenderTool, FactoryPresets)
{
    const std::string list = presetList();
    // One line for each preset, the last one ended by a line break too.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 1024);
    EXPECT_NE(list.find("20  ELECTRO \xc2\xb7 Kraftverk\n"), std::string::npos);

    Options o;
    std::string error;
    ASSERT_TRUE(parseArguments({ "--preset", "28", "--bars", "2" }, o, error)) << error;
    EXPECT_EQ(o.preset, 28);
    Result r;
    ASSERT_TRUE(render(o, r, error)) << error;
    EXPECT_EQ(r.notesPerOutput[0], 12);          // "En gång": one pass, then the run ends
}

// A seeded random, worn patch: the same writes for the same seed, every one
// inside its parameter's range, other writes for another seed; the state it
// saves plays it again exactly.
TEST(RenderTool, SeededWornPatchesAndTheirStates)
{
    const auto patch = wornRandomPatch(11);
    EXPECT_EQ(patch, wornRandomPatch(11));
    EXPECT_NE(patch, wornRandomPatch(12));
    SnurkProcessor check;
    for (const auto& [id, value] : patch) {
        // Values are in the parameter's own units, so they are compared with its range directly,
        // both ends allowed.
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(check.parameters().getParameter(juce::String(id)));
        ASSERT_NE(p, nullptr) << id;
        EXPECT_GE(value, p->getNormalisableRange().start) << id;
        EXPECT_LE(value, p->getNormalisableRange().end) << id;
    }

    const juce::File dir = juce::File::createTempFile("snurk-render");
    ASSERT_TRUE(dir.createDirectory());
    Options o;
    std::string error;
    ASSERT_TRUE(parseArguments({ "--random", "11", "--bars", "2", "--save-state",
                                 dir.getChildFile("worn.snurk").getFullPathName().toStdString() }, o, error)) << error;
    Result played;
    ASSERT_TRUE(render(o, played, error)) << error;
    // Without a note here, the comparison below could pass on two empty runs.
    EXPECT_GT(played.notesPerOutput[0], 0);

    // No seed is given this time, so the patch can come only from the saved file; the bars must
    // match the first run for the events to line up.
    Options again;
    again.bars = 2;
    again.stateFile = dir.getChildFile("worn.snurk").getFullPathName().toStdString();
    Result replayed;
    ASSERT_TRUE(render(again, replayed, error)) << error;
    // Stops the test on a different count, since the loop indexes both lists by the length of the
    // first.
    ASSERT_EQ(replayed.events.size(), played.events.size());
    for (size_t i = 0; i < played.events.size(); ++i) {
        EXPECT_EQ(replayed.events[i].sample, played.events[i].sample) << i;
        EXPECT_EQ(0, std::memcmp(replayed.events[i].bytes, played.events[i].bytes, 3)) << i;
    }
    dir.deleteRecursively();
}

TEST(RenderTool, PresetRangesNumberTheirFiles)
{
    Options o;
    std::string error;
    ASSERT_TRUE(parseArguments({ "--presets", "3-12" }, o, error)) << error;
    EXPECT_EQ(o.presetsFrom, 3);
    EXPECT_EQ(o.presetsTo, 12);
    // The number, padded to four digits, goes before the last dot of the file name. A dot in a
    // directory's name or at the very start of the file name begins no extension, so there the
    // number goes at the end.
    const std::pair<const char*, const char*> names[] = {
        { "clip.mid", "clip-0007.mid" }, { "out/clip.mid", "out/clip-0007.mid" }, { "clip", "clip-0007" },
        { "a.b/clip", "a.b/clip-0007" }, { ".mid", ".mid-0007" }, { "dir\\x.y.mid", "dir\\x.y-0007.mid" },
    };
    for (const auto& [out, numbered] : names)
        EXPECT_EQ(numberedFile(out, 7), numbered) << out;
}
