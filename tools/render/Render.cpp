/*
 * Turns a set of options into an offline performance of the instrument, and that performance into
 * a MIDI file and a text summary. The command line is parsed into an Options, which render applies
 * to a fresh processor before it runs it block by block under a simulated transport, gathering
 * time-stamped messages in a Result. toMidiFile and summary then read that Result. Both need the
 * same Options that render was given, because events are stored as sample positions and become
 * beats or ticks through its tempo and sample rate.
 */
#include "Render.h"

#include "processor/StateXml.h"

#include "engine/DeepTable.h"
#include "engine/Random.h"
#include "presets/FactoryPresets.h"
#include "processor/OfflinePlayHead.h"
#include "processor/ParameterCatalogue.h"
#include "processor/RandomPattern.h"
#include "processor/SnurkProcessor.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace snurk::render {
namespace {

// Accepts the text if strtod consumes it to the end, so "12x" fails at the 'x'. The finite check
// turns away "inf", "nan" and numbers too large for a double. `out` may be overwritten even when
// the result is false.
bool parseNumber(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(out);
}

// Goes through parseNumber, so "4.0" and "1e3" count as 4 and 1000 while "4.5" is refused. The 1e9
// limit keeps the conversion to int in range. On failure `out` keeps its old value.
bool parseInteger(const std::string& text, int& out)
{
    double v;
    if (!parseNumber(text, v) || v != std::floor(v) || std::fabs(v) > 1e9)
        return false;
    out = int(v);
    return true;
}

// Text from the command line as a one-line message shows it: a control
// character (a line break in an argument, say) as \xNN.
std::string shown(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        // Plain char may be signed; without the cast the bytes of a UTF-8 letter could be
        // negative, fall below 0x20 and be escaped. A line break comes out as \x0a.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// The limits and defaults in this text are written by hand. They have to follow the checks in
// parseArguments, the initial values in Options and kFactoryPresets.
std::string usage()
{
    return "usage: snurk-render [options]\n"
           "Plays SNURK-DEMO offline under a simulated host transport and writes what it played\n"
           "as a standard MIDI file (format 0, 960 ticks per quarter note).\n"
           "\n"
           "  --tempo BPM       host tempo, 10 to 999 (default 120)\n"
           "  --bars N          bars of 4/4 to play, 1 to 1000 (default 4)\n"
           "  --rate HZ         sample rate, 8000 to 384000 (default 48000)\n"
           "  --block N         block size in samples, 1 to 8192 (default 512)\n"
           "  --state FILE      start from a saved plug-in state (a bank .snurk file)\n"
           "  --preset N        apply factory preset N, 0 to 1023 (after --state, before --set)\n"
           "  --presets A-B     render each factory preset from A to B into a file of its own: the\n"
           "                    --out name with the number added (clip.mid -> clip-0007.mid)\n"
           "  --random SEED     a random, worn patch from SEED (0 to 4294967295), after the preset:\n"
           "                    SLUMP ALLT's patterns, mechanics, scale, chances, ratchets, modulation\n"
           "  --save-state FILE write the state that plays (a bank .snurk file)\n"
           "  --list-presets    print the 1024 factory presets with their numbers and stop\n"
           "  --set ID=VALUE    set a parameter to a value in its own range, e.g. --set speed=0.5,\n"
           "                    --set mode=4, --set sn2_18=3; may be given many times\n"
           "  --out FILE        the MIDI file to write (default snurk-render.mid)\n"
           "  --help            show this text\n";
}

std::string presetList()
{
    std::string out;
    for (int i = 0; i < kFactoryPresets; ++i)
        out += std::to_string(i) + "  " + factoryProgramName(i) + "\n";
    return out;
}

// Works from left to right and stops at the first error, leaving in `o` what was already stored. A
// repeated option replaces the earlier value, except --set, which adds to a list. --help does not
// end the parse, so a bad argument after it still fails. The ranges enforced here keep tempo, rate
// and block size above zero for the divisions and buffers in render.
bool parseArguments(const std::vector<std::string>& args, Options& o, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--list-presets") {
            o.listPresets = true;
            continue;
        }
        // Checked before a value is fetched, so that a misspelt last option is reported as unknown
        // and not as lacking a value. A name added here needs its own branch below, because the
        // final else treats whatever is left as --set.
        const bool takesValue = a == "--tempo" || a == "--bars" || a == "--rate" || a == "--block" || a == "--state"
                                || a == "--set" || a == "--out" || a == "--preset" || a == "--presets"
                                || a == "--random" || a == "--save-state";
        if (!takesValue) {
            error = "unknown option '" + shown(a) + "' (see --help)";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = "option " + shown(a) + " needs a value";
            return false;
        }
        // The next argument is taken as it stands, even if it looks like an option: "--out --bars"
        // names the file "--bars".
        const std::string& v = args[++i];
        double number = 0.0;
        int whole = 0;
        if (a == "--tempo") {
            if (!parseNumber(v, number) || number < 10.0 || number > 999.0) {
                error = "--tempo must be a number from 10 to 999, not '" + shown(v) + "'";
                return false;
            }
            o.tempo = number;
        } else if (a == "--bars") {
            if (!parseInteger(v, whole) || whole < 1 || whole > 1000) {
                error = "--bars must be a whole number from 1 to 1000, not '" + shown(v) + "'";
                return false;
            }
            o.bars = whole;
        } else if (a == "--rate") {
            if (!parseNumber(v, number) || number < 8000.0 || number > 384000.0) {
                error = "--rate must be a sample rate from 8000 to 384000, not '" + shown(v) + "'";
                return false;
            }
            o.sampleRate = number;
        } else if (a == "--block") {
            if (!parseInteger(v, whole) || whole < 1 || whole > 8192) {
                error = "--block must be a whole number from 1 to 8192, not '" + shown(v) + "'";
                return false;
            }
            o.blockSize = whole;
        } else if (a == "--state") {
            o.stateFile = v;
        } else if (a == "--preset") {
            if (!parseInteger(v, whole) || whole < 0 || whole >= kFactoryPresets) {
                error = "--preset must be a factory preset number from 0 to 1023, not '" + shown(v) + "'";
                return false;
            }
            o.preset = whole;
        } else if (a == "--presets") {
            // Splits at the first dash, so "3-7" gives 3 and 7. In "-3-7" the first part is empty,
            // which parseInteger refuses; "3--7" reads as 3 and -7 and fails the order test. A
            // single preset such as "5-5" is allowed.
            const auto dash = v.find('-');
            int from = -1, to = -1;
            if (dash == std::string::npos || !parseInteger(v.substr(0, dash), from) || !parseInteger(v.substr(dash + 1), to)
                || from < 0 || to >= kFactoryPresets || from > to) {
                error = "--presets must be a range A-B of factory preset numbers, 0 to 1023, not '" + shown(v) + "'";
                return false;
            }
            o.presetsFrom = from;
            o.presetsTo = to;
        } else if (a == "--random") {
            // parseInteger stops at 1e9, too low for a 32-bit seed. A double holds each whole
            // number up to 4294967295 exactly, so nothing is lost on the way to uint32_t.
            if (!parseNumber(v, number) || number != std::floor(number) || number < 0.0 || number > 4294967295.0) {
                error = "--random must be a whole number from 0 to 4294967295, not '" + shown(v) + "'";
                return false;
            }
            o.random = true;
            o.randomSeed = uint32_t(number);
        } else if (a == "--save-state") {
            o.saveState = v;
        } else if (a == "--out") {
            o.outFile = v;
        } else {
            const auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set wants ID=VALUE, not '" + shown(v) + "'";
                return false;
            }
            const std::string id = v.substr(0, eq);
            if (!parseNumber(v.substr(eq + 1), number)) {
                error = "--set " + shown(id) + ": '" + shown(v.substr(eq + 1)) + "' is not a number";
                return false;
            }
            const int index = parameterIndex(id);
            if (index < 0) {
                error = "--set: unknown parameter '" + shown(id) + "'";
                return false;
            }
            // The range test is on the parameter's own scale; render converts to the normalised
            // one later. Entries keep their order, so with the same identifier given twice the
            // later value is written last and stands.
            const ParamInfo& p = parameterCatalogue()[size_t(index)];
            if (number < p.minimum || number > p.maximum) {
                std::ostringstream msg;
                msg << "--set " << id << ": " << shown(v.substr(eq + 1)) << " is outside its range " << p.minimum << " to "
                    << p.maximum;
                error = msg.str();
                return false;
            }
            o.sets.emplace_back(id, float(number));
        }
    }
    return true;
}

