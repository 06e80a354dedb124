// Child processes over posix_spawn.
#include "common/platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "common/platform/last_error.h"

extern char** environ;

namespace platform {
namespace {

constexpr const char* kNullDevice = "/dev/null";

// Accepts only a regular file with execute permission for this process. stat follows symbolic
// links, so a link to a program counts.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The pieces posix_spawn needs, released on every path.
class CSpawnSetup {
public:
    // Both objects are initialized here and destroyed together, so every return out of Start
    // releases them.
    CSpawnSetup() {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attributes_);
    }
    ~CSpawnSetup() {
        ::posix_spawnattr_destroy(&attributes_);
        ::posix_spawn_file_actions_destroy(&actions_);
    }
    CSpawnSetup(const CSpawnSetup&) = delete;
    CSpawnSetup& operator=(const CSpawnSetup&) = delete;

    posix_spawn_file_actions_t* actions() { return &actions_; }
    posix_spawnattr_t* attributes() { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// The child starts with default signal handling and nothing blocked, whatever
// the starting thread had (a reader thread may block signals; a parent may
// ignore SIGPIPE, which the child must not inherit).
void ResetSignals(posix_spawnattr_t* attributes, bool ownGroup) {
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(attributes, &none);
    ::posix_spawnattr_setsigdefault(attributes, &all);
    // Without these flags, posix_spawn would ignore the mask and default dispositions set above.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // Process group 0 means the child's own pid, so the group id equals the pid; Terminate relies
    // on this when it signals -pid.
    if (ownGroup) {
        ::posix_spawnattr_setpgroup(attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    ::posix_spawnattr_setflags(attributes, flags);
}

void RouteStream(posix_spawn_file_actions_t* actions, int target_fd, ChildStream how, int pipe_write_fd) {
    switch (how) {
        case ChildStream::kInherit:
            break;
        case ChildStream::kDiscard:
            ::posix_spawn_file_actions_addopen(actions, target_fd, kNullDevice, O_WRONLY, 0);
            break;
        case ChildStream::kPipe:
            // dup2 clears close-on-exec on the copy, so only fds 1/2 reach the child.
            ::posix_spawn_file_actions_adddup2(actions, pipe_write_fd, target_fd);
            break;
    }
}

// Any other status answers -1. For example, a child ended by SIGKILL (9) gives 128 + 9 = 137.
int ExitCodeFromStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return kSignalExitBase + WTERMSIG(status);
    return -1;
}

}  // namespace

// The read end is closed first. Terminate then Wait kill and reap a running child; for a child
// already reaped, Wait just answers the stored code.
CChildProcess::~CChildProcess() {
    CloseOutput();
    if (process_ != kNoHandle) {
        Terminate();
        Wait();
    }
}

bool CChildProcess::Start(const std::vector<std::string>& argv, const ChildOptions& options) {
    // process_ is never reset after a start, so one object starts at most one child.
    if (process_ != kNoHandle || argv.empty() || argv[0].empty()) {
        SetLastError(kErrorInvalidParameter);
        return false;
    }
    // The program is resolved before any pipe or spawn work, so a missing program is reported as
    // not found; posix_spawn then gets the full path.
    const std::string program = FindProgram(argv[0]);
    if (program.empty()) {
        SetLastError(kErrorFileNotFound);
        return false;
    }

    const bool wants_pipe = options.output == ChildStream::kPipe || options.error == ChildStream::kPipe;
    int pipe_fds[2] = {-1, -1};
    // One pipe serves both streams. Both ends are close-on-exec, so no program this process starts
    // inherits them.
    if (wants_pipe && ::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        SetLastErrorFromErrno();
        return false;
    }

    CSpawnSetup setup;
    ResetSignals(setup.attributes(), options.ownProcessGroup);
    ::posix_spawn_file_actions_addopen(setup.actions(), STDIN_FILENO, kNullDevice, O_RDONLY, 0);
    // When both streams say kPipe, fds 1 and 2 become copies of the same write end and interleave
    // in one pipe.
    RouteStream(setup.actions(), STDOUT_FILENO, options.output, pipe_fds[1]);
    RouteStream(setup.actions(), STDERR_FILENO, options.error, pipe_fds[1]);
    if (!options.working_folder.empty())
        ::posix_spawn_file_actions_addchdir_np(setup.actions(), options.working_folder.c_str());

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // argv outlives the spawn call, so pointers into its strings suffice for the char* array.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    const int spawn_error = ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), args.data(), environ);
    if (pipe_fds[1] >= 0) ::close(pipe_fds[1]);  // the child holds its copies; EOF comes when they close
    // posix_spawn returns its error number instead of setting errno.
    if (spawn_error != 0) {
        if (pipe_fds[0] >= 0) ::close(pipe_fds[0]);
        SetLastError(ErrorFromErrno(spawn_error));
        return false;
    }

    // The fields are set under the lock so that Terminate or TryWait on another thread sees a
    // complete child.
    std::lock_guard<std::mutex> lock(mutex_);
    process_ = pid;  // never -1 after a successful spawn
    id_ = pid;
    output_ = pipe_fds[0];
    own_group_ = options.ownProcessGroup;
    reaped_ = false;
    exit_code_ = 0;
    return true;
}

long CChildProcess::ReadOutput(char* buffer, std::size_t size) {
    if (output_ == kNoHandle) return 0;
    for (;;) {
        // EINTR retries, so a signal never looks like an error; 0 marks the end of the output.
        const ssize_t count = ::read(static_cast<int>(output_), buffer, size);
        if (count >= 0) return static_cast<long>(count);
        if (errno == EINTR) continue;
        SetLastErrorFromErrno();
        return -1;
    }
}

void CChildProcess::CloseOutput() {
    if (output_ != kNoHandle) {
        ::close(static_cast<int>(output_));
        // Resetting the handle makes a second call, such as the one from the destructor, do
        // nothing.
        output_ = kNoHandle;
    }
}

std::optional<int> CChildProcess::ReapLocked(bool block) {
    // Once reaped, the pid may already name another process, so only the stored code is answered.
    if (reaped_) return exit_code_;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(static_cast<pid_t>(process_), &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    // 0 only comes with WNOHANG and means the child still runs.
    if (result == 0) return std::nullopt;
    if (result < 0) {
        SetLastErrorFromErrno();
        return std::nullopt;
    }
    reaped_ = true;
    exit_code_ = ExitCodeFromStatus(status);
    return exit_code_;
}

std::optional<int> CChildProcess::Wait() {
    if (process_ == kNoHandle) {
        SetLastError(kErrorInvalidHandle);
        return std::nullopt;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (reaped_) return exit_code_;
    }
    // Wait without reaping, outside the lock, so Terminate stays possible
    // meanwhile; the pid cannot be reused before the reap below.
    siginfo_t info {};
    int result;
    do {
        result = ::waitid(P_PID, static_cast<id_t>(static_cast<pid_t>(process_)), &info, WEXITED | WNOWAIT);
    } while (result < 0 && errno == EINTR);
    std::lock_guard<std::mutex> lock(mutex_);
    // A failed waitid is ignored when another thread reaped the child meanwhile. In every other
    // case the child is a zombie by now, so the blocking reap returns at once.
    if (result < 0 && !reaped_) {
        SetLastErrorFromErrno();
        return std::nullopt;
    }
    return ReapLocked(true);
}

std::optional<int> CChildProcess::TryWait() {
    if (process_ == kNoHandle) {
        SetLastError(kErrorInvalidHandle);
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return ReapLocked(false);
}

bool CChildProcess::Terminate() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (process_ == kNoHandle) {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    // A reaped pid is never signaled, since it may name another process; the call still counts as
    // done.
    if (reaped_) return true;
    // The group outlives its leader while a member lives; until the leader
    // is reaped its pid cannot name another group.
    if (own_group_ && ::kill(-static_cast<pid_t>(process_), SIGKILL) == 0) return true;
    // With no group, or when the group signal failed, the child alone is killed.
    if (::kill(static_cast<pid_t>(process_), SIGKILL) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    // A name with a slash is checked as given, relative to the current folder.
    if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
    const char* path_variable = std::getenv("PATH");
    // An unset PATH uses a fixed list. An empty PATH is searched as one empty entry, which is the
    // current folder.
    const std::string search = path_variable ? path_variable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        // For PATH "/a::/b" the entries are /a, the current folder, then /b; the first executable
        // match wins.
        const std::size_t end = search.find(':', start);
        const std::string_view entry =
            std::string_view(search).substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty PATH entry means the current folder.
        std::string candidate(entry.empty() ? std::string_view(".") : entry);
        candidate.append("/").append(name);
        if (IsExecutableFile(candidate)) return candidate;
        if (end == std::string::npos) return {};
        start = end + 1;
    }
}

std::optional<int> RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
    CChildProcess child;
    if (!child.Start(argv, options)) return std::nullopt;
    // A pipe nobody reads would stall the child once it is full.
    if (options.output == ChildStream::kPipe || options.error == ChildStream::kPipe) {
        char sink[4096];
        // Reading until 0 or -1 drains every byte, so the child can finish before Wait.
        while (child.ReadOutput(sink, sizeof sink) > 0) {
        }
        child.CloseOutput();
    }
    // A failed wait also answers nullopt, with the last error from the wait.
    return child.Wait();
}

}  // namespace platform
