/*
 * Lists serial ports on POSIX systems from two places: the tty entries under sysfs's class/tty,
 * and the symlinks in a virtual-ports folder. RealPort turns one class entry into a record: it
 * climbs to an owning USB device for the name and hardware identifier, or else names the device's
 * bus. VirtualPorts keeps only live symlinks and reads their .desc and .hwid sidecars. Each group
 * is ordered through InsertPortName, and EnumeratePorts hands real ports and then virtual ones to
 * the callback until it answers false. ListPortRecords and FindPort both run on that walk.
 */
#include "common/serial/port_enumeration.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "common/platform/virtual_port_lock.h"
#include "common/serial/port_names.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDescSuffix = ".desc";
constexpr const char* kHwidSuffix = ".hwid";
// How far up from a tty's device the USB device that owns it can sit
// (ttyUSB: port -> interface -> device; ttyACM: interface -> device).
constexpr int kMaxUsbAncestorLevels = 4;
// Serial-core "type" of a legacy UART slot without hardware (PORT_UNKNOWN).
constexpr const char* kUnknownUartType = "0";

// Reads only the first line and trims spaces, tabs and line ends from both sides. A missing file,
// or a line of blanks only, gives an empty string: first is then npos, and so is last.
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    auto last = line.find_last_not_of(" \t\r\n");
    auto first = line.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

bool HasSuffix(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string UsbHardwareId(const fs::path& usbDevice) {
    // Parses one attribute as hex, with -1 for absent, trailing text or more than 16 bits. For
    // example, "0403" gives 0x403 and "10000" gives -1.
    auto hex = [&](const char* attribute) -> long {
        std::string text = FirstLine(usbDevice / attribute);
        if (text.empty()) return -1;
        char* end = nullptr;
        long value = std::strtol(text.c_str(), &end, 16);
        return (end && *end == '\0' && value >= 0 && value <= 0xFFFF) ? value : -1;
    };
    long vid = hex("idVendor");
    long pid = hex("idProduct");
    long rev = hex("bcdDevice");
    // The revision is optional: vendor 0x0403, product 0x6001 and no bcdDevice give
    // "USB\VID_0403&PID_6001".
    if (vid < 0 || pid < 0) return {};
    char id[64];
    if (rev < 0) {
        std::snprintf(id, sizeof id, "USB\\VID_%04lX&PID_%04lX", vid, pid);
    } else {
        std::snprintf(id, sizeof id, "USB\\VID_%04lX&PID_%04lX&REV_%04lX", vid, pid, rev);
    }
    return id;
}

// The USB device directory that owns a tty's device, if any.
std::optional<fs::path> FindUsbDevice(const fs::path& device, const fs::path& sysfsRoot) {
    fs::path current = device;
    // Checks the device itself and then up to kMaxUsbAncestorLevels parents, stopping early at the
    // sysfs root or at a path with no parent.
    for (int level = 0; level <= kMaxUsbAncestorLevels; ++level) {
        std::error_code ec;
        if (fs::exists(current / "idVendor", ec) && fs::exists(current / "idProduct", ec)) return current;
        if (!current.has_parent_path() || current == sysfsRoot || current.parent_path() == current) break;
        current = current.parent_path();
    }
    return std::nullopt;
}

std::optional<PortRecord> RealPort(const fs::path& classEntry, const fs::path& sysfsRoot) {
    std::error_code ec;
    fs::path deviceLink = classEntry / "device";
    if (!fs::exists(deviceLink, ec)) return std::nullopt;  // virtual consoles, ptmx, ...
    std::string name = classEntry.filename().string();
    // Legacy UART slots (ttyS0..ttyS31) exist whether or not a UART is there.
    if (FirstLine(classEntry / "type") == kUnknownUartType) return std::nullopt;

    PortRecord record{name, name, "", ""};
    // Resolves the link to the real sysfs directory, whose parents are the bus tree that
    // FindUsbDevice climbs.
    fs::path device = fs::canonical(deviceLink, ec);
    if (ec) return std::nullopt;
    if (auto usb = FindUsbDevice(device, sysfsRoot)) {
        record.technology = "USB";
        record.hardwareId = UsbHardwareId(*usb);
        std::string product = FirstLine(*usb / "product");
        // With neither product nor manufacturer text, the friendly name stays the port name.
        if (product.empty()) product = FirstLine(*usb / "manufacturer");
        if (!product.empty()) record.friendlyName = product;
    } else {
        // A non-USB port is labelled by the upper-cased name of its device's subsystem link, so
        // "platform" gives "PLATFORM". An unreadable link leaves the technology empty.
        fs::path subsystem = fs::read_symlink(device / "subsystem", ec);
        std::string bus = ec ? std::string() : subsystem.filename().string();
        for (auto& c : bus) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        record.technology = bus;
    }
    return record;
}

std::vector<PortRecord> RealPorts(const std::string& sysfsRoot) {
    std::vector<PortRecord> records;
    std::vector<std::string> order;
    std::error_code ec;
    fs::path root(sysfsRoot);
    for (const auto& entry : fs::directory_iterator(root / "class/tty", ec)) {
        if (auto record = RealPort(entry.path(), root)) {
            records.push_back(*record);
        }
    }
    std::vector<PortRecord> sorted;
    // InsertPortName builds the ordered list of names. For each name in that order, the first
    // record with that name is taken, so the result follows the order.
    for (const auto& record : records) InsertPortName(order, record.portName);
    for (const auto& name : order) {
        for (const auto& record : records) {
            if (record.portName == name) {
                sorted.push_back(record);
                break;
            }
        }
    }
    return sorted;
}

std::vector<PortRecord> VirtualPorts(const std::string& folder) {
    std::vector<PortRecord> records;
    if (folder.empty()) return records;
    std::vector<std::string> order;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        // Sidecar and lock files share the folder with the port symlinks but are not ports
        // themselves.
        if (HasSuffix(name, kDescSuffix) || HasSuffix(name, kHwidSuffix) ||
            HasSuffix(name, platform::kVirtualPortLockSuffix))
            continue;
        std::error_code linkEc;
        if (!fs::is_symlink(entry.symlink_status(linkEc))) continue;
        // A port whose program ended (killed, crashed) may point at another
        // program's pseudo-terminal by now, or at nothing: only ports that
        // prove they are alive are listed, and the files of dead ones go.
        if (!platform::VirtualPortIsAlive(entry.path().string())) {
            platform::RemoveDeadVirtualPort(entry.path().string());
            continue;
        }
        // Only symlinks whose pseudo-terminal is still there can be opened.
        if (!fs::exists(entry.path(), linkEc)) continue;
        InsertPortName(order, entry.path().string());
    }
    for (const auto& path : order) {
        // The description and hardware identifier come from the sidecars beside the symlink, and
        // an empty description falls back to the full path.
        PortRecord record{path, FirstLine(path + kDescSuffix), "VIRTUAL", FirstLine(path + kHwidSuffix)};
        if (record.friendlyName.empty()) record.friendlyName = path;
        records.push_back(record);
    }
    return records;
}

}  // namespace

