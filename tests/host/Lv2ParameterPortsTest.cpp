// The built SNURK-DEMO.lv2 through the LV2 C API, as Ardour uses it: the
// description a host reads (every parameter a control input port with its
// range and default), the values the host writes into the ports, a restored
// state or program against the host's older copy of them, and the editor's
// host hearing of the plug-in's own changes as control port writes inside
// touches. The plug-in's values are read from the state it stores, through a
// processor of the test's own.

#include "processor/SnurkProcessor.h"
#include "wrappers/Lv2ClientPatch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cstring>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if !defined(SNURK_LV2_BUNDLE) || !defined(SNURK_LV2_URI)
#error "SNURK_LV2_BUNDLE and SNURK_LV2_URI must name the built LV2 plug-in"
#endif

namespace {

// Gives each URI a number and returns the same number whenever that URI comes back, as LV2
// requires of a host. Entries are not removed, so an id holds for the life of the map. The feature
// carries a pointer to this object, so the map has to stay where it is for as long as a plug-in or
// its editor uses it.
class UridMap {
public:
    LV2_URID map(const char* uri)
    {
        // The size is read before the insertion, so the first URI gets 1 and the second 2; 0 is
        // left out because LV2 keeps it for a failed mapping. For a known URI emplace changes
        // nothing and hands back the stored entry.
        const auto [it, added] = ids.emplace(uri, LV2_URID(ids.size() + 1));
        return it->second;
    }

    LV2_URID_Map feature { this, [](LV2_URID_Map_Handle self, const char* uri) { return static_cast<UridMap*>(self)->map(uri); } };

private:
    std::map<std::string, LV2_URID> ids;
};

// Owns one lilv node and frees it at the end of its scope. Copying is barred because two owners
// would free the same node twice.
struct Node {
    explicit Node(LilvNode* n) : node(n) {}
    ~Node() { lilv_node_free(node); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    LilvNode* node;
};

// The bundle in a lilv world of its own.
class Bundle {
public:
    Bundle() : world(lilv_world_new())
    {
        // The bundle is named by the URI of its directory, and LV2 wants the closing slash there.
        Node bundle(lilv_new_file_uri(world, nullptr, (std::string(SNURK_LV2_BUNDLE) + "/").c_str()));
        lilv_world_load_bundle(world, bundle.node);
        Node uri(lilv_new_uri(world, SNURK_LV2_URI));
        // The plug-in belongs to the world and is not freed on its own. It is null when the bundle
        // does not declare the URI, which SetUp turns into a failure.
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri.node);
    }
    ~Bundle()
    {
        // The nodes belong to the world and have to go first; left to the member's own destructor
        // they would be freed after it.
        nodes.clear();
        lilv_world_free(world);
    }

    // The node stays alive until the bundle is destroyed, so callers can pass the result straight
    // to lilv and must not free it. Each call adds a node, even for a URI asked for before.
    LilvNode* uri(const char* text) { return nodes.emplace_back(std::make_unique<Node>(lilv_new_uri(world, text)))->node; }

    // Null when the plug-in has no port of that symbol.
    const LilvPort* port(const std::string& symbol)
    {
        Node s(lilv_new_string(world, symbol.c_str()));
        return lilv_plugin_get_port_by_symbol(plugin, s.node);
    }

    bool portIs(const LilvPort* port, const char* property) { return lilv_port_has_property(plugin, port, uri(property)); }

    LilvWorld* world;
    const LilvPlugin* plugin = nullptr;

private:
    std::vector<std::unique_ptr<Node>> nodes;
};

juce::RangedAudioParameter& ranged(juce::AudioProcessor& p, int index)
{
    return *dynamic_cast<juce::RangedAudioParameter*>(p.getParameters()[index]);
}

// getValue is normalised to 0..1, while the control ports carry values in the parameter's own
// range; this converts to the latter so the two can be compared.
float plainValue(juce::AudioProcessor& p, int index)
{
    auto& param = ranged(p, index);
    return param.convertFrom0to1(param.getValue());
}

// A running instance of the plug-in with every port connected, as a host
// runs it: control ports at their defaults, blocks of 512 samples.
class Instance {
public:
    static constexpr uint32_t kBlock = 512;