// The same seed gives the same list, because the values are drawn from one generator state in a
// fixed order. Adding, removing or moving a draw changes what the later ones receive, and so the
// patch that an existing seed stands for.
std::vector<std::pair<std::string, float>> wornRandomPatch(uint32_t seed)
{
    // a generator of its own, so that the patterns and the machine differ
    uint32_t state = randomSeed(int(seed ^ 0x5bd1e995u));
    // A whole number from minimum to maximum; the added 1 gives the top value as large a share as
    // the others. With 50 to 100, a draw of 0.5 gives 50 + floor(0.5 * 51) = 75.
    auto within = [&state](double minimum, double maximum) {
        return float(minimum + std::floor(double(outputGeneratorNext(state)) * (maximum - minimum + 1.0)));
    };
    std::vector<std::pair<std::string, float>> writes;
    // a row's whole range, or part of it
    auto draw = [&](int row, int lowest = INT32_MIN, int highest = INT32_MAX) {
        // The arguments can narrow the row's own range but not widen it: the higher of the two
        // lower limits and the lower of the two upper ones apply. They must overlap that range, or
        // `within` gets its limits reversed.
        const DeepRow r = deepRow(row);
        writes.emplace_back("sn2_" + std::to_string(row),
                            within(std::max(r.minimum, lowest), std::min(r.maximum, highest)));
    };
    // Relies on these rows being numbered in one unbroken run; a row placed between the two ends
    // is drawn as well.
    for (int row = deep::mutation; row <= deep::rebirth; ++row)   // every mechanic
        draw(row);
    for (int row : { int(deep::direction), int(deep::swing), int(deep::scale), int(deep::tonic), int(deep::chordA),
                     int(deep::microtuning), int(deep::lfo1Steps), int(deep::lfo2Steps) })
        draw(row);
    for (int k = 0; k < kSteps; ++k) {
        draw(deep::chance + k, 50);       // (steps that mostly play, so that there is much to hear)
        draw(deep::ratchet + k);
        draw(deep::everyN + k, 1, 3);
        draw(deep::cents + k);
    }
    // The slots lie one after another, each with its columns side by side, so a single run of row
    // numbers covers the whole table.
    for (int row = deep::moduleSlots; row < deep::moduleSlots + deep::kModuleSlots * deep::kModuleColumns; ++row)
        draw(row);
    writes.emplace_back("kryp", 1.0f);      // the knobs creep
    writes.emplace_back("kall", 1.0f);      // and the machine starts cold
    for (const char* gear : { "vaxelB", "vaxelC" }) {
        // Both identifiers must stay in the catalogue, as the index found here goes straight into
        // the lookup.
        const ParamInfo& p = parameterCatalogue()[size_t(parameterIndex(gear))];
        writes.emplace_back(gear, within(p.minimum, p.maximum));
    }
    return writes;
}