PortSources PortSources::System() { return PortSources{"/sys", platform::VirtualPortsFolder()}; }

bool EnumeratePorts(const PortCallback& callback, const PortSources& sources) {
    if (!callback) {
        platform::SetLastError(platform::kErrorInvalidParameter);
        return false;
    }
    // Both groups are built before the first callback runs. A callback that stops early still pays
    // for both scans, and listing the virtual ports still removes dead ones.
    for (const auto& group : {RealPorts(sources.sysfsRoot), VirtualPorts(sources.virtualPortsFolder)}) {
        for (const auto& record : group) {
            // Stopping the walk is not a failure, so the result stays true.
            if (!callback(record)) return true;
        }
    }
    return true;
}

std::vector<PortRecord> ListPortRecords(const PortSources& sources) {
    std::vector<PortRecord> records;
    EnumeratePorts([&](const PortRecord& record) {
        records.push_back(record);
        return true;
    }, sources);
    return records;
}

std::optional<PortRecord> FindPort(const std::string& name, const PortSources& sources) {
    // Only a name directly under /dev loses that prefix: "/dev/ttyUSB0" matches "ttyUSB0", while
    // "/dev/serial/by-id/x" and virtual-port paths are compared whole.
    std::string wanted = name.rfind("/dev/", 0) == 0 && name.find('/', 5) == std::string::npos ? name.substr(5) : name;
    std::optional<PortRecord> found;
    EnumeratePorts([&](const PortRecord& record) {
        if (record.portName != wanted) return true;
        found = record;
        return false;
    }, sources);
    return found;
}