    // Order matters here: the control values get their final size before any port points into
    // them, the features are filled before the plug-in is instantiated, and the ports are
    // connected before it is activated. If instantiation fails, instance stays null and the tests
    // assert on it before going further.
    explicit Instance(Bundle& b) : bundle(b)
    {
        const uint32_t ports = lilv_plugin_get_num_ports(b.plugin);
        controls.resize(ports);
        std::vector<float> minimum(ports), maximum(ports);
        lilv_plugin_get_port_ranges_float(b.plugin, minimum.data(), maximum.data(), controls.data());
        // lilv reports NaN for a port without a default, such as an audio port.
        for (auto& v : controls)
            v = std::isnan(v) ? 0.0f : v;

        features = { { LV2_URID__map, &urids.feature }, { LV2_OPTIONS__options, options }, { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
        const LV2_Feature* list[] = { &features[0], &features[1], &features[2], nullptr };
        instance = lilv_plugin_instantiate(b.plugin, 48000.0, list);
        if (instance == nullptr)
            return;

        // An audio port gets a buffer of its own, an atom port the shared event buffer for its
        // direction, and any other port the slot in controls with its own port index. That
        // indexing is what lets control() go from a symbol to its value.
        for (uint32_t i = 0; i < ports; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(b.plugin, i);
            if (lilv_port_is_a(b.plugin, port, b.uri(LV2_CORE__AudioPort)))
                lilv_instance_connect_port(instance, i, audio.emplace_back(std::make_unique<float[]>(kBlock)).get());
            else if (lilv_port_is_a(b.plugin, port, b.uri(LV2_ATOM__AtomPort)))
                lilv_instance_connect_port(instance, i, lilv_port_is_a(b.plugin, port, b.uri(LV2_CORE__InputPort)) ? events.data() : notify.data());
            else
                lilv_instance_connect_port(instance, i, &controls[i]);
        }
        lilv_instance_activate(instance);
        state = static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    }

    // The plug-in is freed in the body, while the buffers, options and URID map it was given are
    // still alive; the members are destroyed only afterwards.
    ~Instance()
    {
        if (instance != nullptr) {
            lilv_instance_deactivate(instance);
            lilv_instance_free(instance);
        }
    }

    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // The reference is to the very float the port is connected to, so assigning to it is how the
    // host writes a port, and the plug-in can pick the value up at its next run. An unknown symbol
    // fails the test but still returns a spare float, so the caller can carry on.
    float& control(const std::string& symbol)
    {
        const LilvPort* port = bundle.port(symbol);
        if (port != nullptr)
            return controls[lilv_port_get_index(bundle.plugin, port)];
        ADD_FAILURE() << "no control port " << symbol;
        return missing;
    }

    void run()
    {
        // The size covers just the sequence's body header, which makes it a valid sequence with no
        // events in it.
        auto* in = reinterpret_cast<LV2_Atom_Sequence*>(events.data());
        *in = { { sizeof(LV2_Atom_Sequence_Body), urids.map(LV2_ATOM__Sequence) }, { 0, 0 } };
        auto* out = reinterpret_cast<LV2_Atom_Sequence*>(notify.data());
        // An output atom port has to announce its room before each run, because the plug-in writes
        // its own header over it. Here that is 8192 * 8 - 8 = 65528 bytes, the buffer less the
        // atom header.
        out->atom = { uint32_t(notify.size() * sizeof(uint64_t) - sizeof(LV2_Atom)), urids.map(LV2_ATOM__Chunk) };
        lilv_instance_run(instance, kBlock);
    }

    // The plug-in's parameter values, from the state it stores, read by a
    // processor of the test's own.
    std::unique_ptr<SnurkProcessor> values()
    {
        std::string text;
        // Stands in for the host's store function. The key is not looked at, so text ends up with
        // the last value stored. An LV2 string's size counts its closing zero, which is dropped
        // here; the test for 0 keeps size - 1 from wrapping round.
        const auto keep = [](LV2_State_Handle handle, uint32_t, const void* value, size_t size, uint32_t, uint32_t) {
            *static_cast<std::string*>(handle) = std::string(static_cast<const char*>(value), size > 0 ? size - 1 : 0);
            return LV2_STATE_SUCCESS;
        };
        state->save(lilv_instance_get_handle(instance), keep, &text, LV2_STATE_IS_POD, nullptr);
        juce::MemoryBlock block;
        // This is JUCE's own base64 form, which begins with the byte count, so it has to be read
        // by the same class that writes it in restore().
        block.fromBase64Encoding(text);
        auto p = std::make_unique<SnurkProcessor>();
        p->setStateInformation(block.getData(), int(block.getSize()));
        return p;
    }

    // Restores a state (a processor's, as the plug-in stores it) or a program,
    // as a host loading a project or a preset.
    void restore(SnurkProcessor& from)
    {
        juce::MemoryBlock block;
        from.getStateInformation(block);
        restoreProperty(SNURK_LV2_URI ":StateString", block.toBase64Encoding().toStdString(), LV2_ATOM__String);
    }

    void restoreProgram(int32_t program)
    {
        // An integer property travels as its four raw bytes, with no closing zero.
        restoreProperty(SNURK_LV2_URI ":Program", std::string(reinterpret_cast<const char*>(&program), sizeof(program)), LV2_ATOM__Int);
    }

    // Has to be declared before options, whose initialisers already map URIs through it.
    UridMap urids;
    LilvInstance* instance = nullptr;

private:
    struct Property {
        LV2_URID key, type;
        std::string value;
    };

    // Offers the plug-in a state that holds a single property. The property lives on this stack
    // frame, and the plug-in gets a pointer into it, which is good only until restore returns.
    void restoreProperty(const std::string& key, std::string value, const char* type)
    {
        // The counterpart of what values() strips: the closing zero is part of a string property's
        // size.
        if (std::string(type) == LV2_ATOM__String)
            value.push_back('\0');
        Property property { urids.map(key.c_str()), urids.map(type), value };
        const auto give = [](LV2_State_Handle handle, uint32_t k, size_t* size, uint32_t* t, uint32_t* flags) -> const void* {
            auto* p = static_cast<Property*>(handle);
            // Null tells the plug-in that the state has no such key, so a restored program comes
            // without a state string and a restored state without a program.
            if (k != p->key)
                return nullptr;
            *size = p->value.size();
            *t = p->type;
            *flags = LV2_STATE_IS_POD;
            return p->value.data();
        };
        state->restore(lilv_instance_get_handle(instance), give, &property, 0, nullptr);
    }

    // Not owned: the bundle has to outlive the instance, as the fixture's member does for
    // instances local to a test.
    Bundle& bundle;
    int32_t blockLength = int32_t(kBlock);
    // The zeroed second entry ends the list.
    LV2_Options_Option options[2] = {
        { LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), urids.map(LV2_ATOM__Int), &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    std::vector<LV2_Feature> features;
    std::vector<float> controls;
    float missing = 0.0f;
    std::vector<std::unique_ptr<float[]>> audio;
    // Made of 64-bit words because LV2 atoms have to start on an 8-byte boundary.
    std::vector<uint64_t> events = std::vector<uint64_t>(64), notify = std::vector<uint64_t>(8192);
    const LV2_State_Interface* state = nullptr;
};

// Each test gets a bundle in a fresh lilv world. The fatal assertion in SetUp keeps a test's body
// from running with a null plug-in.
class Lv2ParameterPorts : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(bundle.plugin, nullptr) << SNURK_LV2_BUNDLE; }

    // The parameters' ports follow straight after "enabled", in the processor's order. Were
    // "enabled" port 4, parameter 0 would be port 5 and parameter 96 port 101.
    static int firstParameterPort(Bundle& b) { return int(lilv_port_get_index(b.plugin, b.port("enabled"))) + 1; }

    Bundle bundle;
};

} // namespace

TEST(Lv2PortSymbols, AreUniqueIdentifiersBesideTheFixedPorts)
{
    const std::vector<std::string> reserved { "in", "out", "enabled" };
    const struct {
        std::vector<std::string> ids, symbols;
    } cases[] = {
        { { "a1", "sn2_180", "destAB" }, { "a1", "sn2_180", "destAB" } },
        { { "2x", "", "a b", "a-b" }, { "_2x", "_", "a_b", "a_b_2" } },
        { { "in", "in_2", "enabled" }, { "in_2", "in_2_2", "enabled_2" } },
    };
    // An LV2 symbol has letters, digits and underscores and does not begin with a digit. "a b"
    // becomes "a_b"; "a-b" would become the same and so gets "_2". In the last case "in" is
    // reserved and takes "in_2", which pushes the real "in_2" on to "in_2_2".
    for (const auto& c : cases)
        EXPECT_EQ(snurk::lv2::portSymbols(c.ids, reserved), c.symbols) << c.ids.front();
}

TEST(Lv2ThreadFlag, HoldsOnlyOnTheThreadThatSetIt)
{
    snurk::lv2::ThreadFlag flag;
    EXPECT_FALSE(flag);
    {
        const snurk::lv2::ThreadFlag::Scope scope(flag);
        // Starts out true, so the check below passes only if the other thread really read the flag
        // as unset. The join makes its result visible here before it is read.
        bool elsewhere = true;
        std::thread([&] { elsewhere = bool(flag); }).join();
        EXPECT_TRUE(flag);
        EXPECT_FALSE(elsewhere);
    }
    EXPECT_FALSE(flag);
}

TEST_F(Lv2ParameterPorts, EveryParameterIsAControlPortWithItsRangeAndDefault)
{
    // the plug-in's own properties, which Ardour would show at 0 and never update
    for (const char* list : { LV2_PATCH__writable, LV2_PATCH__readable }) {
        LilvNodes* found = lilv_world_find_nodes(bundle.world, lilv_plugin_get_uri(bundle.plugin), bundle.uri(list), nullptr);
        EXPECT_EQ(lilv_nodes_size(found), 0u) << list;
        lilv_nodes_free(found);
    }

    SnurkProcessor reference;   // the same catalogue, with its defaults
    const auto& params = reference.getParameters();
    ASSERT_EQ(params.size(), 320);
    // The parameters are also the last ports: nothing follows them.
    EXPECT_EQ(lilv_plugin_get_num_ports(bundle.plugin), uint32_t(firstParameterPort(bundle) + params.size()));
    for (int i = 0; i < params.size(); ++i) {
        auto& param = ranged(reference, i);
        const auto id = param.getParameterID().toStdString();
        const LilvPort* port = bundle.port(id);
        ASSERT_NE(port, nullptr) << id;
        // The editor test turns port numbers back into parameter indexes by subtracting the first
        // port, which holds only while this order does.
        EXPECT_EQ(int(lilv_port_get_index(bundle.plugin, port)), firstParameterPort(bundle) + i) << id;
        EXPECT_TRUE(lilv_port_is_a(bundle.plugin, port, bundle.uri(LV2_CORE__InputPort))) << id;
        EXPECT_TRUE(lilv_port_is_a(bundle.plugin, port, bundle.uri(LV2_CORE__ControlPort))) << id;
        LilvNode* name = lilv_port_get_name(bundle.plugin, port);
        EXPECT_EQ(std::string(lilv_node_as_string(name)), param.getName(100).toStdString()) << id;
        lilv_node_free(name);

        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        lilv_port_get_range(bundle.plugin, port, &def, &min, &max);
        const auto& range = param.getNormalisableRange();
        // Compared exactly, so the number written in the bundle has to read back as the very same
        // float.
        EXPECT_EQ(lilv_node_as_float(def), param.convertFrom0to1(param.getDefaultValue())) << id;
        EXPECT_EQ(lilv_node_as_float(min), range.start) << id;
        EXPECT_EQ(lilv_node_as_float(max), range.end) << id;
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);

        const bool choice = dynamic_cast<juce::AudioParameterChoice*>(&param) != nullptr;
        EXPECT_EQ(bundle.portIs(port, LV2_CORE__toggled), param.isBoolean()) << id;
        // A switch is marked as toggled and not as an integer as well. A choice whose interval is
        // 1 has to carry both the integer and the enumeration property.
        EXPECT_EQ(bundle.portIs(port, LV2_CORE__integer), !param.isBoolean() && range.interval == 1.0f) << id;
        EXPECT_EQ(bundle.portIs(port, LV2_CORE__enumeration), choice) << id;

        // a choice's items at their own values
        LilvScalePoints* points = lilv_port_get_scale_points(bundle.plugin, port);
        std::map<float, std::string> items;
        LILV_FOREACH (scale_points, it, points) {
            const LilvScalePoint* point = lilv_scale_points_get(points, it);
            items[lilv_node_as_float(lilv_scale_point_get_value(point))] = lilv_node_as_string(lilv_scale_point_get_label(point));
        }
        lilv_scale_points_free(points);
        std::map<float, std::string> expected;
        // The condition starts with choice, so for other parameters the expected map stays empty
        // and the port must have no scale points. With four items, item 1 is asked for at 1 / 3
        // and expected under the value 1.
        for (int k = 0; choice && k < param.getNumSteps(); ++k)
            expected[float(k)] = param.getText(float(k) / float(param.getNumSteps() - 1), 100).toStdString();
        EXPECT_EQ(items, expected) << id;
    }

