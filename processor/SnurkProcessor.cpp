#include "processor/SnurkProcessor.h"

#include "processor/RandomPattern.h"
#include "editor/SnurkEditor.h"
#include "engine/DeepTable.h"
#include "presets/ClipExport.h"
#include "presets/FactoryPresets.h"
#include "presets/Platform.h"
#include "processor/GestureWriter.h"
#include "processor/MidiInput.h"
#include "processor/ParameterCatalogue.h"
#include "processor/ParameterLayout.h"
#include "processor/StateText.h"
#include "processor/StateXml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// A channel message written at the end of a MIDI buffer's data as the
// framework lays its events out: the time, the size, the bytes.
void appendChannelMessage(juce::MidiBuffer& buffer, const uint8_t* bytes, int sample)
{
    const int size = std::min(3, juce::MidiMessage::getMessageLengthFromFirstByte(bytes[0]));
    auto& data = buffer.data;
    const int at = data.size();
    data.resize(at + int(sizeof(int32_t) + sizeof(uint16_t)) + size);
    auto* d = data.begin() + at;
    juce::writeUnaligned<int32_t>(d, int32_t(sample));
    juce::writeUnaligned<uint16_t>(d + sizeof(int32_t), uint16_t(size));
    std::memcpy(d + sizeof(int32_t) + sizeof(uint16_t), bytes, size_t(size));
}

// Whether this framework's buffers hold their events so (checked once, when
// the plug-in is loaded): the port then writes them itself.
const bool appendsChannelMessages = [] {
    const uint8_t bytes[2][3] = { { 0x90, 60, 100 }, { 0xC3, 5, 0 } };
    juce::MidiBuffer framework, own;
    for (int i = 0; i < 2; ++i) {
        framework.addEvent(bytes[i], 3, 7 + i);
        appendChannelMessage(own, bytes[i], 7 + i);
    }
    return framework.data == own.data;
}();

// The host's MIDI buffer of one block, seen from the block loop.
class HostMidiPort final : public snurk::MidiPort {
public:
    // Keeps references only, so an object may not outlive the processBlock call it is made for.
    HostMidiPort(juce::MidiBuffer& hostBuffer, juce::MidiBuffer& spareBuffer)
        : buffer(hostBuffer), spare(spareBuffer) {}

    void clear() override
    {
        buffer.clear();
        latest = 0;
        ownsOrder = true;
    }

    // The block loop writes its events in time order. The framework's
    // addEvent looks for each event's place from the start of the buffer, so
    // that a block of n events takes n * n steps (milliseconds of the audio
    // thread for a block of thousands): an event no earlier than the last
    // one the port wrote since clearing the buffer goes straight to its end.
    void add(uint8_t status, uint8_t data1, uint8_t data2, int sample) override
    {
        const uint8_t bytes[3] = { status, data1, data2 };
        if (appendsChannelMessages && ownsOrder && sample >= latest && status >= 0x80 && status < 0xF0)
            appendChannelMessage(buffer, bytes, sample);
        else
            buffer.addEvent(bytes, 3, sample);
        latest = std::max(latest, sample);
    }

    void readIncoming(IncomingFn fn, void* context) override
    {
        for (const auto meta : buffer)
            fn(context, meta.data, meta.numBytes, meta.samplePosition);
    }

    void swapWithSpare() override
    {
        buffer.swapWith(spare);
        ownsOrder = ownsOrder && buffer.isEmpty();
    }

private:
    juce::MidiBuffer& buffer;
    juce::MidiBuffer& spare;
    int latest = 0;
    bool ownsOrder = false;   // the buffer holds only what the port wrote since clearing it
};

// Hosts may leave out any part of the position, so tempo and beat position each have a flag that
// is set only when a value was delivered. Without a play head or a position the result is returned
// as constructed.
snurk::HostPosition readPlayHead(juce::AudioPlayHead* playHead)
{
    snurk::HostPosition host;
    if (playHead == nullptr)
        return host;
    const auto position = playHead->getPosition();
    if (!position.hasValue())
        return host;
    host.available = true;
    if (const auto bpm = position->getBpm()) {
        host.hasTempo = true;
        host.tempo = *bpm;
    }
    if (const auto ppq = position->getPpqPosition()) {
        host.hasPpq = true;
        host.ppq = *ppq;
    }
    host.playing = position->getIsPlaying();
    return host;
}

