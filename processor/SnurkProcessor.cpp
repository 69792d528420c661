#include "processor/SnurkProcessor.h"

#include "engine/DeepTable.h"
#include "processor/MidiInput.h"
#include "processor/ParameterCatalogue.h"
#include "processor/ParameterLayout.h"
#include "processor/StateText.h"

namespace {

// The host's MIDI buffer of one block, seen from the block loop.
class HostMidiPort final : public snurk::MidiPort {
public:
    HostMidiPort(juce::MidiBuffer& hostBuffer, juce::MidiBuffer& spareBuffer)
        : buffer(hostBuffer), spare(spareBuffer) {}

    void clear() override { buffer.clear(); }

    void add(uint8_t status, uint8_t data1, uint8_t data2, int sample) override
    {
        const uint8_t bytes[3] = { status, data1, data2 };
        buffer.addEvent(bytes, 3, sample);
    }

    void readIncoming(IncomingFn fn, void* context) override
    {
        for (const auto meta : buffer)
            fn(context, meta.data, meta.numBytes, meta.samplePosition);
    }

    void swapWithSpare() override { buffer.swapWith(spare); }

private:
    juce::MidiBuffer& buffer;
    juce::MidiBuffer& spare;
};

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

// Parameter writes from the message thread, each a host-notifying change.
class GestureWriter final : public snurk::ParameterWriter {
public:
    explicit GestureWriter(juce::AudioProcessor& p) : params(p.getParameters()) {}

    int numParameters() const override { return params.size(); }

    void setWithGesture(int index, float value) override
    {
        if (auto* p = ranged(index))
            setNormalisedWithGesture(index, p->convertTo0to1(value));
    }

    void setNormalisedWithGesture(int index, float normalised) override
    {
        auto* p = ranged(index);
        if (p == nullptr)
            return;
        p->beginChangeGesture();
        p->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, normalised));
        p->endChangeGesture();
    }

    float currentValue(int index) const override
    {
        auto* p = ranged(index);
        return p == nullptr ? 0.0f : p->convertFrom0to1(p->getValue());
    }

private:
    juce::RangedAudioParameter* ranged(int index) const
    {
        return juce::isPositiveAndBelow(index, params.size()) ? dynamic_cast<juce::RangedAudioParameter*>(params[index])
                                                              : nullptr;
    }

    const juce::Array<juce::AudioProcessorParameter*>& params;
};

const juce::Identifier kSkala { "skala" };
const juce::Identifier kPresetIndex { "presetIndex" };
const juce::Identifier kCcMapping { "ccMapping" };
const juce::Identifier kParamTag { "PARAM" };
const juce::Identifier kId { "id" };
const juce::Identifier kValue { "value" };
constexpr int kMemorySlots = 8;

} // namespace

SnurkProcessor::SnurkProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "SNURK", snurk::createParameterLayout()),
      loop(rawValues, sharedState)
{
    const auto& catalogue = snurk::parameterCatalogue();
    for (size_t i = 0; i < catalogue.size(); ++i)
        rawValues[i] = apvts.getRawParameterValue(juce::String(catalogue[i].id));
    startTimer(20);
}

SnurkProcessor::~SnurkProcessor()
{
    stopTimer();
}

const juce::String SnurkProcessor::getName() const { return "SNURK"; }

void SnurkProcessor::prepareToPlay(double sampleRate, int)
{
    // the storage the host's buffer receives at the next block: room for
    // about 4000 events, so emitting never allocates on the audio thread
    spareMidiBuffer.clear();
    spareMidiBuffer.ensureSize(36872);
    loop.prepare(sampleRate);
}

void SnurkProcessor::releaseResources()
{
    loop.release();
}

void SnurkProcessor::processBlock(juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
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
    // the hardware-style panel takes this place when the editor lands
    return new juce::GenericAudioProcessorEditor(*this);
}

// The program list is the factory preset library; until it exists the
// instrument offers its one initial program.
int SnurkProcessor::getNumPrograms() { return 1; }
int SnurkProcessor::getCurrentProgram() { return currentPresetIndex < 0 ? 0 : currentPresetIndex; }
void SnurkProcessor::setCurrentProgram(int) {}
const juce::String SnurkProcessor::getProgramName(int index) { return index == 0 ? "SNURK" : ""; }
void SnurkProcessor::changeProgramName(int, const juce::String&) {}

bool SnurkProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    if (!layouts.inputBuses.isEmpty() || layouts.outputBuses.size() != 1)
        return false;
    const auto main = layouts.getMainOutputChannelSet();
    return main == juce::AudioChannelSet::stereo() || main == juce::AudioChannelSet::mono();
}

double SnurkProcessor::getEditorScale() const
{
    return double(apvts.state.getProperty(kSkala, 0.85));
}

void SnurkProcessor::setEditorScale(double scale)
{
    apvts.state.setProperty(kSkala, scale, nullptr);
}

void SnurkProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::ValueTree state = apvts.copyState();
    state.setProperty(kPresetIndex, currentPresetIndex, nullptr);
    for (int i = 0; i < kMemorySlots; ++i)
        state.setProperty(juce::Identifier("memory" + juce::String(i)), "0", nullptr);
    state.setProperty(kCcMapping, juce::String(snurk::formatControllerMap(sharedState.ccMap)), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void SnurkProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName(apvts.state.getType()))
        return;

    juce::ValueTree tree = juce::ValueTree::fromXml(*xml);
    if (!tree.isValid())
        return;

    snurk::SharedState::BulkWrite bulk(sharedState);

    const int preset = tree.hasProperty(kPresetIndex) ? int(tree.getProperty(kPresetIndex)) : -1;
    currentPresetIndex = juce::jlimit(-1, getNumPrograms() - 1, preset);

    snurk::parseControllerMap(tree.getProperty(kCcMapping).toString().toStdString(),
                              snurk::kNumParams, sharedState.ccMap);

    if (!tree.getChildWithProperty(kId, "sn2_0").isValid()) {
        for (int row = 0; row < snurk::kDeepRows; ++row) {
            juce::ValueTree child(kParamTag);
            child.setProperty(kId, "sn2_" + juce::String(row), nullptr);
            child.setProperty(kValue, snurk::deepRow(row).defaultValue, nullptr);
            tree.appendChild(child, nullptr);
        }
    }

    apvts.replaceState(tree);
    sharedState.resyncRequest.store(1);
}

void SnurkProcessor::timerCallback()
{
    applyPendingInput();
}

void SnurkProcessor::applyPendingInput()
{
    GestureWriter writer(*this);
    snurk::applyPendingControllers(sharedState, writer);
    snurk::applyRecordedNotes(sharedState, writer);
}

void SnurkProcessor::panic()
{
    GestureWriter writer(*this);
    snurk::panicFromPanel(sharedState, writer);
}

void SnurkProcessor::learnParameter(int hostIndex)
{
    snurk::armLearn(sharedState, hostIndex);
}

void SnurkProcessor::clearLearnedParameter(int hostIndex)
{
    snurk::clearLearn(sharedState, hostIndex);
}