    // what Ardour shows for a fresh instance
    const struct {
        const char* symbol;
        float value;
    } defaults[] = { { "a1", 0.5f }, { "c1", 0.7f }, { "on1", 1.0f }, { "mode", 1.0f }, { "grund", 48.0f }, { "ccB", 74.0f } };
    // Never run: what is compared are the defaults lilv read from the bundle into the control
    // slots.
    Instance fresh(bundle);
    for (const auto& d : defaults)
        EXPECT_EQ(fresh.control(d.symbol), d.value) << d.symbol;
}

TEST_F(Lv2ParameterPorts, TakesTheHostsValuesButNotItsCopyOverARestoredState)
{
    Instance lv2(bundle);
    ASSERT_NE(lv2.instance, nullptr);
    // Positions in the processor's parameter list, not port numbers.
    const int a1 = 0, mode = 96;

    // the host sets two ports
    lv2.control("a1") = 0.9f;
    lv2.control("mode") = 4.0f;
    lv2.run();
    auto values = lv2.values();
    EXPECT_EQ(plainValue(*values, a1), 0.9f);
    EXPECT_EQ(plainValue(*values, mode), 4.0f);

    // a project loads: the host's copy of the values (here an older one)
    // reaches the ports before the state is restored, after it (as lilv sets
    // a state's ports), or only at the next run (Ardour copies its values into
    // the ports there); the restored state wins each time
    SnurkProcessor saved;
    // Only a1 is moved from its default, so restoring this state should also bring mode back to
    // its default of 1.
    ranged(saved, a1).setValueNotifyingHost(0.2f);
    for (const char* when : { "before the restore", "after it", "at the next run" }) {
        SCOPED_TRACE(when);
        lv2.control("mode") = 4.0f;
        lv2.run();
        // Either number differs from the 0.9 in the port, so to the plug-in it looks like a change
        // made by the host, which is just what must not beat the restored 0.2.
        const float stale = std::strcmp(when, "before the restore") == 0 ? 0.4f : 0.45f;
        if (std::strcmp(when, "before the restore") == 0)
            lv2.control("a1") = stale;
        lv2.restore(saved);
        if (std::strcmp(when, "before the restore") != 0)
            lv2.control("a1") = stale;
        lv2.run();
        values = lv2.values();
        EXPECT_EQ(plainValue(*values, a1), 0.2f);
        // The mode port still holds 4 and is not rewritten, so a leftover port value must not
        // override the restored one either.
        EXPECT_EQ(plainValue(*values, mode), 1.0f);
        // Differs from the stale value in the port, so it is a real change, and it puts the port
        // back to 0.9 for the next round.
        lv2.control("a1") = 0.9f;   // what the host changes afterwards is taken
        lv2.run();
        EXPECT_EQ(plainValue(*lv2.values(), a1), 0.9f);
    }

    // a program the host chooses wins as well; a value the host changes after
    // it is taken
    lv2.restoreProgram(5);
    lv2.run();
    SnurkProcessor program;
    // A processor set to the same program supplies the expected values, so none are spelled out
    // here.
    program.setCurrentProgram(5);
    values = lv2.values();
    EXPECT_EQ(plainValue(*values, a1), plainValue(program, a1));
    lv2.control("a1") = 0.6f;
    lv2.run();
    values = lv2.values();
    EXPECT_EQ(plainValue(*values, a1), 0.6f);
    // Taking the new a1 must not drag in the other ports: mode's port still holds the old 4, yet
    // its value has to remain the program's.
    EXPECT_EQ(plainValue(*values, mode), plainValue(program, mode));
}