// Slot 0 is saved as "memory0", slot 1 as "memory1" and so on. These names and the ones below are
// part of saved states, so renaming one loses that value from existing sessions.
juce::Identifier memoryAttribute(int slot) { return juce::Identifier("memory" + juce::String(slot)); }

const juce::Identifier kSkala { "skala" };
const juce::Identifier kPresetIndex { "presetIndex" };
const juce::Identifier kCcMapping { "ccMapping" };
// These three are the names AudioProcessorValueTreeState gives its own child nodes. restoreState
// reads and adds such nodes itself, so they have to match.
const juce::Identifier kParamTag { "PARAM" };
const juce::Identifier kId { "id" };
const juce::Identifier kValue { "value" };

} // namespace

SnurkProcessor::SnurkProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "SNURK", snurk::createParameterLayout()),
      loop(rawValues, sharedState)
{
    // rawValues is indexed by host index, so it is filled in catalogue order. The pointers lead to
    // the value tree state's atomics, which can be read from any thread without a lock.
    const auto& catalogue = snurk::parameterCatalogue();
    for (size_t i = 0; i < catalogue.size(); ++i)
        rawValues[i] = apvts.getRawParameterValue(juce::String(catalogue[i].id));
    addListener(&parameterWatch);
    for (auto* parameter : getParameters())
        parameter->addListener(&gestures);
    // Starts at the full rate; the first tick slows it down if nothing needs it.
    startTimer(kTimerMs);
    snurk::factoryPresets();   // built here, at load, not when a menu first opens
    ports.setReady(true);
}

// Takes the listeners off before the members they belong to are destroyed. The timer stops before
// the ports close because its tick is what opens them and could otherwise open one again.
SnurkProcessor::~SnurkProcessor()
{
    removeListener(&parameterWatch);
    for (auto* parameter : getParameters())
        parameter->removeListener(&gestures);
    stopTimer();
    ports.close();
}

const juce::String SnurkProcessor::getName() const { return "SNURK"; }

void SnurkProcessor::prepareToPlay(double sampleRate, int)
{
    // the storage the host's buffer receives at the next block: room for
    // about 4000 events, so emitting never allocates on the audio thread
    spareMidiBuffer.clear();
    // A JUCE MidiBuffer stores a three-byte message in nine bytes: four for the sample position,
    // two for the length and three of data. 36872 bytes therefore hold 4096 such messages.
    spareMidiBuffer.ensureSize(36872);
    loop.prepare(sampleRate);
    // the song-section file: opened once, retried at the next preparation
    if (navLink.open(snurk::appDataFolder()))
        loop.setNavRecord(navLink.record());
}

void SnurkProcessor::releaseResources()
{
    loop.release();
}

void SnurkProcessor::processBlock(juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    // The plug-in produces MIDI only, so its audio output is silence; the buffer still matters for
    // its length in samples.
    audio.clear();
    HostMidiPort port(midi, spareMidiBuffer);
    loop.process(audio.getNumSamples(), readPlayHead(getPlayHead()), port);
}

double SnurkProcessor::getTailLengthSeconds() const { return 0.0; }
bool SnurkProcessor::acceptsMidi() const { return true; }
bool SnurkProcessor::producesMidi() const { return true; }
bool SnurkProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* SnurkProcessor::createEditor()
{
    return new SnurkEditor(*this);
}

// The program list is the factory preset library.
int SnurkProcessor::getNumPrograms() { return snurk::kFactoryPresets; }
int SnurkProcessor::getCurrentProgram()
{
    // -1 means that no preset is current. Hosts expect a valid program number, so they are told 0.
    const int index = currentPresetIndex.load();
    return index < 0 ? 0 : index;
}
void SnurkProcessor::setCurrentProgram(int index)
{
    // The history is emptied before the preset is written, so no earlier edit can be undone on top
    // of the new program.
    gestures.forget();
    OwnWrites own(gestures);
    writeFactoryPreset(index);
}
const juce::String SnurkProcessor::getProgramName(int index)
{
    return juce::String::fromUTF8(snurk::factoryProgramName(index).c_str());
}
void SnurkProcessor::changeProgramName(int, const juce::String&) {}