// The number has at least four digits, so that files from one run sort in preset order by name.
std::string numberedFile(const std::string& outFile, int preset)
{
    char number[8];
    std::snprintf(number, sizeof number, "-%04d", preset);
    const auto slash = outFile.find_last_of("/\\");
    const auto dot = outFile.find_last_of('.');
    // The dot must begin an extension of the file name itself. In "out.d/clip" it belongs to the
    // folder, and in ".mid" or "out/.mid" it begins the name, so the number goes at the end:
    // "out.d/clip-0007". Without any slash, npos + 1 wraps to 0, the case already tested just
    // before.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == 0 || dot == slash + 1)
        return outFile + number;
    return outFile.substr(0, dot) + number + outFile.substr(dot);
}

// The sources are applied from the broadest to the most specific: state, preset, random patch,
// then single parameters, each writing over what came before. Events are appended to `result`, so
// the caller should pass an empty one. A false return can leave it partly filled or untouched,
// with the reason in `error`.
bool render(const Options& o, Result& result, std::string& error)
{
    SnurkProcessor processor;

    if (!o.stateFile.empty()) {
        const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(o.stateFile));
        juce::MemoryBlock data;
        if (!file.existsAsFile() || !file.loadFileAsData(data)) {
            error = "cannot read the state file '" + shown(o.stateFile) + "'";
            return false;
        }
        // Parsed here just to test it: setStateInformation returns nothing, so a wrong file could
        // not be reported from there. The processor is given the original bytes, not this tree.
        const auto xml = snurk::readStateXml(data.getData(), data.getSize());
        if (xml == nullptr || !xml->hasTagName("SNURK")) {
            error = "'" + shown(o.stateFile) + "' is not a SNURK-DEMO state";
            return false;
        }
        processor.setStateInformation(data.getData(), int(data.getSize()));
    }
    if (o.preset >= 0)
        processor.applyFactoryPreset(o.preset);
    auto set = [&processor, &error](const std::string& id, float value) {
        auto* p = processor.parameters().getParameter(juce::String(id));
        if (p == nullptr) {
            error = "unknown parameter '" + id + "'";
            return false;
        }
        // JUCE takes a normalised value from 0 to 1 here, while the callers hold values in the
        // parameter's own range.
        p->setValueNotifyingHost(p->convertTo0to1(value));
        return true;
    };
    if (o.random) {
        // Comes before the worn patch, whose writes therefore win wherever both touch the same
        // parameter.
        processor.randomisePattern(randomAll, randomSeed(int(o.randomSeed)));
        for (const auto& [id, value] : wornRandomPatch(o.randomSeed))
            if (!set(id, value))
                return false;
    }
    for (const auto& [id, value] : o.sets)
        if (!set(id, value))
            return false;

    // Saved before the first block runs, so the file holds the patch as it was set up and not as
    // playing may have left it. If the write fails, nothing is rendered.
    if (!o.saveState.empty()) {
        juce::MemoryBlock state;
        processor.getStateInformation(state);
        const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(o.saveState));
        if (!file.replaceWithData(state.getData(), state.getSize())) {
            error = "cannot write the state file '" + shown(o.saveState) + "'";
            return false;
        }
    }

    OfflinePlayHead transport;
    transport.bpm = o.tempo;
    transport.playing = true;
    // The processor keeps a pointer to the play head, so the position written to `transport`
    // before each block is what it can read during that block.
    processor.setPlayHead(&transport);
    // prepareToPlay does not itself store the rate and block size that JUCE's getSampleRate and
    // getBlockSize return; this call does, and so goes first.
    processor.setRateAndBufferSizeDetails(o.sampleRate, o.blockSize);
    processor.prepareToPlay(o.sampleRate, o.blockSize);

    juce::AudioBuffer<float> audio(2, o.blockSize);
    juce::MidiBuffer midi;
    // Four bars at 120 BPM and 48000 Hz are 16 beats of half a second, or 384000 samples. The
    // largest allowed clip, 1000 bars at 10 BPM and 384000 Hz, has 9216000000, which needs 64
    // bits.
    const int64_t total = roundHalfAway(double(o.bars) * 4.0 * 60.0 / o.tempo * o.sampleRate);

    auto runBlock = [&](int n, int64_t at) {
        // A view of the first n samples of `audio`, without a copy, so n must not exceed the block
        // size. The MIDI buffer carries input as well as output, hence the clearing before each
        // call.
        juce::AudioBuffer<float> view(audio.getArrayOfWritePointers(), 2, n);
        midi.clear();
        processor.processBlock(view, midi);
        for (const auto meta : midi) {
            // TimedEvent has room for exactly three bytes, enough for notes and controllers;
            // messages of other lengths are left out.
            if (meta.numBytes != 3)
                continue;
            // Positions in the buffer count from the start of the block; adding `at` makes them
            // count from the start of the clip.
            TimedEvent e { at + meta.samplePosition, { meta.data[0], meta.data[1], meta.data[2] } };
            result.events.push_back(e);
        }
    };

    int64_t done = 0;
    while (done < total) {
        // The last block is cut to what remains. One bar at the default settings is 96000 samples:
        // 187 blocks of 512, then one of 256.
        const int n = int(std::min<int64_t>(o.blockSize, total - done));
        // Worked out anew from the sample count instead of adding a step per block, so rounding
        // errors do not pile up. Sample 24000 at 120 BPM and 48000 Hz is beat 1.
        transport.ppq = double(done) * o.tempo / (60.0 * o.sampleRate);
        runBlock(n, done);
        done += n;
    }
    // the host stops at the end: the instrument releases what still sounds
    transport.playing = false;
    transport.ppq = double(done) * o.tempo / (60.0 * o.sampleRate);
    // A block of one sample is enough to show the processor the stopped transport. Its events are
    // stamped at `total`, just past the last sample played.
    runBlock(1, done);
    processor.releaseResources();

    result.samples = total;
    const auto& started = processor.blockLoop().outputEngine().notesStarted;
    // The copy is bounded by the source alone, so notesStarted must not have more entries than
    // notesPerOutput.
    std::copy(started.begin(), started.end(), result.notesPerOutput.begin());
    return true;
}

