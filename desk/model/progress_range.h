// CProgressRange: a range of steps of the progress tracker, ended on every
// path out of the operation that opened it.
#pragma once

#include <cstdint>

#include "desk/model/progress_tracker.h"

class CProgressRange {
public:
    CProgressRange(CProgressTracker& progress, std::uint32_t steps)
        : progress_(progress), handle_(progress.Begin(steps)) {}
    ~CProgressRange() { progress_.End(handle_); }
    CProgressRange(const CProgressRange&) = delete;
    CProgressRange& operator=(const CProgressRange&) = delete;

    void Advance(std::uint32_t steps = 1) { progress_.Advance(handle_, steps); }
    CProgressTracker::Handle Handle() const { return handle_; }

private:
    CProgressTracker& progress_;
    CProgressTracker::Handle handle_;
};
