// What the loader needs to know about the machine's serial ports: which are
// present (to follow a board that re-enumerates) and the hardware identifier
// of the device behind a port (to classify it).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace flash {

class IPortDirectory {
public:
    virtual ~IPortDirectory() = default;
    // Names of the ports present now, in the port list's order.
    virtual std::vector<std::string> ListPorts() = 0;
    // The hardware identifier ("USB\VID_xxxx&PID_xxxx&REV_xxxx") of the device
    // that owns the port; nothing when no device owns it.
    virtual std::optional<std::string> HardwareId(const std::string& portName) = 0;
};

// The machine's own ports.
IPortDirectory& SystemPortDirectory();

// Turns a port name into the path it opens: a name without "/" means /dev/NAME
// (on Windows a name without a leading "\" means \\.\NAME).
std::string PortPath(const std::string& name);

// True when two port names lead to the same device (symlinks of virtual ports
// and adopted descriptors' targets compare by what they point to).
bool SamePort(const std::string& a, const std::string& b);

}  // namespace flash
