// Anonymous pipes on Windows cannot be waited on together with an event, so
// the reader looks into the pipe (PeekNamedPipe) and, while it is empty,
// waits on the wake-up event for one polling step.
#include "common/platform/output_waiter.h"

#include <windows.h>

#include "common/platform/last_error.h"

namespace platform {
namespace {
// Output reaches the reader at most this much later than it was written.
constexpr DWORD kPollStepMs = 10;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
}  // namespace

COutputWaiter::COutputWaiter() {
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event) handles_[0] = reinterpret_cast<std::intptr_t>(event);
}

COutputWaiter::~COutputWaiter() {
    if (Valid()) ::CloseHandle(AsHandle(handles_[0]));
}

bool COutputWaiter::Valid() const { return handles_[0] != CChildProcess::kNoHandle; }

void COutputWaiter::Wake() { ::SetEvent(AsHandle(handles_[0])); }

void COutputWaiter::Drain() { ::ResetEvent(AsHandle(handles_[0])); }

COutputWaiter::Outcome COutputWaiter::Wait(const CChildProcess& child) {
    for (;;) {
        DWORD available = 0;
        if (!::PeekNamedPipe(AsHandle(child.OutputHandle()), nullptr, 0, nullptr, &available, nullptr)) {
            // The end of the output (every writer closed it) is for the read.
            if (::GetLastError() == ERROR_BROKEN_PIPE) return kReadable;
            return kFailed;
        }
        if (available > 0) return kReadable;
        const DWORD woken = ::WaitForSingleObject(AsHandle(handles_[0]), kPollStepMs);
        if (woken == WAIT_OBJECT_0) return kWoken;
        if (woken == WAIT_FAILED) return kFailed;
    }
}

}  // namespace platform
