// The runner over CChildProcess: a reader thread per child waits for the
// output pipe together with a wake-up (so the runner can always stop it),
// cuts lines and hands them to the sink.
#include "common/platform/child_runner.h"

#include <optional>

#include "common/platform/last_error.h"
#include "common/platform/line_cutter.h"
#include "common/platform/output_waiter.h"

namespace platform {
namespace {

// One item queued for Run: a line of output, or, when finished is set, the end together with its
// result word.
struct Event {
    bool finished = false;
    std::string line;
    ResultWord result = 0;
};

}  // namespace

// State shared by the runner, its reader thread and a queueing sink, all guarded by mutex. changed
// is notified after a cancel, after each queued event and when the reader ends. wake lets the
// runner break the reader out of its wait on the pipe.
struct CChildRunner::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
    bool cancelled = false;
    bool jobOpen = false;        // BeginJob until the job's child started
    bool cancelPending = false;  // a Cancel while the open job had no child yet
    ResultWord result = 0;
    std::deque<Event> events;  // synchronous runs only
    COutputWaiter wake;
};

// Queues what the reader reports, for Run to deliver on its own thread.
class CChildRunner::CQueueSink final : public IChildOutputSink {
public:
    explicit CQueueSink(Shared& shared) : shared_(shared) {}
    // The cookie is dropped here, because Run delivers each event with its own command's cookie.
    void OnChildLine(const std::string& line, std::uint32_t) override { Push({false, line, 0}); }
    void OnChildFinished(ResultWord result, std::uint32_t) override { Push({true, {}, result}); }

private:
    // The notify comes after the lock is released, so the woken Run thread can take the lock at
    // once.
    void Push(Event event) {
        {
            std::lock_guard lock(shared_.mutex);
            shared_.events.push_back(std::move(event));
        }
        shared_.changed.notify_all();
    }
    Shared& shared_;
};

CChildRunner::CChildRunner() : shared_(std::make_shared<Shared>()) {}

// Cancel comes first so a running child is killed and its pipe ends, and the join then does not
// wait for the child to exit on its own.
CChildRunner::~CChildRunner() {
    Cancel();
    JoinReader();
}

bool CChildRunner::Running() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->running;
}

void CChildRunner::Cancel() {
    {
        std::lock_guard lock(shared_->mutex);
        // child_ is only touched while running is true, and Launch sets both under the same lock.
        if (!shared_->running) {
            // A cancel made while a job has no child yet is kept for the next Launch; any other
            // cancel without a running child is dropped.
            if (shared_->jobOpen) shared_->cancelPending = true;
            return;
        }
        shared_->cancelled = true;
        // The killed child's pipe ends close, so the reader sees the end.
        if (child_) child_->Terminate();
    }
    shared_->changed.notify_all();
}

void CChildRunner::BeginJob() {
    std::lock_guard lock(shared_->mutex);
    shared_->jobOpen = true;
    // This also clears a cancel left over from an earlier job, so that cancel cannot refuse this
    // job's start.
    shared_->cancelPending = false;
}

void CChildRunner::JoinReader() {
    if (reader_.joinable()) reader_.join();
}

// Both Start and Run go through here. Every failure except the busy one reports OnChildFinished to
// the sink, so the caller sees exactly one end.
bool CChildRunner::Launch(const ChildCommand& command, IChildOutputSink& sink) {
    bool cancelled = false;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->running) {
            SetLastError(kErrorBusy);
            return false;
        }
        // Taking the pending cancel also closes the job, so a later Cancel without BeginJob is not
        // kept.
        cancelled = shared_->cancelPending;
        shared_->jobOpen = false;
        shared_->cancelPending = false;
    }
    if (cancelled) {
        // Outside the lock: a queueing sink takes it.
        sink.OnChildFinished(kErrorCancelled, command.cookie);
        SetLastError(kErrorCancelled);
        return false;
    }
    // A reader still joinable here has already cleared running, so the join returns once it has
    // delivered its end.
    JoinReader();  // an earlier asynchronous run that has ended
    child_.reset();
    if (!shared_->wake.Valid()) {
        SetLastError(kErrorNotEnoughMemory);
        sink.OnChildFinished(kErrorNotEnoughMemory, command.cookie);
        return false;
    }
    // Drop a wake-up left from an earlier cancel.
    shared_->wake.Drain();

    ChildOptions options;
    options.working_folder = command.workingFolder;
    options.output = ChildStream::kPipe;
    options.error = ChildStream::kPipe;
    options.ownProcessGroup = true;
    auto child = std::make_unique<CChildProcess>();
    if (!child->Start(command.argv, options)) {
        // The error is saved before the sink runs, because the sink's code may overwrite the last
        // error; it is set again for the caller afterwards.
        const ErrorCode error = LastError();
        sink.OnChildFinished(error, command.cookie);
        SetLastError(error);
        return false;
    }
    {
        // running and the cleared queue are set only after a successful start, in one locked step
        // with child_, so Cancel sees all three together.
        std::lock_guard lock(shared_->mutex);
        child_ = std::move(child);
        shared_->running = true;
        shared_->cancelled = false;
        shared_->result = 0;
        shared_->events.clear();
    }
    try {
        // The reader keeps a raw pointer to the sink, so the sink must stay alive until the reader
        // is joined.
        reader_ = std::thread(&CChildRunner::ReaderMain, this, &sink, command.cookie);
    } catch (const std::system_error& e) {
        const ErrorCode error = ErrorFromErrorCode(e.code());
        {
            std::lock_guard lock(shared_->mutex);
            // running is cleared before child_ is reset, so a concurrent Cancel no longer reaches
            // for the child being destroyed.
            shared_->running = false;
        }
        child_.reset();  // kills and reaps the child, closes the pipe
        sink.OnChildFinished(error, command.cookie);
        SetLastError(error);
        return false;
    }
    return true;
}