// (Xlib last: its macros would meet the names above)
#include <X11/Xlib.h>

namespace {

// A host window on the display for the plug-in's editor to sit in.
struct HostWindow {
    HostWindow()
    {
        if (display == nullptr)
            return;
        // the window manager's atoms, which JUCE's windows use only where they
        // exist: a bare virtual display has none
        for (const char* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE",
                                  "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE",
                                  "_NET_WM_WINDOW_TYPE_NORMAL", "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS" })
            XInternAtom(display, atom, False);
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1100, 700, 0, 0, 0);
        XMapWindow(display, window);
        // Waits until the X server has created the window, because its id is about to be used as a
        // parent by the plug-in's editor.
        XSync(display, False);
    }
    ~HostWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Null when no display can be reached; the constructor and destructor then do nothing, and the
    // test skips itself.
    Display* display = XOpenDisplay(nullptr);
    Window window = 0;
};

// The host of the plug-in's editor: what the UI writes and touches.
struct UiHost {
    // Touches and writes go into one list, so their order is kept and the test can tell whether a
    // write fell inside a touch.
    struct Event {
        enum Kind { grab, write, release } kind;
        uint32_t port;
        float value;
    };
    std::vector<Event> events;

    static void written(LV2UI_Controller self, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        // Protocol 0 is LV2's plain float for a control port; anything else the editor sends, such
        // as atoms, is left out of the list.
        if (protocol == 0 && size == sizeof(float))
            static_cast<UiHost*>(self)->events.push_back({ Event::write, port, *static_cast<const float*>(buffer) });
    }

