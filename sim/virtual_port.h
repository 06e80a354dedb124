// A pseudo-terminal registered in the virtual-ports folder: the symlink NAME
// pointing at the slave device, with the sidecars NAME.desc (friendly name),
// when given NAME.hwid (hardware identifier), and NAME.lock, locked while the
// port is served (see common/platform/virtual_port_lock.h).
#pragma once

#include <cstdint>
#include <string>

#include "common/platform/virtual_port_lock.h"

namespace sim {

// A name a port can be registered under: not empty, no "/", not beginning
// with "." and not ending like a sidecar file.
bool IsValidPortName(const std::string& name);

class CVirtualPort {
public:
    CVirtualPort() = default;
    ~CVirtualPort();
    CVirtualPort(const CVirtualPort&) = delete;
    CVirtualPort& operator=(const CVirtualPort&) = delete;

    // Opens a new pseudo-terminal (raw, 9600 8N1) and registers it; false with
    // the reason in *error.
    bool Open(const std::string& folder, const std::string& name, const std::string& friendlyName,
              const std::string& hardwareId, std::string* error);
    // Closes the master and removes the registration (only files that are
    // still ours: another simulator may have taken the name meanwhile).
    void Close();
    bool IsOpen() const { return master_ >= 0; }

    int MasterFd() const { return master_; }
    // The registered name (symlink path) and the slave device.
    const std::string& LinkPath() const { return linkPath_; }
    const std::string& DevicePath() const { return devicePath_; }
    const std::string& Name() const { return name_; }
    // The line rate as the client last set it; 0 when unknown.
    std::uint32_t BaudRate() const;
    // Drops whatever is queued in both directions.
    void Flush() const;

private:
    void Unregister();

    int master_ = -1;
    std::string name_;
    std::string linkPath_;
    std::string devicePath_;
    bool wroteHwid_ = false;
    platform::CVirtualPortLock lock_;  // held while registered: the port's proof of life
};

}  // namespace sim
