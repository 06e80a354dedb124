#include "common/serial/port_list.h"

#include "common/platform/clock.h"
#include "common/platform/profile_file.h"
#include "common/platform/program_settings.h"
#include "common/serial/port_names.h"

CPortList::CPortList(std::string settingsFile, PortSources sources)
    : settingsFile_(std::move(settingsFile)), sources_(std::move(sources)) {}

bool CPortList::RefreshPortList() {
    ports_.clear();
    return EnumeratePorts([this](const PortRecord& record) {
        InsertPortName(ports_, record.portName);
        return true;
    }, sources_);
}

bool CPortList::Contains(const std::string& name) const { return ContainsPortName(ports_, name); }

void CPortList::LoadConfiguredPort() {
    configured_ = platform::GetProfileString(settingsFile_, platform::kSettingsSection, platform::kKeyComPort,
                                             platform::kNoComPort, kMaxConfiguredPortLength);
    if (!ports_.empty() && !Contains(configured_)) configured_ = ports_.front();
}

bool CPortList::StoreConfiguredPort(const std::string& name) {
    configured_ = name;
    return platform::WriteProfileString(settingsFile_, platform::kSettingsSection, platform::kKeyComPort, name);
}

std::optional<std::string> CPortList::WaitForPortChange(const std::string& name, std::uint32_t limitMs) {
    // What counts as already there: the list as it was, the ports present
    // now (the list may be stale), and the followed port itself (open a
    // moment ago, though it may be gone already).
    std::vector<std::string> snapshot = ports_;
    for (const auto& record : ListPortRecords(sources_)) InsertPortName(snapshot, record.portName);
    InsertPortName(snapshot, name);
    std::uint64_t spent = 0;
    bool vanished = false;
    while (!vanished && spent < limitMs) {
        platform::SleepMs(kPortChangePollMs);
        spent += kPortChangePollMs;
        RefreshPortList();
        vanished = !Contains(name);
    }
    if (!vanished) return std::nullopt;
    while (spent < limitMs) {
        platform::SleepMs(kPortChangePollMs);
        spent += kPortChangePollMs;
        RefreshPortList();
        for (const auto& port : ports_) {
            if (!ContainsPortName(snapshot, port)) return port;
        }
    }
    // Vanished but nothing new in time: the caller treats this as failure.
    return std::nullopt;
}