bool SnurkProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // Accepts no input bus and exactly one output bus, which must be mono or stereo. A disabled
    // output is neither and is refused.
    if (!layouts.inputBuses.isEmpty() || layouts.outputBuses.size() != 1)
        return false;
    const auto main = layouts.getMainOutputChannelSet();
    return main == juce::AudioChannelSet::stereo() || main == juce::AudioChannelSet::mono();
}

double SnurkProcessor::getEditorScale() const
{
    // The scale is a property of the state tree, so it is saved and restored with the parameters
    // without any code of its own in getStateInformation.
    return double(apvts.state.getProperty(kSkala, kDefaultEditorScale));
}

void SnurkProcessor::setEditorScale(double scale)
{
    apvts.state.setProperty(kSkala, scale, nullptr);
}

void SnurkProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    // The extra properties go into this copy, not into the live tree; they are gathered afresh at
    // each save.
    juce::ValueTree state = apvts.copyState();
    state.setProperty(kPresetIndex, currentPresetIndex.load(), nullptr);
    for (int i = 0; i < snurk::kMemorySlots; ++i) {
        snurk::SlotValues values {};
        int length = 0;
        // A slot that another thread is writing may not come back whole. It is then saved with
        // length 0, which storeSlot never accepts as a pattern length, so mixed values do not pass
        // for a stored pattern.
        const bool whole = sharedState.memorySlots[size_t(i)].read(values, length);
        const std::string text = snurk::formatMemorySlot(values.data(), snurk::kSlotValues, whole ? length : 0);
        state.setProperty(memoryAttribute(i), juce::String(text), nullptr);
    }
    state.setProperty(kCcMapping, juce::String(snurk::formatControllerMap(sharedState.ccMap)), nullptr);

    snurk::writeStateBinary(state, destData);
}

void SnurkProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Recorded edits refer to the state being replaced, so they are dropped first, even if the
    // data then turns out to be unusable. restoreState itself leaves the history alone.
    gestures.forget();
    restoreState(data, sizeInBytes);
}

