#pragma once
// What the build's copy of JUCE's LV2 client calls to give the plug-in's
// parameters to hosts as LV2 control input ports (wrappers/Lv2ClientPatch.cmake
// makes the copy). Plain C++: the client includes this before any JUCE header.

#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace snurk::lv2 {

// Port symbols for the parameter identifiers: letters, digits and '_', not
// starting with a digit, unique among themselves and the `reserved` symbols
// of the plug-in's other ports.
inline std::vector<std::string> portSymbols(const std::vector<std::string>& ids, std::vector<std::string> reserved)
{
    const auto taken = [&reserved](const std::string& s) {
        for (const auto& r : reserved)
            if (r == s)
                return true;
        return false;
    };
    std::vector<std::string> symbols;
    for (const auto& id : ids) {
        std::string base;
        for (const char c : id) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
            base += letter || (c >= '0' && c <= '9') ? c : '_';
        }
        if (base.empty() || (base[0] >= '0' && base[0] <= '9'))
            base.insert(0, "_");
        std::string symbol = base;
        for (int n = 2; taken(symbol); ++n)
            symbol = base + "_" + std::to_string(n);
        reserved.push_back(symbol);
        symbols.push_back(symbol);
    }
    return symbols;
}

// The shortest decimal text that reads back as exactly `value` (a Turtle
// number: no locale, no "inf").
inline std::string turtleNumber(float value)
{
    if (!std::isfinite(value))
        value = 0.0f;
    for (int digits = 1;; ++digits) {
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text.precision(digits);
        text << value;
        std::istringstream back(text.str());
        back.imbue(std::locale::classic());
        double read = 0.0;
        back >> read;
        if (float(read) == value || digits >= 9)
            return text.str();
    }
}

// A Turtle string literal's text.
inline std::string turtleString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c == '\n' ? ' ' : c;
    }
    return quoted + "\"";
}

// One parameter as a control input port, in the plug-in's description.
struct ControlPort {
    int index = 0;
    std::string symbol, name;
    std::string group;                  // a port group's name after the plug-in's prefix, or empty
    float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
    bool toggled = false, integer = false, enumeration = false;
    std::vector<std::pair<std::string, float>> scalePoints;   // label, value in the port's range
};

// The port's properties, the inside of its `lv2:port [ ... ]` (tab-indented
// as JUCE writes the other ports, in the prefixes JUCE's description declares).
inline std::string controlPortTurtle(const ControlPort& port)
{
    std::string t = "\t\ta lv2:InputPort , lv2:ControlPort ;\n";
    t += "\t\tlv2:index " + std::to_string(port.index) + " ;\n";
    t += "\t\tlv2:symbol " + turtleString(port.symbol) + " ;\n";
    t += "\t\tlv2:name " + turtleString(port.name) + " ;\n";
    if (!port.group.empty())
        t += "\t\tpg:group plug:" + port.group + " ;\n";
    t += "\t\tlv2:default " + turtleNumber(port.defaultValue) + " ;\n";
    t += "\t\tlv2:minimum " + turtleNumber(port.minimum) + " ;\n";
    t += "\t\tlv2:maximum " + turtleNumber(port.maximum) + " ;\n";
    std::string properties;
    for (const auto& [set, name] : { std::pair { port.toggled, "lv2:toggled" }, std::pair { port.integer, "lv2:integer" },
                                     std::pair { port.enumeration, "lv2:enumeration" } })
        if (set)
            properties += (properties.empty() ? "" : " , ") + std::string(name);
    if (!properties.empty())
        t += "\t\tlv2:portProperty " + properties + " ;\n";
    for (const auto& [label, value] : port.scalePoints)
        t += "\t\tlv2:scalePoint [ rdfs:label " + turtleString(label) + " ; rdf:value " + turtleNumber(value) + " ] ;\n";
    return t;
}

// The parameters' control input ports while the plug-in runs. The host owns
// their values; a value is taken when it differs from the one last taken (at
// first, every value). After the plug-in restored a state or program, the
// values the ports hold at the next run count as taken, whenever the host
// wrote them (before the restore, after it, or only at that run, as Ardour
// does): the restored values stay until the host changes one. Nothing here
// allocates after construction.
class ControlPortValues {
public:
    explicit ControlPortValues(std::size_t count)
        : ports(count, nullptr), taken(count, std::numeric_limits<float>::quiet_NaN())
    {
    }

    void connect(std::size_t index, const float* data) noexcept
    {
        if (index < ports.size())
            ports[index] = data;
    }

    // Calls `taking(index, value)` for each connected port whose value the
    // host changed since it was last taken.
    template <typename Taking>
    void forEachChange(Taking&& taking) noexcept
    {
        const bool restored = restoredSince.exchange(false, std::memory_order_acquire);
        for (std::size_t i = 0; i < ports.size(); ++i) {
            if (ports[i] == nullptr)
                continue;
            const float value = *ports[i];
            if (std::isnan(value) || value == taken[i])
                continue;
            taken[i] = value;
            if (!restored)
                taking(i, value);
        }
    }

    // The plug-in's state was restored over the ports' values (on any
    // thread): what they hold at the next run counts as taken.
    void takeCurrent() noexcept { restoredSince.store(true, std::memory_order_release); }

private:
    std::vector<const float*> ports;
    std::vector<float> taken;   // the running thread's alone
    std::atomic<bool> restoredSince { false };
};

// A flag that holds on the thread that set it, for as long as its Scope
// lives: a parameter listener called from inside the host's change of a value
// sees it set, while a change made meanwhile on another thread (the editor's)
// does not.
class ThreadFlag {
public:
    class Scope {
    public:
        explicit Scope(ThreadFlag& f) : flag(f) { flag.owner.store(std::this_thread::get_id()); }
        ~Scope() { flag.owner.store(std::thread::id()); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ThreadFlag& flag;
    };

    explicit operator bool() const noexcept { return owner.load() == std::this_thread::get_id(); }

private:
    std::atomic<std::thread::id> owner {};
};

} // namespace snurk::lv2
