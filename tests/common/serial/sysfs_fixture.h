// A small sysfs tree and virtual-ports folder for port discovery tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/virtual_port_lock.h"
#include "tests/common/platform/temp_folder.h"

class SysfsFixture {
public:
    SysfsFixture() {
        std::filesystem::create_directories(sys() + "/class/tty");
        std::filesystem::create_directories(ports());
    }

    std::string sys() const { return folder_ / "sys"; }
    std::string ports() const { return folder_ / "ports"; }
    std::string root() const { return folder_.path(); }

    // A USB serial adapter (ttyUSB: the tty device sits below the interface)
    // or a CDC device (ttyACM: the interface is the tty's device).
    void AddUsbPort(const std::string& name, const std::string& vid, const std::string& pid, const std::string& rev,
                    const std::string& product) {
        std::string usb = sys() + "/devices/pci0000:00/usb1/1-" + name;
        TempFolder::WriteFile(usb + "/idVendor", vid + "\n");
        TempFolder::WriteFile(usb + "/idProduct", pid + "\n");
        TempFolder::WriteFile(usb + "/bcdDevice", rev + "\n");
        if (!product.empty()) TempFolder::WriteFile(usb + "/product", product + "\n");
        std::string device = usb + "/1-" + name + ":1.0";
        if (name.rfind("ttyUSB", 0) == 0) device += "/" + name;
        std::filesystem::create_directories(device);
        AddClassEntry(name, device);
    }

    // A UART on a bus; type "0" is a legacy slot without hardware.
    void AddUartPort(const std::string& name, const std::string& type) {
        std::string device = sys() + "/devices/pnp0/00:0" + name;
        std::filesystem::create_directories(device);
        std::filesystem::create_directories(sys() + "/bus/pnp");
        std::filesystem::create_directory_symlink(sys() + "/bus/pnp", device + "/subsystem");
        AddClassEntry(name, device);
        TempFolder::WriteFile(sys() + "/class/tty/" + name + "/type", type + "\n");
    }

    // A tty without a device behind it (a virtual console).
    void AddConsole(const std::string& name) { std::filesystem::create_directories(sys() + "/class/tty/" + name); }

    void RemovePort(const std::string& name) { std::filesystem::remove_all(sys() + "/class/tty/" + name); }

    // A virtual port: a symlink to an existing file, with optional sidecars,
    // and its lock held as a running simulator holds it.
    std::string AddVirtualPort(const std::string& name, const std::string& desc = "", const std::string& hwid = "") {
        std::string link = AddDeadVirtualPort(name, desc, hwid);
        locks_.push_back(std::make_unique<platform::CVirtualPortLock>());
        locks_.back()->Acquire(link);
        return link;
    }
    // The files a killed simulator leaves: the lock file is there, unlocked.
    std::string AddDeadVirtualPort(const std::string& name, const std::string& desc = "",
                                   const std::string& hwid = "") {
        std::string target = folder_ / ("pty-" + name);
        TempFolder::WriteFile(target, "");
        std::string link = ports() + "/" + name;
        std::filesystem::create_symlink(target, link);
        if (!desc.empty()) TempFolder::WriteFile(link + ".desc", desc + "\n");
        if (!hwid.empty()) TempFolder::WriteFile(link + ".hwid", hwid + "\n");
        TempFolder::WriteFile(link + platform::kVirtualPortLockSuffix, "");
        return link;
    }

private:
    void AddClassEntry(const std::string& name, const std::string& device) {
        std::string entry = sys() + "/class/tty/" + name;
        std::filesystem::create_directories(entry);
        std::filesystem::create_directory_symlink(device, entry + "/device");
    }

    TempFolder folder_;
    std::vector<std::unique_ptr<platform::CVirtualPortLock>> locks_;
};