void SnurkProcessor::restoreState(const void* data, int sizeInBytes)
{
    const auto xml = snurk::readStateXml(data, sizeInBytes > 0 ? size_t(sizeInBytes) : 0);
    if (xml == nullptr || !xml->hasTagName(apvts.state.getType()))
        return;

    juce::ValueTree tree = juce::ValueTree::fromXml(*xml);
    if (!tree.isValid())
        return;

    snurk::SharedState::BulkWrite bulk(sharedState);

    const long long preset = tree.hasProperty(kPresetIndex)
                                 ? snurk::leadingInteger(tree.getProperty(kPresetIndex).toString().toStdString())
                                 : -1;
    currentPresetIndex = int(juce::jlimit<long long>(-1, getNumPrograms() - 1, preset));

    for (int i = 0; i < snurk::kMemorySlots; ++i) {
        snurk::SlotValues values {};
        int length = 0;
        snurk::parseMemorySlot(tree.getProperty(memoryAttribute(i)).toString().toStdString(), values.data(),
                               snurk::kSlotValues, length);
        sharedState.memorySlots[size_t(i)].write(values, length);
    }

    snurk::parseControllerMap(tree.getProperty(kCcMapping).toString().toStdString(),
                              snurk::kNumParams, sharedState.ccMap);

    // A parameter named twice (a damaged state) keeps its first entry; the
    // others are dropped, and so is an element of another kind that names a
    // parameter, which the value tree would take for the parameter's entry.
    // Otherwise the state saved next would load back to other values.
    std::unordered_set<juce::String> mentioned;
    for (int i = 0; i < tree.getNumChildren();) {
        const auto child = tree.getChild(i);
        const auto id = child.getProperty(kId).toString();
        const bool dropped = child.hasType(kParamTag) ? !mentioned.insert(id).second
                                                      : child.hasProperty(kId) && apvts.getParameter(id) != nullptr;
        if (dropped)
            tree.removeChild(i, nullptr);
        else
            ++i;
    }

    // a state saved before the deep parameters existed gets their defaults
    const bool hasDeepValues = mentioned.count("sn2_0") != 0;

    // a parameter whose saved value is missing or not a number keeps its
    // value; every other one the state names ends up exactly at its saved value
    std::vector<std::pair<juce::RangedAudioParameter*, float>> saved;
    for (auto child : tree) {
        if (!child.hasType(kParamTag))
            continue;
        auto* p = apvts.getParameter(child.getProperty(kId).toString());
        if (p == nullptr)
            continue;
        const auto text = child.getProperty(kValue).toString().toStdString();
        if (const auto number = child.hasProperty(kValue) ? snurk::savedNumber(text) : std::nullopt) {
            saved.emplace_back(p, float(*number));
            // a number with anything after it is kept as the number it reads as
            if (!snurk::isPlainNumber(text))
                child.setProperty(kValue, *number, nullptr);
        } else
            child.setProperty(kValue, p->convertFrom0to1(p->getValue()), nullptr);
    }

    // (a row such a state does name keeps its value)
    if (!hasDeepValues) {
        for (int row = 0; row < snurk::kDeepRows; ++row) {
            if (!mentioned.insert("sn2_" + juce::String(row)).second)
                continue;
            juce::ValueTree child(kParamTag);
            child.setProperty(kId, "sn2_" + juce::String(row), nullptr);
            child.setProperty(kValue, snurk::deepRow(row).defaultValue, nullptr);
            tree.appendChild(child, nullptr);
            if (auto* p = apvts.getParameter("sn2_" + juce::String(row)))
                saved.emplace_back(p, float(snurk::deepRow(row).defaultValue));
        }
    }

    // parameters the state does not mention keep their current value
    for (auto* parameter : getParameters()) {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (p == nullptr || mentioned.count(p->getParameterID()) != 0)
            continue;
        juce::ValueTree child(kParamTag);
        child.setProperty(kId, p->getParameterID(), nullptr);
        child.setProperty(kValue, p->convertFrom0to1(p->getValue()), nullptr);
        tree.appendChild(child, nullptr);
    }

    apvts.replaceState(tree);

    // The value tree holds values in each parameter's own range and skips a
    // parameter whose value already matches, so a switch the host left at
    // 0.74 would stay there where the state says 1 (and a choice between two
    // of its steps). Set the normalised value itself; the value the engine
    // reads is the same either way.
    for (const auto& [p, value] : saved) {
        const float normalised = p->convertTo0to1(value);
        if (p->getValue() != normalised)
            p->setValueNotifyingHost(normalised);
    }
    // A value the parameter cannot take (outside its range, between a
    // choice's steps) stays in the tree as it was saved when the parameter
    // already held what it became, and would be saved again: the tree gets
    // the value the parameter holds, as the framework writes a changed one.
    for (const auto& [p, value] : saved) {
        auto child = apvts.state.getChildWithProperty(kId, p->getParameterID());
        const float held = p->convertFrom0to1(p->getValue());
        if (child.isValid() && float(child.getProperty(kValue)) != held)
            child.setProperty(kValue, held, nullptr);
    }
    sharedState.resyncRequest.store(1);
}

void SnurkProcessor::timerCallback()
{
    timerTick();
}

// The pending input is handled before the rate is chosen, so the choice reflects what is left to
// do. The timer is restarted only when the interval changes, because starting a running timer
// begins its countdown again.
void SnurkProcessor::timerTick()
{
    applyPendingInput();
    updateClockPorts();
    const int wanted = timerHasWork() ? kTimerMs : kIdleTimerMs;
    if (getTimerInterval() != wanted)
        startTimer(wanted);
}

bool SnurkProcessor::deepRowOn(int row) const
{
    return snurk::truncated(rawValues[size_t(snurk::deepParam(row))]->load()) > 0;
}

