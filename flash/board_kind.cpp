/*
 * Maps a serial port to a board kind. ClassifyPort normalises the name, finds the port's entry in
 * the directory's list, fetches that entry's USB hardware identifier and passes it to
 * KindOfHardwareId. KindOfHardwareId upper-cases the identifier and scans KindTable for the first
 * rule whose substrings match. A port with no listed entry, or an entry with no identifier, gives
 * 0. An identifier no rule matches gives kKindOtherDevice.
 */
#include "flash/board_kind.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace flash {

namespace {

constexpr int kKindOtherDevice = 1;

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

// Order matters here. The row with alsoNeeds comes before its plain sibling with the same
// identifier, and the bare VID prefixes come last, so a specific product never falls to a
// catch-all row.
const std::vector<KindRule>& KindTable() {
    static const std::vector<KindRule> table = {
        {{"VID_3A7C&PID_2010"}, "&REV_0110", 23},
        {{"VID_3A7C&PID_2010"}, nullptr, 22},
        {{"VID_3A7C&PID_2012"}, nullptr, 24},
        {{"VID_2341&PID_003E", "VID_2A03&PID_003E"}, nullptr, 10},
        {{"VID_2341&PID_003D", "VID_2A03&PID_003D"}, nullptr, 4},
        {{"VID_03EB&PID_6124"}, nullptr, 17},
        {{"VID_2341&PID_8036", "VID_2A03&PID_8036"}, nullptr, 7},
        {{"VID_2341&PID_0036", "VID_2A03&PID_0036"}, nullptr, 14},
        {{"VID_2341&PID_8041", "VID_2A03&PID_8041"}, nullptr, 8},
        {{"VID_2341&PID_0041", "VID_2A03&PID_0041"}, nullptr, 15},
        {{"VID_2A03&PID_804D", "VID_2A03&PID_804E", "VID_2341&PID_804D"}, nullptr, 9},
        {{"VID_2A03&PID_004D", "VID_2A03&PID_004E", "VID_2341&PID_004D"}, nullptr, 16},
        {{"VID_2341&PID_8037", "VID_2A03&PID_8037", "VID_2341&PID_8237"}, nullptr, 6},
        {{"VID_2341&PID_0037", "VID_2A03&PID_0037", "VID_2341&PID_0237"}, nullptr, 13},
        {{"VID_1B4F&PID_9209", "VID_1B4F&PID_9207", "VID_1B4F&PID_9205", "VID_1B4F&PID_9203", "VID_1B4F&PID_2B74",
          "VID_1B4F&PID_F100"},
         nullptr, 18},
        {{"VID_1B4F&PID_920A", "VID_1B4F&PID_9208", "VID_1B4F&PID_9206", "VID_1B4F&PID_9204", "VID_1B4F&PID_2B75",
          "VID_1B4F&PID_F101"},
         nullptr, 11},
        {{"VID_2341&PID_", "VID_2A03&PID_"}, nullptr, 3},
    };
    return table;
}

int KindOfHardwareId(const std::string& hardwareId) {
    const std::string id = Upper(hardwareId);
    for (const KindRule& rule : KindTable()) {
        // Matching is by substring on the upper-cased identifier, so input in any case meets the
        // table's upper-case patterns. A pattern ending in "PID_" matches every PID under that
        // VID.
        const bool any = std::any_of(rule.anyOf.begin(), rule.anyOf.end(), [&](const char* p) { return Contains(id, p); });
        if (any && (rule.alsoNeeds == nullptr || Contains(id, rule.alsoNeeds))) return rule.kind;
    }
    return kKindOtherDevice;
}

int ClassifyPort(const std::string& portName, IPortDirectory& ports) {
    std::string name = portName;
    // A name such as \\.\COM12 is looked up as COM12.
    if (name.rfind("\\\\.\\", 0) == 0) name = name.substr(4);
    const std::vector<std::string> listed = ports.ListPorts();
    // The port's own entry first; then one that leads to the same device
    // (a virtual port's symlink, an adopted descriptor's target).
    auto found = std::find_if(listed.begin(), listed.end(),
                              [&](const std::string& port) { return Lower(PortPath(port)) == Lower(PortPath(name)); });
    // The fallback runs only when no entry's path compares equal ignoring case, so a direct entry
    // wins over another entry for the same device.
    if (found == listed.end()) {
        found = std::find_if(listed.begin(), listed.end(), [&](const std::string& port) { return SamePort(port, name); });
    }
    if (found == listed.end()) return 0;
    const std::optional<std::string> id = ports.HardwareId(*found);
    return id ? KindOfHardwareId(*id) : 0;
}

}  // namespace flash
