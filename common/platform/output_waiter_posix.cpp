// The wake-up is a pipe polled together with the output pipe.
#include "common/platform/output_waiter.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "common/platform/last_error.h"

namespace platform {

COutputWaiter::COutputWaiter() {
    int fds[2];
    // The read end is nonblocking so Drain can empty it without blocking. When pipe2 fails, both
    // handles stay kNoHandle and Valid() is false.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    handles_[0] = fds[0];
    handles_[1] = fds[1];
}

COutputWaiter::~COutputWaiter() {
    for (std::intptr_t fd : handles_)
        if (fd >= 0) ::close(static_cast<int>(fd));
}

bool COutputWaiter::Valid() const { return handles_[0] >= 0; }

void COutputWaiter::Wake() {
    const char byte = 1;
    // Each call adds one byte, so wake-ups accumulate until Drain reads them out. The nonblocking
    // write end never stalls the caller.
    ssize_t ignored = ::write(static_cast<int>(handles_[1]), &byte, 1);
    (void)ignored;  // a full pipe is already a wake-up
}

void COutputWaiter::Drain() {
    char drain[16];
    while (::read(static_cast<int>(handles_[0]), drain, sizeof drain) > 0) {
    }
}

COutputWaiter::Outcome COutputWaiter::Wait(const CChildProcess& child) {
    for (;;) {
        pollfd fds[2] = {{static_cast<int>(child.OutputHandle()), POLLIN, 0},
                         {static_cast<int>(handles_[0]), POLLIN, 0}};
        // The timeout is infinite, so only output activity, a wake-up byte or a signal ends the
        // poll; EINTR simply polls again.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            SetLastErrorFromErrno();
            return kFailed;
        }
        // A pending wake-up wins over readable output. Wait never reads the byte, so every later
        // Wait answers kWoken until Drain.
        return fds[1].revents != 0 ? kWoken : kReadable;
    }
}

}  // namespace platform
