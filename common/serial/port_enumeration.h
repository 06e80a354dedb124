// Finding the machine's serial ports: real ports from sysfs, and virtual
// ports (symlinks to pseudo-terminals in the virtual-ports folder, with the
// optional sidecars NAME.desc and NAME.hwid).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// One port found.
struct PortRecord {
    std::string portName;      // what Open takes: "ttyUSB0", or a virtual port's full path
    std::string friendlyName;  // display name; the port name when there is none
    std::string technology;    // "USB", the bus of other devices, "VIRTUAL"
    std::string hardwareId;    // "USB\VID_xxxx&PID_xxxx&REV_xxxx"; empty when unknown
};

// Where ports are looked for; tests point these at a fixture tree.
struct PortSources {
    std::string sysfsRoot = "/sys";
    std::string virtualPortsFolder;  // empty: no virtual ports
    // The running system's: /sys and platform::VirtualPortsFolder().
    static PortSources System();
};

// Calls the callback once per port until it answers false. False with last
// error 87 when the callback is missing. Real ports come first, each group in
// natural order.
using PortCallback = std::function<bool(const PortRecord& record)>;
bool EnumeratePorts(const PortCallback& callback, const PortSources& sources = PortSources::System());

// Every port, in the order EnumeratePorts reports them.
std::vector<PortRecord> ListPortRecords(const PortSources& sources = PortSources::System());

// The record of the port a name opens ("ttyUSB0", "/dev/ttyUSB0" or a virtual
// port's path); nothing when no such port is present.
std::optional<PortRecord> FindPort(const std::string& name, const PortSources& sources = PortSources::System());