// True while input may arrive that should be handled promptly: a parameter waiting to learn,
// recording, the clock ports wanted or open, or at least one mapped controller. Entries of ccMap
// below 0 are unmapped.
bool SnurkProcessor::timerHasWork() const
{
    if (sharedState.learnTarget.load() >= 0 || deepRowOn(snurk::deep::record) || deepRowOn(snurk::deep::clockIn)
        || deepRowOn(snurk::deep::clockOut) || ports.hasInput() || ports.hasOutput())
        return true;
    for (const auto& target : sharedState.ccMap)
        if (target.load(std::memory_order_relaxed) >= 0)
            return true;
    return false;
}

void SnurkProcessor::updateClockPorts()
{
    constexpr int kRetryMs = 2000;
    const int elapsed = std::max(getTimerInterval(), 1);
    // Brings one port in line with its switch. retry counts down in milliseconds by the timer
    // interval: after a failed attempt it is 2000, so at an interval of 20 ms the next attempt
    // comes on the 100th tick. Switching off resets it to 0, so switching on again tries at once.
    // An opened port leaves it at 0 or below, so a port that is lost later is also retried without
    // a wait.
    auto follow = [elapsed](bool wanted, bool open, int& retry, auto openDevice, auto closeDevice) {
        if (!wanted) {
            retry = 0;
            if (open)
                closeDevice();
            return;
        }
        if (open || (retry -= elapsed) > 0)
            return;
        if (!openDevice())
            retry = kRetryMs;
    };
    // Each port has its own countdown, so a missing input does not delay the output.
    follow(deepRowOn(snurk::deep::clockIn), ports.hasInput(), inputRetryMs, [this] { return ports.openDefaultInput(); },
           [this] { ports.closeInput(); });
    follow(deepRowOn(snurk::deep::clockOut), ports.hasOutput(), outputRetryMs, [this] { return ports.openDefaultOutput(); },
           [this] { ports.closeOutput(); });
}

juce::File SnurkProcessor::exportClip()
{
    // The clip takes the tempo last published by the audio thread. If the export fails the caller
    // gets an empty File and has to check for it.
    const juce::File file = snurk::nextClipFile(snurk::temporaryFolder());
    if (!snurk::exportClip(loop.fifo(), file, sharedState.publishedTempo.load()))
        return {};
    return file;
}

void SnurkProcessor::applyPendingInput()
{
    // Runs from the timer on the message thread, where the parameter writes and their gestures may
    // go to the host. Controllers are applied before recorded notes.
    OwnWrites own(gestures);
    snurk::GestureWriter writer(*this);
    snurk::applyPendingControllers(sharedState, writer);
    snurk::applyRecordedNotes(sharedState, writer);
}

// Ignores a slot outside the bank or a length outside 1 to 12. The lock covers only the capture
// and the write, and is released before the host is told, so nothing the host does in response
// runs under it. The host needs telling because slots are not parameters and it would not see the
// change.
void SnurkProcessor::storeSlot(int slot, int length)
{
    if (slot < 0 || slot >= snurk::kMemorySlots || length < 1 || length > 12)
        return;
    snurk::EditHistory::Scope edit(history);
    {
        std::lock_guard<std::recursive_mutex> turn(sharedState.writers);
        sharedState.memorySlots[size_t(slot)].write(snurk::captureSlotValues(rawValues), length);
    }
    updateHostDisplay(ChangeDetails().withNonParameterStateChanged(true));
}

void SnurkProcessor::storeSlot(int slot)
{
    storeSlot(slot, snurk::storeLength(rawValues));
}

