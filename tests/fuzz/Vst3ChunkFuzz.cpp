// The plug-in state as a VST3 host hands it back: the component's chunk (the
// instrument's own state with the wrapper's private data after it), given to
// the built bundle's component through its setState. Whatever the bytes, the
// component saves a chunk that loads back the same, and the instrument's part
// of it holds every parameter in its range.

#include "FuzzSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <cstring>

#ifndef SNURK_VST3_BUNDLE
#error "SNURK_VST3_BUNDLE must name the built bundle"
#endif

namespace {

using namespace Steinberg;

// A host's stream over a byte buffer: reads from a chunk, or collects one.
class ChunkStream final : public IBStream {
public:
    ChunkStream() = default;
    ChunkStream(const uint8_t* data, size_t size) : bytes(data, data + size) {}

    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual(iid, IBStream::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
            *object = static_cast<IBStream*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }   // lives on the caller's stack
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto n = int32(std::clamp<int64>(int64(bytes.size()) - position, 0, std::max(numBytes, 0)));
        if (n > 0)
            std::memcpy(buffer, bytes.data() + position, size_t(n));
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultOk;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;
        if (size_t(position) + size_t(numBytes) > bytes.size())
            bytes.resize(size_t(position) + size_t(numBytes));
        std::memcpy(bytes.data() + position, buffer, size_t(numBytes));
        position += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
    {
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : int64(bytes.size());
        if (base + pos < 0)
            return kInvalidArgument;
        position = base + pos;
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }
    tresult PLUGIN_API tell(int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;
        *pos = position;
        return kResultOk;
    }

    std::vector<uint8_t> bytes;

private:
    int64 position = 0;
};

struct Component : juce::ExtensionsVisitor {
    void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
    Vst::IComponent* component = nullptr;
};

// the bundle loaded once, through the framework's VST3 hosting
Vst::IComponent& bundleComponent()
{
    static std::unique_ptr<juce::AudioPluginInstance> instance = [] {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, SNURK_VST3_BUNDLE);
        SNURK_FUZZ_CHECK(found.size() == 1, "no plug-in in " SNURK_VST3_BUNDLE);
        juce::String error;
        auto loaded = format.createInstanceFromDescription(*found[0], 48000.0, 512, error);
        SNURK_FUZZ_CHECK(loaded != nullptr, "the bundle does not load: " + error.toStdString());
        return loaded;
    }();
    static Vst::IComponent* component = [] {
        Component visitor;
        instance->getExtensions(visitor);
        SNURK_FUZZ_CHECK(visitor.component != nullptr, "the instance has no VST3 component");
        return visitor.component;
    }();
    return *component;
}

std::vector<uint8_t> chunk(Vst::IComponent& component)
{
    ChunkStream out;
    SNURK_FUZZ_CHECK(component.getState(&out) == kResultOk, "the component does not save its state");
    return out.bytes;
}

void load(Vst::IComponent& component, const std::vector<uint8_t>& bytes)
{
    ChunkStream in(bytes.data(), bytes.size());
    component.setState(&in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    snurk::fuzz::startOnce();
    auto& component = bundleComponent();
    static const std::vector<uint8_t> defaults = chunk(component);
    static bool atDefault = true;
    auto& local = snurk::fuzz::instrument();

    snurk::fuzz::InputClock clock;
    if (!atDefault)
        load(component, defaults);
    {
        ChunkStream in(data, size);
        component.setState(&in);   // a refused chunk is the host's business: it only has to change nothing
    }
    const auto saved = chunk(component);
    atDefault = saved == defaults;
    if (atDefault)
        return 0;

    load(component, saved);
    const auto again = chunk(component);
    SNURK_FUZZ_CHECK(again == saved, "a chunk the component saved loads back to another, "
                                         + snurk::fuzz::firstDifference(saved, again));

    // what the instrument itself holds: its part of the chunk (which names
    // every parameter), read by the instrument here
    local.setStateInformation(saved.data(), int(saved.size()));
    snurk::fuzz::checkParameters(local);
    return 0;
}
