// Windows port names: "COM5" opens \\.\COM5; names ignore case.
#include "flash/port_directory.h"

#include <algorithm>
#include <cctype>

#include "common/serial/port_enumeration.h"

namespace flash {

namespace {

constexpr const char* kDevicePrefix = "\\\\.\\";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The machine's ports as the device map lists them, each with the hardware
// identifier of the device that owns it.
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
        // A port the device manager knows without an identifier still has a
        // device behind it; one only the device map lists has none.
        if (!record->technology.empty()) return record->technology;
        return std::nullopt;
    }
};

}  // namespace

IPortDirectory& SystemPortDirectory() {
    static SystemPorts directory;
    return directory;
}

std::string PortPath(const std::string& name) {
    if (!name.empty() && name[0] == '\\') return name;
    return kDevicePrefix + name;
}

bool SamePort(const std::string& a, const std::string& b) { return Lower(PortPath(a)) == Lower(PortPath(b)); }

}  // namespace flash