void SnurkProcessor::recallSlotToPanel(int slot)
{
    if (slot < 0 || slot >= snurk::kMemorySlots)
        return;
    snurk::SlotValues v {};
    int length = 0;
    // A slot that cannot be read leaves the panel as it is: the return comes before an edit or a
    // bulk write begins.
    if (!sharedState.memorySlots[size_t(slot)].read(v, length))
        return;

    // The order of these three matters, since they end in reverse: first the writer, then the bulk
    // write, and last the edit, which so encloses all the changes.
    snurk::EditHistory::Scope edit(history);
    snurk::SharedState::BulkWrite bulk(sharedState);
    snurk::GestureWriter writer(*this);
    using namespace snurk;
    for (int n = 0; n < kSteps; ++n) {
        const float* s = v.data() + n * kSlotValuesPerStep;
        writer.setWithGesture(stepParam(n, stepA), s[slotValA]);
        writer.setWithGesture(stepParam(n, stepB), s[slotValB]);
        writer.setWithGesture(stepParam(n, stepC), s[slotValC]);
        writer.setWithGesture(stepParam(n, stepSlap), s[slotValSlap]);
        writer.setWithGesture(stepParam(n, stepTid), s[slotValTid]);
        // Slot values are floats, so the switch is made exactly 0 or 1 at a threshold of one half.
        writer.setWithGesture(stepParam(n, stepOn), s[slotValOn] >= 0.5f ? 1.0f : 0.0f);
        writer.setWithGesture(deepParam(deep::chance + n), s[slotValChance]);
        writer.setWithGesture(deepParam(deep::ratchet + n), s[slotValRatchet]);
        writer.setWithGesture(deepParam(deep::everyN + n), s[slotValEveryN]);
        writer.setWithGesture(deepParam(deep::stepChannel + n), s[slotValChannel]);
    }
    // "reset" is a choice whose index 0 is "-" and whose index n reads "n". A pattern of 8 steps
    // sets index 9, the step after its last one; a full 12 needs no reset and gives 0.
    writer.setWithGesture(pReset, length >= 12 ? 0.0f : float(length + 1));
    // These four are set the same way for every slot.
    writer.setWithGesture(pSlapPa, 1.0f);
    writer.setWithGesture(pTidPa, 1.0f);
    writer.setWithGesture(deepParam(deep::memory), 0.0f);
    writer.setWithGesture(deepParam(deep::chain), 0.0f);
}

void SnurkProcessor::panic()
{
    snurk::EditHistory::Scope edit(history);
    snurk::GestureWriter writer(*this);
    snurk::panicFromPanel(sharedState, writer);
}

void SnurkProcessor::randomisePattern(int row)
{
    // nextInt may return any int, including 0 and negative numbers; randomSeed maps them to a
    // usable start.
    randomisePattern(row, snurk::randomSeed(juce::Random::getSystemRandom().nextInt()));
}

void SnurkProcessor::randomisePattern(int row, uint32_t seed)
{
    snurk::EditHistory::Scope edit(history);
    snurk::GestureWriter writer(*this);
    snurk::RandomContext context;
    // The panel is read and the pattern drawn before the bulk write begins, so the count is odd
    // only while values are being written.
    context.range5 = writer.currentValue(snurk::pRange5) > 0.5f;
    context.tidPa = writer.currentValue(snurk::pTidPa) > 0.5f;
    for (int i = 0; i < snurk::kSteps; ++i)
        context.locked[size_t(i)] = snurk::truncated(writer.currentValue(snurk::deepParam(snurk::deep::lock + i))) != 0;

    const auto writes = snurk::randomPattern(seed, row, context);
    snurk::SharedState::BulkWrite bulk(sharedState);
    for (const auto& w : writes)
        writer.setWithGesture(w.index, w.value);
}

void SnurkProcessor::learnParameter(int hostIndex)
{
    snurk::armLearn(sharedState, hostIndex);
    // the controller that arrives next is applied at the timer's full rate
    if (getTimerInterval() != kTimerMs)
        startTimer(kTimerMs);
}

void SnurkProcessor::clearLearnedParameter(int hostIndex)
{
    // The controller map is part of the recorded picture, so the edit scope lets a cleared
    // assignment be brought back.
    snurk::EditHistory::Scope edit(history);
    snurk::clearLearn(sharedState, hostIndex);
}

