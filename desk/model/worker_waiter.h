// CWorkerWaiter: a notify target for front ends without an event loop
// (orvanictl, benchmarks, tests): counts completions and lets the caller wait
// until a worker has served all its requests.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

#include "desk/model/program_thread.h"

class CWorkerWaiter : public IProgramNotify {
public:
    void OnWorkerCompleted(CProgramThread& worker, std::uint32_t served) override {
        std::lock_guard lock(mutex_);
        served_[&worker] += served;
        ++passes_[&worker];
        changed_.notify_all();
    }
    // Waits until `worker` has no outstanding request (or the time is up).
    bool WaitIdle(CProgramThread& worker, std::chrono::milliseconds timeout = std::chrono::hours(1)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return worker.Outstanding() == 0; });
    }
    std::uint32_t Served(CProgramThread& worker) {
        std::lock_guard lock(mutex_);
        return served_[&worker];
    }
    std::uint32_t Passes(CProgramThread& worker) {
        std::lock_guard lock(mutex_);
        return passes_[&worker];
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<const CProgramThread*, std::uint32_t> served_;
    std::map<const CProgramThread*, std::uint32_t> passes_;
};
