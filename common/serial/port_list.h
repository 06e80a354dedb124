// The list of serial ports the user picks from, in natural order, with the
// configured port kept in "Settings.ini".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/serial/port_enumeration.h"

class CPortList {
public:
    // Pause between two looks while following a port (WaitForPortChange).
    static constexpr std::uint32_t kPortChangePollMs = 100;
    // Longest configured-port name read back from the settings.
    static constexpr std::size_t kMaxConfiguredPortLength = 260;

    explicit CPortList(std::string settingsFile, PortSources sources = PortSources::System());

    // Empties the list and refills it from EnumeratePorts in natural order.
    bool RefreshPortList();
    const std::vector<std::string>& Ports() const { return ports_; }
    bool Contains(const std::string& name) const;

    // Reads "ComPort" (default "*"); when that port is not in a non-empty list,
    // the first port becomes the configured port in memory only.
    void LoadConfiguredPort();
    // Writes "ComPort" and keeps the name; false when it could not be written
    // (the name is kept in memory all the same).
    bool StoreConfiguredPort(const std::string& name);
    const std::string& ConfiguredPort() const { return configured_; }

    // Follows a board that re-enumerates under another name: waits (100 ms
    // steps on the program clock, both phases counted together up to
    // limitMs) until the named port has vanished, then until a port that was
    // not there before appears, and answers it. Nothing when the port never
    // vanishes, or vanishes without a new one appearing, within the limit.
    std::optional<std::string> WaitForPortChange(const std::string& name, std::uint32_t limitMs);

    const PortSources& Sources() const { return sources_; }

private:
    std::string settingsFile_;
    PortSources sources_;
    std::vector<std::string> ports_;
    std::string configured_ = "*";
};
