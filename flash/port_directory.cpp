/*
 * Lists serial ports from sysfs and the virtual-ports folder. It also builds a hardware identifier
 * by walking up from a tty's device link to the USB device that carries idVendor. Small file
 * helpers (realpath, first-line reads, sorted listings, stat) back both methods of
 * SysfsPortDirectory, whose one static instance SystemPortDirectory hands out. PortPath and
 * SamePort turn names into /dev paths and compare them.
 */
#include "flash/port_directory.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "common/platform/paths.h"

namespace flash {

namespace {

std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    // When realpath fails, for example on a missing path, the input comes back unchanged, so
    // callers still get a string to compare.
    if (realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string ReadFirstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// The sysfs folder of the USB device above a tty, found by walking up from
// its device link until idVendor appears.
std::string UsbDeviceFolder(const std::string& ttyName) {
    std::string folder = Canonical("/sys/class/tty/" + ttyName + "/device");
    // The loop stops once the path leaves /sys/devices, so a tty whose device link did not resolve
    // returns empty at once.
    while (folder.size() > 1 && folder.rfind("/sys/devices", 0) == 0) {
        if (Exists(folder + "/idVendor")) return folder;
        // Drops the last component: .../usb1/1-1/1-1:1.0 becomes .../usb1/1-1, where idVendor is
        // looked for next.
        folder = folder.substr(0, folder.find_last_of('/'));
    }
    return {};
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The machine's ports: ttys with a device behind them (legacy ttyS
// placeholders without hardware have no port type), and the virtual ports.
class SysfsPortDirectory final : public IPortDirectory {
public:
    std::vector<std::string> ListPorts() override {
        std::vector<std::string> ports;
        for (const std::string& name : FolderEntries("/sys/class/tty")) {
            if (!Exists("/sys/class/tty/" + name + "/device")) continue;
            if (name.rfind("ttyS", 0) == 0 && ReadFirstLine("/sys/class/tty/" + name + "/type") == "0") continue;
            ports.push_back(name);
        }
        const std::string folder = platform::VirtualPortsFolder();
        for (const std::string& name : FolderEntries(folder)) {
            if (name.find('.') != std::string::npos) continue;  // sidecar files
            ports.push_back(folder + "/" + name);
        }
        return ports;
    }

    std::optional<std::string> HardwareId(const std::string& portName) override {
        // A name with a slash is a virtual port path; its identifier is the first line of
        // NAME.hwid, and an empty or missing file means no device.
        if (portName.find('/') != std::string::npos) {
            const std::string id = ReadFirstLine(portName + ".hwid");
            if (id.empty()) return std::nullopt;
            return id;
        }
        if (!Exists("/sys/class/tty/" + portName + "/device")) return std::nullopt;
        const std::string usb = UsbDeviceFolder(portName);
        if (usb.empty()) return "SERIAL\\" + Upper(portName);
        // For example idVendor abcd, idProduct 12ef and bcdDevice 0100 give
        // USB\VID_ABCD&PID_12EF&REV_0100.
        return "USB\\VID_" + Upper(ReadFirstLine(usb + "/idVendor")) + "&PID_" +
               Upper(ReadFirstLine(usb + "/idProduct")) + "&REV_" + Upper(ReadFirstLine(usb + "/bcdDevice"));
    }
};

}  // namespace

IPortDirectory& SystemPortDirectory() {
    static SysfsPortDirectory directory;
    return directory;
}

std::string PortPath(const std::string& name) {
    if (name.find('/') == std::string::npos) return "/dev/" + name;
    return name;
}

bool SamePort(const std::string& a, const std::string& b) {
    // Lower-cased text is compared first; otherwise both paths are resolved, so a symlink and its
    // target match.
    if (Lower(PortPath(a)) == Lower(PortPath(b))) return true;
    return Canonical(PortPath(a)) == Canonical(PortPath(b));
}

}  // namespace flash