// Takes everything an edit can change. Parameters are stored as normalised values, which restore
// relies on when it writes them back. Indices beyond the parameter list are stored as 0, and a
// slot that cannot be read whole gets length 0.
void SnurkProcessor::EditRecorder::capture(snurk::InstrumentPicture& picture)
{
    const auto& params = processor.getParameters();
    for (int i = 0; i < snurk::kNumParams; ++i)
        picture.values[size_t(i)] = i < params.size() ? params[i]->getValue() : 0.0f;
    picture.presetIndex = processor.currentPresetIndex.load();
    for (int s = 0; s < snurk::kMemorySlots; ++s) {
        int length = 0;
        if (!processor.sharedState.memorySlots[size_t(s)].read(picture.slots[size_t(s)], length))
            length = 0;
        picture.lengths[size_t(s)] = length;
    }
    for (size_t c = 0; c < picture.ccMap.size(); ++c)
        picture.ccMap[c] = processor.sharedState.ccMap[c].load();
}

bool SnurkProcessor::GestureRecorder::editorsTurn() const
{
    // Callbacks can arrive on any thread and possibly when no message manager exists, so it is
    // only looked up, not created. The quiet count has to be 0 as well.
    const auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    return quiet.load() == 0 && messages != nullptr && messages->isThisTheMessageThread();
}

void SnurkProcessor::GestureRecorder::parameterValueChanged(int index, float)
{
    if (editorsTurn())
        history.wrote(index);
}

void SnurkProcessor::GestureRecorder::parameterGestureChanged(int index, bool starting)
{
    // only the editor's gestures open and close edits: the processor's own
    // writers and other threads may begin and end gestures of the same
    // parameter meanwhile
    if (!juce::isPositiveAndBelow(index, snurk::kNumParams) || !editorsTurn())
        return;
    // The exchange pairs the calls: if a gesture starts twice and ends twice, the history gets one
    // begin at the first start and one end at the first end. An end without a recorded start does
    // nothing.
    auto& isOpen = open[size_t(index)];
    if (starting) {
        if (!isOpen.exchange(true))
            history.begin(snurk::EditHistory::Reach::parameters);
    } else if (isOpen.exchange(false)) {
        history.end();
    }
}

void SnurkProcessor::GestureRecorder::forget()
{
    // The flags are cleared along with the history, so a gesture that was open and ends later does
    // not close an edit that no longer exists.
    for (auto& isOpen : open)
        isOpen.store(false);
    history.clear();
}

void SnurkProcessor::endOpenGestures()
{
    // Ending a gesture calls back into parameterGestureChanged, which clears the flag and closes
    // the edit. That happens only on the message thread with the quiet count at 0.
    const auto& params = getParameters();
    for (int i = 0; i < snurk::kNumParams && i < params.size(); ++i)
        if (gestures.open[size_t(i)].load())
            params[i]->endChangeGesture();
}

// One function for both directions: before picks the values from before the edit, otherwise those
// from after it. The inner block ends the bulk write before the host is notified, so the host is
// not called while the lock is held and the count is odd.
void SnurkProcessor::EditRecorder::restore(const snurk::EditStep& step, bool before)
{
    OwnWrites own(processor.gestures);
    auto& shared = processor.sharedState;
    {
        snurk::SharedState::BulkWrite bulk(shared);
        snurk::GestureWriter writer(processor);
        for (const auto& v : step.values)
            writer.setNormalisedWithGesture(v.index, before ? v.before : v.after);
        for (const auto& slot : step.slots)
            shared.memorySlots[size_t(slot.slot)].write(before ? slot.before : slot.after,
                                                        before ? slot.lengthBefore : slot.lengthAfter);
        if (step.presetChanged)
            processor.currentPresetIndex = before ? step.presetBefore : step.presetAfter;
        // only the controllers the edit changed: one learned since stays
        for (const auto& c : step.controllers)
            shared.ccMap[size_t(c.cc)].store(before ? c.before : c.after);
    }
    // Slots and controllers are not parameters, so the host learns of them only through this flag.
    // An edit of parameters alone skips the call, as their own notifications already reach the
    // host.
    const bool stateChanged = !step.slots.empty() || !step.controllers.empty();
    if (step.presetChanged || stateChanged)
        processor.updateHostDisplay(
            ChangeDetails().withProgramChanged(step.presetChanged).withNonParameterStateChanged(stateChanged));
}
