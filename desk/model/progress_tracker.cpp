/*
 * Keeps the shared bar's figures under one mutex: Begin adds a range's steps to the total, Advance
 * adds done steps to the position, and End takes out exactly what its range added. Ranges are kept
 * in a map by handle. Each change ends in Notify, which clamps the figures for the 16-bit bar and
 * calls the observer.
 */
#include "desk/model/progress_tracker.h"

#include <algorithm>
#include <limits>

namespace {
constexpr std::uint32_t kHandleStep = 247;
constexpr std::uint32_t kHandleMask = 0xA55AA55A;
constexpr std::uint32_t kBarMaximum = std::numeric_limits<std::uint16_t>::max();
}  // namespace

void CProgressTracker::Notify(std::unique_lock<std::mutex>& lock) {
    IProgressObserver* observer = observer_;
    // The total is capped at 65535 and the position never exceeds the capped total: total 70000
    // with position 68000 is reported as 65535 and 65535.
    std::uint32_t total = std::min(total_, kBarMaximum);
    std::uint32_t position = std::min(position_, total);
    // The lock is dropped first because the observer may call Total or Position, and those take
    // the same non-recursive mutex.
    lock.unlock();
    if (observer) observer->OnProgress(total, position);
}

void CProgressTracker::Attach(IProgressObserver* observer) {
    std::unique_lock lock(mutex_);
    observer_ = observer;
    total_ = 1;
    position_ = 0;
    Notify(lock);
}

CProgressTracker::Handle CProgressTracker::Begin(std::uint32_t steps) {
    std::unique_lock lock(mutex_);
    // Ranges may end out of order (two readers at once), so the count of open
    // ranges can repeat a handle still in use; the next count is taken then,
    // so no range ever loses its entry.
    std::uint32_t n = static_cast<std::uint32_t>(ranges_.size());
    Handle handle = (n * kHandleStep) ^ kHandleMask;
    while (ranges_.count(handle) != 0) handle = (++n * kHandleStep) ^ kHandleMask;
    ranges_[handle] = Range{steps, 0};
    total_ += steps;
    Notify(lock);
    return handle;
}

void CProgressTracker::Advance(Handle handle, std::uint32_t steps) {
    std::unique_lock lock(mutex_);
    auto it = ranges_.find(handle);
    // Advancing an ended or unknown handle changes nothing and calls no observer.
    if (it == ranges_.end()) return;
    it->second.done += steps;
    position_ += steps;
    Notify(lock);
}

void CProgressTracker::End(Handle handle) {
    std::unique_lock lock(mutex_);
    auto it = ranges_.find(handle);
    if (it == ranges_.end()) return;
    // Attach resets the total and position while ranges may still be open, and Nudge can lower the
    // position, so min keeps these unsigned subtractions from wrapping below zero.
    total_ -= std::min(total_, it->second.total);
    position_ -= std::min(position_, it->second.done);
    ranges_.erase(it);
    Notify(lock);
}

void CProgressTracker::Nudge(bool up) {
    std::unique_lock lock(mutex_);
    if (up) {
        ++position_;
    } else if (position_ > 0) {
        --position_;
    }
    Notify(lock);
}

std::uint32_t CProgressTracker::Total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

std::uint32_t CProgressTracker::Position() const {
    std::lock_guard lock(mutex_);
    return position_;
}

std::size_t CProgressTracker::OpenRanges() const {
    std::lock_guard lock(mutex_);
    return ranges_.size();
}
