// A pseudo-terminal registered in the virtual-ports folder: the symlink NAME
// pointing at the slave device, with the sidecars NAME.desc (friendly name),
// when given NAME.hwid (hardware identifier), NAME.lock, locked while the port
// is served (see common/platform/virtual_port_lock.h), and the line-signal
// channel NAME.lines through which clients report RTS, DTR and break (see
// common/serial/line_signal_wire.h).
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "common/serial/line_signal_wire.h"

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
    // The channel's socket (-1 when it could not be made: the port then
    // works without line signals).
    int SignalFd() const { return signal_; }
    // The reports that arrived, oldest first, without waiting.
    std::vector<linesignals::Datagram> TakeSignals() const;
    // The registered name (symlink path) and the slave device.
    const std::string& LinkPath() const { return linkPath_; }
    const std::string& DevicePath() const { return devicePath_; }
    const std::string& Name() const { return name_; }
    // The line rate as the client last set it; 0 when unknown.
    std::uint32_t BaudRate() const;
    // Writes the sidecars NAME.desc and NAME.hwid anew (no NAME.hwid for an
    // empty identifier).
    void WriteIdentity(const std::string& friendlyName, const std::string& hardwareId);
    // Drops whatever is queued in both directions.
    void Flush() const;

private:
    void Unregister();
    void OpenSignalChannel();

    int master_ = -1;
    int signal_ = -1;
    std::string signalPath_;
    // Identity of the socket file we bound, so only ours is removed.
    dev_t signalDevice_ = 0;
    ino_t signalInode_ = 0;
    std::string name_;
    std::string linkPath_;
    std::string devicePath_;
    bool wroteHwid_ = false;
    platform::CVirtualPortLock lock_;  // held while registered: the port's proof of life
};

}  // namespace sim