    static void touched(LV2UI_Feature_Handle self, uint32_t port, bool grabbed)
    {
        static_cast<UiHost*>(self)->events.push_back({ grabbed ? Event::grab : Event::release, port, 0.0f });
    }
};

} // namespace

TEST_F(Lv2ParameterPorts, ItsEditorWritesThePluginsOwnChangesToTheHostInsideTouches)
{
    HostWindow window;
    if (window.display == nullptr)
        GTEST_SKIP() << "the plug-in's editor needs a display";

    Instance lv2(bundle);
    ASSERT_NE(lv2.instance, nullptr);
    lv2.run();

    // RTLD_NOLOAD gives a handle only if the library is already in the process, as it is once the
    // instance exists. The editor is thus taken from the same loaded library as the instance it is
    // about to reach into.
    void* library = dlopen((std::string(SNURK_LV2_BUNDLE) + "/libSNURK-DEMO.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    const auto descriptorOf = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
    ASSERT_NE(descriptorOf, nullptr);
    const LV2UI_Descriptor* descriptor = descriptorOf(0);
    ASSERT_NE(descriptor, nullptr);
    // The test has no event loop of its own, so it calls idle after each step to give the editor
    // its turn.
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);

    UiHost host;
    LV2UI_Touch touch { &host, UiHost::touched };
    const LV2_Feature features[] = { { LV2_URID__map, &lv2.urids.feature },
                                     { LV2_UI__parent, reinterpret_cast<void*>(window.window) },
                                     { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle(lv2.instance) },
                                     { LV2_UI__touch, &touch },
                                     { LV2_UI__idleInterface, nullptr } };
    const LV2_Feature* list[] = { &features[0], &features[1], &features[2], &features[3], &features[4], nullptr };
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle ui = descriptor->instantiate(descriptor, SNURK_LV2_URI, SNURK_LV2_BUNDLE, UiHost::written, &host, &widget, list);
    ASSERT_NE(ui, nullptr);
    // Closes the editor when the test ends, also when an assertion leaves early. Being declared
    // after the instance and the window, it goes before both, so the editor never outlives the
    // plug-in it points to or its parent window.
    const std::unique_ptr<void, std::function<void(void*)>> closing(ui, [descriptor](void* h) { descriptor->cleanup(h); });
    idle->idle(ui);
    // Drops whatever opening the editor reported, so the next check sees only what follows.
    host.events.clear();

    // the host's own values are not handed back to it
    lv2.control("a1") = 0.9f;
    lv2.control("mode") = 4.0f;
    lv2.run();
    idle->idle(ui);
    EXPECT_TRUE(host.events.empty());

    // a factory program, written as the panel's preset box writes it: every
    // parameter set on the message thread inside a gesture
    lv2.restoreProgram(5);
    idle->idle(ui);
    const auto values = lv2.values();
    const int first = firstParameterPort(bundle);
    // Grabs minus releases for each port; written keeps the last value sent to it.
    std::map<uint32_t, int> open;
    std::map<uint32_t, float> written;
    for (const auto& e : host.events) {
        ASSERT_GE(int(e.port), first);
        ASSERT_LT(int(e.port), first + 320);
        if (e.kind == UiHost::Event::grab)
            ++open[e.port];
        else if (e.kind == UiHost::Event::release)
            --open[e.port];
        else {
            // Exactly 1 is wanted: a write before its grab or after its release would find 0, and
            // one inside a doubled grab 2.
            EXPECT_EQ(open[e.port], 1) << "a write outside its touch, port " << e.port;
            written[e.port] = e.value;
        }
    }
    for (const auto& [port, count] : open)
        EXPECT_EQ(count, 0) << "port " << port << " left touched";

    // the host's copy with the writes in it is the plug-in's values
    ASSERT_FALSE(written.empty());
    int changed = 0;
    for (int i = 0; i < 320; ++i) {
        const auto port = uint32_t(first + i);
        const float hostCopy = written.count(port) != 0 ? written[port] : lv2.control(ranged(*values, i).getParameterID().toStdString());
        EXPECT_EQ(hostCopy, plainValue(*values, i)) << ranged(*values, i).getParameterID();
        // Counts a write only when it differs from what the port already holds. a1's port is at
        // 0.9, for instance, so a write of 0.9 there would not count.
        changed += written.count(port) != 0 && written[port] != lv2.control(ranged(*values, i).getParameterID().toStdString());
    }
    // Keeps the comparison above from passing on a program that barely differs from the host's
    // copy.
    EXPECT_GT(changed, 10);

    // the host applies them: nothing comes back
    for (const auto& [port, value] : written)
        lv2.control(ranged(*values, int(port) - first).getParameterID().toStdString()) = value;
    host.events.clear();
    // The ports now hold the values the plug-in itself sent, so this run must not raise another
    // round of writes, or host and plug-in would go on answering each other.
    lv2.run();
    idle->idle(ui);
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(plainValue(*lv2.values(), 0), written[uint32_t(first)]);
}