// Runs on the reader thread. Each pass waits until the pipe has data, the wake-up fires, or
// waiting fails, then reads at most one chunk and feeds it to the cutter. A read of zero is the
// end of the pipe and ends the loop.
void CChildRunner::ReaderMain(IChildOutputSink* sink, std::uint32_t cookie) {
    CChildProcess& child = *child_;
    CLineCutter cutter;
    char buffer[kReaderChunkBytes];
    ErrorCode readError = kErrorSuccess;
    bool stopped = false;
    for (;;) {
        const COutputWaiter::Outcome outcome = shared_->wake.Wait(child);
        if (outcome == COutputWaiter::kFailed) {
            readError = LastError();
            break;
        }
        if (outcome == COutputWaiter::kWoken) {
            stopped = true;
            break;
        }
        const long count = child.ReadOutput(buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            readError = LastError();
            break;
        }
        for (const std::string& line : cutter.Feed(std::string_view(buffer, static_cast<std::size_t>(count))))
            sink->OnChildLine(line, cookie);
    }
    child.CloseOutput();
    // Text after the last line end is delivered as a final line once the pipe is closed.
    if (std::optional<std::string> last = cutter.Finish()) sink->OnChildLine(*last, cookie);

    ResultWord result = readError;
    // The exit code is ignored after a wake-up or a read error. A wake-up leaves the result at
    // kErrorSuccess, but wake-ups only follow a cancel, which turns it into 1223 below.
    if (stopped || readError != kErrorSuccess) {
        // Whatever still runs is ended, so no child outlives its run.
        child.Terminate();
        child.Wait();
    } else if (const std::optional<int> code = child.Wait()) {
        result = ChildRanResult(*code);
    } else {
        result = LastError();
    }
    {
        std::lock_guard lock(shared_->mutex);
        // A cancel overrides any outcome, even a normal exit that raced with it.
        if (shared_->cancelled) result = kErrorCancelled;
        shared_->result = result;
        // running is cleared and waiters are notified before the sink hears the end; Wait's join
        // still waits for that call to return.
        shared_->running = false;
    }
    shared_->changed.notify_all();
    sink->OnChildFinished(result, cookie);
}

bool CChildRunner::Start(const ChildCommand& command, IChildOutputSink& sink) {
    return Launch(command, sink);
}

ResultWord CChildRunner::Wait() {
    // Joining first ensures the sink's OnChildFinished has returned before the result is read.
    JoinReader();
    std::lock_guard lock(shared_->mutex);
    return shared_->result;
}

// Launches with a queueing sink so the reader's lines are delivered on this thread. The loop waits
// up to kPumpInterval when there is a pump, otherwise up to kCancelReaderWait. It takes the whole
// queue at once and delivers the events in order until the end event arrives.
ResultWord CChildRunner::Run(const ChildCommand& command, IChildOutputSink& sink, const std::function<void()>& pump) {
    CQueueSink queue(*shared_);
    // Any failure Launch reported went to the queue, whose event is never read here, so the
    // caller's sink is told at this point.
    if (!Launch(command, queue)) {
        const ErrorCode error = LastError();
        sink.OnChildFinished(error, command.cookie);
        SetLastError(error);
        return error;
    }
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> cancelledAt;
    bool readerStopped = false;
    ResultWord result = kErrorCancelled;
    for (bool finished = false; !finished;) {
        std::deque<Event> events;
        {
            std::unique_lock lock(shared_->mutex);
            // Besides events, a cancel wakes the wait once, so its time is noted at once; after
            // that only events wake it.
            auto ready = [&] { return !shared_->events.empty() || (shared_->cancelled && !cancelledAt); };
            if (pump)
                shared_->changed.wait_for(lock, kPumpInterval, ready);
            else
                shared_->changed.wait_for(lock, kCancelReaderWait, ready);
            events.swap(shared_->events);
            if (shared_->cancelled && !cancelledAt) cancelledAt = Clock::now();
        }
        for (const Event& event : events) {
            if (event.finished) {
                result = event.result;
                finished = true;
            } else {
                sink.OnChildLine(event.line, command.cookie);
            }
        }
        if (finished) break;
        // A killed child's pipe normally ends at once; one whose output is
        // held open by a process outside its group gets this long.
        if (cancelledAt && !readerStopped && Clock::now() - *cancelledAt >= kCancelReaderWait) {
            // Stops the reader's wait. The reader then terminates and reaps the child and queues
            // the end, which ends this loop.
            shared_->wake.Wake();
            readerStopped = true;
        }
        if (pump) pump();
    }
    // The reader queued its end as its last delivery, so this join returns promptly. The child is
    // released before the caller's sink hears the end.
    JoinReader();
    child_.reset();
    sink.OnChildFinished(result, command.cookie);
    SetLastError(result);
    return result;
}

}  // namespace platform
