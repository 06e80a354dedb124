// CProgressTracker: one progress bar shared by every long operation.
//
// Operations open ranges of steps (Begin), advance them and end them; the bar
// shows the overall position against the overall total of all open ranges.
// Several threads may hold ranges at once (group and command readers, file
// procedures). The front end observes the tracker: the GUI queues the figures
// to its progress bar, orvanictl draws a bar on a terminal.
//
// Thread-safe. The observer is called with the tracker's lock released, from
// whichever thread changed the figures.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

class IProgressObserver {
public:
    virtual ~IProgressObserver() = default;
    // The bar's range is 0..total (16-bit) and its position `position`.
    virtual void OnProgress(std::uint32_t total, std::uint32_t position) = 0;
};

class CProgressTracker {
public:
    using Handle = std::uint32_t;

    CProgressTracker() = default;
    CProgressTracker(const CProgressTracker&) = delete;
    CProgressTracker& operator=(const CProgressTracker&) = delete;

    // Connects the front end's bar: total 1, position 0. Null detaches.
    void Attach(IProgressObserver* observer);
    // Opens a range of n steps; its handle is the number of ranges already
    // open x 247, exclusive-or 0xA55AA55A.
    Handle Begin(std::uint32_t steps);
    void Advance(Handle handle, std::uint32_t steps = 1);
    // Takes the range's steps out of the total and its done steps out of the
    // position. Unknown handles are ignored.
    void End(Handle handle);
    // Connecting nudges up (a connected idle program shows a full bar),
    // disconnecting nudges down.
    void Nudge(bool up);

    std::uint32_t Total() const;
    std::uint32_t Position() const;
    std::size_t OpenRanges() const;

private:
    struct Range {
        std::uint32_t total = 0;
        std::uint32_t done = 0;
    };
    void Notify(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    IProgressObserver* observer_ = nullptr;
    std::map<Handle, Range> ranges_;
    std::uint32_t total_ = 1;
    std::uint32_t position_ = 0;
};