juce::MidiFile toMidiFile(const Result& result, const Options& o)
{
    juce::MidiMessageSequence track;
    const double bpm = std::clamp(o.tempo, 10.0, 500.0);
    // A MIDI tempo is given in microseconds per quarter note: 120 BPM becomes 500000.
    track.addEvent(juce::MidiMessage::tempoMetaEvent(int(60000000.0 / bpm)), 0.0);
    // At 120 BPM and 48000 Hz this is 0.04, so sample 24000 lands on tick 960, one quarter note
    // in.
    const double ticksPerSample = o.tempo * 960.0 / (60.0 * o.sampleRate);
    for (const auto& e : result.events)
        track.addEvent(juce::MidiMessage(e.bytes[0], e.bytes[1] & 0x7F, e.bytes[2] & 0x7F),
                       roundedHalfAway(double(e.sample) * ticksPerSample));
    // Links each note-on to its note-off, and adds a note-off where the same note is struck again
    // on its channel before being released.
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote(960);
    // Everything shares one track, tempo included, as format 0 requires.
    file.addTrack(track);
    return file;
}

std::string summary(const Result& r, const Options& o)
{
    std::ostringstream out;
    // In the order of notesPerOutput; the two must change together.
    const char* names[7] = { "A", "B", "C", "A+B", "TRIG", "MULTIPLE TRIG", "chord voices" };
    int64_t totalNotes = 0;
    out << "notes per output:";
    for (int i = 0; i < 7; ++i) {
        out << "  " << names[i] << " " << r.notesPerOutput[size_t(i)];
        totalNotes += r.notesPerOutput[size_t(i)];
    }
    out << "\n";

    const double seconds = double(r.samples) / o.sampleRate;
    out << "played " << o.bars << " bars at " << o.tempo << " BPM: " << seconds << " s, " << r.events.size()
        << " MIDI events, " << totalNotes << " notes\n";
    // The lines below read the first and last event, which an empty list does not have.
    if (r.events.empty())
        return out.str();

    // front and back are the earliest and latest block's events because render appends them as the
    // clip advances.
    const double firstBeat = double(r.events.front().sample) * o.tempo / (60.0 * o.sampleRate);
    const double lastBeat = double(r.events.back().sample) * o.tempo / (60.0 * o.sampleRate);
    out << "events from beat " << firstBeat << " to beat " << lastBeat << "\n";

    // piano roll: one line per note (channel and number), a column per sixteenth
    const int columns = int(std::min<int64_t>(64, std::max<int64_t>(1, o.bars * 16)));
    const double samplesPerColumn = double(r.samples) / columns;
    // Keyed by note, then channel, in falling order, so high notes are printed at the top as on a
    // piano roll.
    std::map<std::pair<int, int>, std::string, std::greater<>> roll;
    for (const auto& e : r.events) {
        // Keeps note-ons alone. By MIDI convention one with velocity 0 is a note-off, so it is
        // passed over too.
        if ((e.bytes[0] & 0xF0) != 0x90 || e.bytes[2] == 0)
            continue;
        auto& line = roll[{ e.bytes[1], (e.bytes[0] & 0x0F) + 1 }];
        if (line.empty())
            line.assign(size_t(columns), '.');
        // An event stamped at the very end of the clip would fall one column past the line; the
        // limit puts it in the last one. Several starts in one column share a single mark.
        const int col = int(std::min<double>(columns - 1, double(e.sample) / samplesPerColumn));
        line[size_t(col)] = '#';
    }
    if (!roll.empty()) {
        out << "piano roll (" << columns << " sixteenths" << (columns < o.bars * 16 ? ", from the start" : "") << "):\n";
        static const char* pitchNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        for (const auto& [key, line] : roll) {
            char label[32];
            // Note 60 prints as C 4: 60 % 12 is 0 and 60 / 12 - 1 is 4. The fixed widths keep the
            // lines of the roll aligned.
            std::snprintf(label, sizeof label, "%-3s%2d ch%-2d ", pitchNames[key.first % 12], key.first / 12 - 1, key.second);
            out << label << "|" << line << "|\n";
        }
    }
    return out.str();
}

} // namespace snurk::render
