// CProgramThreadImpl: the template every background worker is built on.
//
// A worker owns one thread that serves requests one pass at a time. The
// request queue has depth one: a request made while a pass runs stops that
// pass at its next KeepGoing() check, and only the newest argument is served
// next (earlier unserved arguments are dropped). After every pass the worker
// tells its notify target how many requests the pass served, so the front end
// can keep a busy count that always returns to zero.
//
// Usage (CRTP): class CGroupReaderThread : public CProgramThreadImpl<CGroupReaderThread, Void>
// with a member `void Work(const Void&)` that calls KeepGoing() between module
// exchanges. Each worker's destructor calls Stop().
//
// Threads: Request/Start/Stop come from the front end's thread; the flags are
// touched only under the worker's own lock, which is never held while the work
// function runs (the work takes store and module locks instead).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "common/platform/current_thread.h"

class CProgramData;
class CProgramThread;

// The request argument of workers that take none.
struct Void {};

// Completion notifications of the workers.
class IProgramNotify {
public:
    virtual ~IProgramNotify() = default;
    // A pass of `worker` has ended, serving `served` requests. Called on the
    // worker's own thread; the GUI queues it to its thread (the message
    // WM_APP + 1 of the original program).
    virtual void OnWorkerCompleted(CProgramThread& worker, std::uint32_t served) = 0;
    // The command-file workers disable the main window while they run:
    // returns whether it was enabled before.
    virtual bool EnableMainWindow(bool enable) {
        (void)enable;
        return true;
    }
};

// What every worker has, whatever its argument type.
class CProgramThread {
public:
    CProgramThread(const CProgramThread&) = delete;
    CProgramThread& operator=(const CProgramThread&) = delete;

    // The class name ("CGroupReaderThread", ...), also the thread's name.
    const std::string& Name() const { return name_; }
    CProgramData& Data() const { return *data_; }
    // Where completions go (the main window); may be null.
    void SetNotify(IProgramNotify* notify) {
        std::lock_guard lock(mutex_);
        notify_ = notify;
    }
    IProgramNotify* Notify() const {
        std::lock_guard lock(mutex_);
        return notify_;
    }
    // The thread exists (between Start and Stop).
    bool Started() const {
        std::lock_guard lock(mutex_);
        return thread_.joinable();
    }
    // Whether the current pass may go on; work functions call it between
    // module exchanges and stop when it is false.
    bool KeepGoing() const {
        std::lock_guard lock(mutex_);
        return run_;
    }
    // Requests made and not yet reported.
    std::uint32_t Outstanding() const {
        std::lock_guard lock(mutex_);
        return requestCount_;
    }

protected:
    CProgramThread(CProgramData& data, std::string name) : data_(&data), name_(std::move(name)) {}
    ~CProgramThread() = default;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    IProgramNotify* notify_ = nullptr;
    bool run_ = false;
    bool pending_ = false;
    bool stop_ = false;
    std::uint32_t requestCount_ = 0;
    std::atomic<bool> ended_{false};
    CProgramData* data_;
    std::string name_;
};

template <class T, class Arg>
class CProgramThreadImpl : public CProgramThread {
public:
    // Between requests the thread also wakes at this interval (it is woken at
    // once by a request or Stop).
    static constexpr std::chrono::milliseconds kIdlePoll{100};

    // Creates the thread (a request made before Start stays pending and is
    // served first). Does nothing when the thread already runs.
    void Start() {
        std::lock_guard lock(mutex_);
        if (thread_.joinable()) return;
        run_ = false;
        stop_ = false;
        ended_ = false;
        thread_ = std::thread([this] { ThreadProc(); });
    }

    // Queue a request; the newest argument wins.
    void Request(const Arg& argument) {
        std::lock_guard lock(mutex_);
        ++requestCount_;
        run_ = false;
        pending_ = true;
        argument_ = argument;
        wake_.notify_all();
    }

    // Ends the thread and waits for it. Not from the worker's own thread (the
    // completion callback runs there: queue the Stop instead). `pump` runs while waiting, so a worker
    // blocked on the front end's thread (a message box marshalled there) can
    // finish; the GUI passes a function that serves such calls.
    void Stop(const std::function<void()>& pump = {}) {
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            run_ = false;
            pending_ = false;
            wake_.notify_all();
            thread = std::move(thread_);
        }
        if (thread.joinable()) {
            while (pump && !ended_.load()) {
                pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            thread.join();
        }
        ReportDropped();
    }

protected:
    CProgramThreadImpl(CProgramData& data, std::string name) : CProgramThread(data, std::move(name)) {}
    ~CProgramThreadImpl() = default;

private:
    // Requests that no pass will serve any more (the worker was stopped, or
    // never started) are reported as served, so the front end's busy count
    // returns to zero after a disconnection too.
    void ReportDropped() {
        std::uint32_t dropped = 0;
        IProgramNotify* notify = nullptr;
        {
            std::lock_guard lock(mutex_);
            dropped = requestCount_;
            requestCount_ = 0;
            notify = notify_;
        }
        if (dropped != 0 && notify) notify->OnWorkerCompleted(*this, dropped);
    }

    void ThreadProc() {
        platform::SetCurrentThreadName(name_);
        platform::LowerCurrentThreadPriority();
        std::unique_lock lock(mutex_);
        while (!stop_) {
            while (!pending_ && !stop_) wake_.wait_for(lock, kIdlePoll);
            if (stop_) break;
            run_ = true;
            pending_ = false;
            Arg argument = argument_;
            lock.unlock();
            static_cast<T*>(this)->Work(argument);
            lock.lock();
            run_ = false;
            // A newer request that arrived during the pass stays counted.
            std::uint32_t served = requestCount_ - (pending_ ? 1 : 0);
            requestCount_ -= served;
            IProgramNotify* notify = notify_;
            lock.unlock();
            if (notify) notify->OnWorkerCompleted(*this, served);
            lock.lock();
        }
        lock.unlock();
        ended_ = true;
    }

    Arg argument_{};
};
