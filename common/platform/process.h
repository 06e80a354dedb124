// Child processes: started from an argument vector (never through a shell),
// with standard output and standard error inherited, discarded or captured
// through a pipe, and their exit code collected.
//
// Used by the data builder to run the vendor tools and by the desktop program
// to run its companion programs and read their output on a reader thread.
// One thread may read the output while another waits for the end or
// terminates the child.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Where one of the child's standard streams goes.
enum class ChildStream {
    kInherit,  // the parent's stream
    kDiscard,  // /dev/null
    kPipe,     // the output pipe; output and error share one pipe when both say so
};

struct ChildOptions {
    // Current folder of the child; empty means the parent's.
    std::string working_folder;
    ChildStream output = ChildStream::kInherit;
    ChildStream error = ChildStream::kInherit;
    // The child leads a new process group, so Terminate ends it together with
    // everything it started, and a terminal's Ctrl+C reaches only the parent.
    bool ownProcessGroup = false;
};

// Exit code reported for a child ended by a signal: 128 + the signal number,
// as the shells report it (POSIX only).
inline constexpr int kSignalExitBase = 128;

class CChildProcess {
public:
    CChildProcess() = default;
    // A child still running is killed and reaped, so no process outlives its
    // owner unnoticed and no zombie is left behind. A reader thread must have
    // been joined before.
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Starts argv[0] (looked up in PATH when it has no "/") with the rest as
    // its arguments (on Windows quoted into one command line by the rules of
    // the C runtime, so the child's argv is ours). Standard input is always
    // the null device. False with the last
    // error set when the program cannot be started (2 when it is not found).
    bool Start(const std::vector<std::string>& argv, const ChildOptions& options);

    // Reads the captured output: the number of bytes read, 0 at the end of the
    // output (the child and every process it started closed the pipe), -1 on
    // an error (last error set). Without a pipe it answers 0.
    long ReadOutput(char* buffer, std::size_t size);
    // Closes the parent's read end early (a reader that gives up). Call it
    // from the thread that reads, never while another thread is reading.
    void CloseOutput();

    // Waits for the end of the child and answers its exit code
    // (kSignalExitBase + signal when a signal ended it); nullopt with the last
    // error set when there is no child or the wait fails.
    std::optional<int> Wait();
    // The exit code when the child has ended, nullopt while it runs.
    std::optional<int> TryWait();
    // Kills the child (SIGKILL), and its process group when it leads one (on
    // Windows: its job, the child and everything it started), unless it has
    // already been reaped.
    bool Terminate();

    bool Started() const { return process_ != kNoHandle; }
    // The parent's read end of the output pipe (kNoHandle without one), for a
    // reader that waits on it together with a wake-up.
    std::intptr_t OutputHandle() const { return output_; }
    // The system's id of the child (-1 before a start).
    std::int64_t Id() const { return id_; }

    // What the OS handles hold when there are none.
    static constexpr std::intptr_t kNoHandle = -1;

private:
    std::optional<int> ReapLocked(bool block);

    // The OS's own handles: the pid and the pipe's descriptor on POSIX; the
    // process, its job object and the pipe's HANDLE on Windows.
    std::intptr_t process_ = kNoHandle;
    std::intptr_t job_ = kNoHandle;
    std::intptr_t output_ = kNoHandle;
    std::int64_t id_ = -1;
    bool own_group_ = false;
    // Guards reaping against a concurrent Terminate: the pid stays ours (a
    // zombie at worst) until it is reaped under this lock.
    std::mutex mutex_;
    bool reaped_ = false;
    int exit_code_ = 0;
};

// Full path of a program: a name with "/" is answered as it is (when it
// exists and is executable), a plain name is searched in PATH. Empty when
// not found.
std::string FindProgram(const std::string& name);

// Starts a child, waits for it and answers its exit code; nullopt with the
// last error set when it cannot be started.
std::optional<int> RunChild(const std::vector<std::string>& argv, const ChildOptions& options);

}  // namespace platform
