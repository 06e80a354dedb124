// Windows has no virtual ports of ours (a simulator or a bridge is reached
// through a COM port), so there is no registration to prove alive.
#include "common/platform/virtual_port_lock.h"

namespace platform {

CVirtualPortLock::~CVirtualPortLock() = default;

bool CVirtualPortLock::Acquire(const std::string& linkPath) {
    path_ = linkPath;
    return true;
}

void CVirtualPortLock::Release() { path_.clear(); }

bool IsVirtualPortRegistration(const std::string&) { return false; }
bool VirtualPortIsAlive(const std::string&) { return false; }
bool RemoveDeadVirtualPort(const std::string&) { return false; }

}  // namespace platform
