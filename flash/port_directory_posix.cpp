#include "flash/port_directory.h"

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <cctype>

#include "common/serial/port_enumeration.h"

namespace flash {

namespace {

std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The machine's ports as the port list sees them: real ports from sysfs and
// the virtual ports, each with the hardware identifier of its device.
class SystemPorts final : public IPortDirectory {
public:
    std::vector<std::string> ListPorts() override {
        std::vector<std::string> names;
        for (const PortRecord& record : ListPortRecords()) names.push_back(record.portName);
        return names;
    }

    std::optional<std::string> HardwareId(const std::string& portName) override {
        const std::optional<PortRecord> record = FindPort(portName);
        if (!record) return std::nullopt;
        if (!record->hardwareId.empty()) return record->hardwareId;
        // A real port without a USB identity still has a device behind it;
        // a virtual port without an identifier has none.
        if (record->technology != "VIRTUAL") return record->technology;
        return std::nullopt;
    }
};

}  // namespace

IPortDirectory& SystemPortDirectory() {
    static SystemPorts directory;
    return directory;
}

std::string PortPath(const std::string& name) {
    if (name.find('/') == std::string::npos) return "/dev/" + name;
    return name;
}

bool SamePort(const std::string& a, const std::string& b) {
    if (Lower(PortPath(a)) == Lower(PortPath(b))) return true;
    return Canonical(PortPath(a)) == Canonical(PortPath(b));
}

}  // namespace flash
