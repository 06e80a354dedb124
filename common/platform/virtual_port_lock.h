// Proof of life of a virtual port.
//
// A virtual port is a symlink in a ports folder to a pseudo-terminal. When
// the program that serves it is killed, the symlink stays, and its target
// (/dev/pts/N) may later be handed to another program's pseudo-terminal:
// opening the old name would then reach the wrong module. So the program
// that registers a port holds an exclusive lock on the sidecar file
// LINK.lock for as long as it serves the port; the kernel drops the lock
// when the program ends in any way. A port whose sidecar is not locked is
// dead, and its files can be removed.
#pragma once

#include <string>

namespace platform {

inline constexpr const char* kVirtualPortLockSuffix = ".lock";

// Held by the program that serves the port registered as `linkPath`.
class CVirtualPortLock {
public:
    CVirtualPortLock() = default;
    ~CVirtualPortLock();
    CVirtualPortLock(const CVirtualPortLock&) = delete;
    CVirtualPortLock& operator=(const CVirtualPortLock&) = delete;

    // Creates LINK.lock (or takes over a dead one) and locks it. False with
    // the last error set when it cannot; kErrorSharingViolation (32) when a
    // running program holds it: the name is in use.
    bool Acquire(const std::string& linkPath);
    // Removes the lock file (while still holding it) and unlocks.
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string path_;
};

// True when `path` is a registration that must prove it is alive: a
// symlink in the system's virtual-ports folder, or any symlink with a
// LINK.lock sidecar.
bool IsVirtualPortRegistration(const std::string& path);

// True while a running program holds the lock of the port registered as
// `linkPath` (false without a lock file: nothing proves it alive).
bool VirtualPortIsAlive(const std::string& linkPath);

// Removes the files of a port whose lock file is there but held by nobody
// (the symlink and its sidecars, the lock file last); true when it removed
// them. A port without a lock file, or a live one, is left alone.
bool RemoveDeadVirtualPort(const std::string& linkPath);

}  // namespace platform
