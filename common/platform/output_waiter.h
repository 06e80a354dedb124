// COutputWaiter: what the runner's reader thread blocks on. It waits until a
// child's output pipe has something to read (data or its end) or until
// another thread calls Wake(), so a reader can always be stopped even when a
// process outside the child's reach keeps the pipe open.
#pragma once

#include <cstdint>

#include "common/platform/process.h"

namespace platform {

class COutputWaiter {
public:
    enum Outcome { kReadable, kWoken, kFailed };

    COutputWaiter();
    ~COutputWaiter();
    COutputWaiter(const COutputWaiter&) = delete;
    COutputWaiter& operator=(const COutputWaiter&) = delete;

    bool Valid() const;
    // Any thread: the current or the next Wait answers kWoken.
    void Wake();
    // Forgets a wake-up not yet seen (before a new child's reader starts).
    void Drain();
    // kFailed leaves the reason as the thread's last error.
    Outcome Wait(const CChildProcess& child);

private:
    // A pipe's two descriptors on POSIX; an event HANDLE on Windows (in [0]).
    std::intptr_t handles_[2] = {CChildProcess::kNoHandle, CChildProcess::kNoHandle};
};

}  // namespace platform
