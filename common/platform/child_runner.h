// CChildRunner: runs one companion program (koltapack, koltaflash, blipwave)
// as a child process, reads its console output on a reader thread, cuts it
// into lines (CLineCutter) and tells the caller about every line and about the
// end, and lets the caller cancel.
//
// The child is started from an argument vector, never through a shell, in a
// process group of its own (so a cancel ends it and everything it started,
// and a Ctrl+C on the terminal reaches only us); its standard output and
// standard error share one pipe; its standard input is /dev/null.
//
// Result word (what Run answers, what OnChildFinished carries, and what is
// left as the thread's last error after Run):
//   - bit 31 set: the child ran; the low 31 bits are its exit code
//     (exit 0 gives 0x80000000; a child ended by a signal gives 128 + signal);
//   - bit 31 clear: a system error, the child did not run to its end
//     (2 the program was not found, 1223 cancelled, ...).
//
// Two ways to run:
//   - Run(): synchronous. Lines and the end reach the sink on the calling
//     thread; `pump` is called at least every kPumpInterval meanwhile, so a
//     caller with an event loop keeps it alive (and a Cancel button or a
//     SIGINT flag checked there can call Cancel()).
//   - Start(): asynchronous. Lines and the end reach the sink on the reader
//     thread; the sink must hand them over to its own thread (the GUI emits a
//     queued signal). Exactly one OnChildFinished follows the last line.
// Cancel() may be called from any thread, at any time.
//
// Every descriptor, process and thread is released on every path: the
// destructor cancels a child still running and joins the reader.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/platform/process.h"

namespace platform {

using ResultWord = std::uint32_t;

inline constexpr ResultWord kChildRanBit = 0x80000000u;
// Bytes taken from the pipe by one read of the reader thread.
inline constexpr std::size_t kReaderChunkBytes = 1024;
// How long a cancel waits for the reader to deliver what the killed child
// left in the pipe before the reader is told to stop.
inline constexpr std::chrono::milliseconds kCancelReaderWait{15000};
// Longest pause between two calls of Run's pump.
inline constexpr std::chrono::milliseconds kPumpInterval{20};

inline bool ChildRan(ResultWord result) { return (result & kChildRanBit) != 0; }
inline int ChildExitCode(ResultWord result) { return static_cast<int>(result & ~kChildRanBit); }
inline ResultWord ChildRanResult(int exitCode) { return kChildRanBit | (static_cast<ResultWord>(exitCode) & ~kChildRanBit); }
// Ran and returned 0.
inline bool ChildSucceeded(ResultWord result) { return result == kChildRanBit; }

struct ChildCommand {
    // argv[0] is the program (a path, or a name looked up in PATH).
    std::vector<std::string> argv;
    // Current folder of the child; empty means ours.
    std::string workingFolder;
    // Handed back unchanged with every notification of this run.
    std::uint32_t cookie = 0;
};

// What a running child produces. See the class comment for the thread.
class IChildOutputSink {
public:
    virtual ~IChildOutputSink() = default;
    // One output line without its line end; an overwrite line's successor
    // starts with "\r" (see CLineCutter).
    virtual void OnChildLine(const std::string& line, std::uint32_t cookie) = 0;
    // The end: the result word.
    virtual void OnChildFinished(ResultWord result, std::uint32_t cookie) = 0;
};

class CChildRunner {
public:
    CChildRunner();
    ~CChildRunner();
    CChildRunner(const CChildRunner&) = delete;
    CChildRunner& operator=(const CChildRunner&) = delete;

    // Synchronous run; answers the result word and leaves it as the thread's
    // last error. A program that cannot be started reports
    // OnChildFinished(system error) too.
    ResultWord Run(const ChildCommand& command, IChildOutputSink& sink, const std::function<void()>& pump = {});

    // Asynchronous start. False (last error set) when the child could not be
    // started or a child is still running; OnChildFinished(system error) has
    // then been called already, on this thread, unless a child was running.
    // The sink must outlive the run (the destructor or Wait ends it).
    bool Start(const ChildCommand& command, IChildOutputSink& sink);
    // Waits for an asynchronous run to end (its OnChildFinished delivered)
    // and answers its result word.
    ResultWord Wait();

    // Terminates the running child and its process group; the run ends with
    // 1223. With no child running, nothing happens, unless a job is open
    // (BeginJob): then the job's next start is refused with 1223, so a
    // Cancel pressed while a job still prepares its child is not lost.
    void Cancel();
    // Opens a job: from now until its child has started, a Cancel() is kept
    // for that start.
    void BeginJob();
    // A child started by this runner has not yet been reported finished.
    bool Running() const;

private:
    struct Shared;
    class CQueueSink;

    bool Launch(const ChildCommand& command, IChildOutputSink& sink);
    void ReaderMain(IChildOutputSink* sink, std::uint32_t cookie);
    void JoinReader();

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<CChildProcess> child_;
    std::thread reader_;
};

}  // namespace platform
