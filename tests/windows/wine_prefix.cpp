/*
 * Runs Linux programs, and Windows programs through Wine, for tests, with standard output and
 * error captured in files of a temporary folder. RunNative starts a run in a process group of its
 * own and polls it until it exits or its time limit passes; at the limit the whole group is
 * killed. CWinePrefix builds one prefix on first use with wineboot, trying up to kBootAttempts
 * times, and keeps the reason as text when it cannot. Run, AddRegistryValue and the prefix's own
 * wineserver call all go through RunNative with Environment(), so each sees the same WINEPREFIX.
 */
#include "tests/windows/wine_prefix.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// The current environment, which MergedEnvironment copies for each run.
extern char** environ;

namespace wine {
namespace {

// How often a run is looked at while it has not ended.
constexpr std::chrono::milliseconds kRunPollStep{20};

// A file that cannot be opened gives empty text, so a run that wrote nothing reads as "".
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A temporary folder of our own, removed with its content.
std::string MakeTempFolder(const std::string& prefix) {
    // mkdtemp fills in the XXXXXX inside the string's own buffer; on failure the empty string
    // tells callers there is no folder.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// A variable named in `changes` is dropped from the inherited set and then added back only with a
// non-empty value, so {"DISPLAY", ""} removes DISPLAY while {"WINEDEBUG", "-all"} replaces it.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        if (!changes.count(name)) merged.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) merged.push_back(name + "=" + value);
    return merged;
}

}  // namespace

// Only a '\r' directly before '\n' is dropped: "a\r\nb\r" becomes "a\nb\r".
std::string UnixLineEnds(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        result.push_back(text[i]);
    }
    return result;
}

RunResult RunNative(const std::vector<std::string>& argv, const std::string& workingFolder,
                    const std::map<std::string, std::string>& environment, std::chrono::seconds limit) {
    RunResult result;
    const std::string capture = MakeTempFolder("orvani-run");
    // With no capture folder or no program, the result keeps exitCode -1 and empty output.
    if (capture.empty() || argv.empty()) return result;
    const std::string outPath = capture + "/out";
    const std::string errPath = capture + "/err";

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    // Files rather than pipes: a wineserver that inherits them cannot hold
    // the run open.
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child changes folder before it starts; an empty folder keeps ours.
    if (!workingFolder.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    // A group of its own, so a run over its time ends with all it started.
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);

    // The pointers point into `argv` and `env`, which outlive posix_spawnp; exec takes char*, but
    // nothing writes through them.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env = MergedEnvironment(environment);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, args.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (spawned == 0) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        for (;;) {
            // WNOHANG gives 0 while the run goes on, so the loop looks again every kRunPollStep; a
            // negative answer means the wait itself failed, and status -1 keeps exitCode at -1.
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) break;
            if (done < 0) {
                status = -1;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                result.timedOut = true;
                ::kill(-pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(kRunPollStep);
        }
        // Only a normal exit sets exitCode (exit(3) gives 3); death by a signal or by the time
        // limit leaves -1.
        if (!result.timedOut && status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    std::error_code ignored;
    // Removing the capture folder also removes the out and err files just read.
    std::filesystem::remove_all(capture, ignored);
    return result;
}

CWinePrefix& CWinePrefix::Shared() {
    // Built on the first call and destroyed when the program ends, and that destruction removes
    // the prefix.
    static CWinePrefix prefix;
    return prefix;
}

CWinePrefix::CWinePrefix() : wine_(ORVANI_WINE) {
    // A program path holding "NOTFOUND" is CMake's mark for a program it could not find.
    if (wine_.empty() || wine_.find("NOTFOUND") != std::string::npos || ::access(wine_.c_str(), X_OK) != 0) {
        why_not_ = "no Wine program (install wine64)";
        return;
    }
    // A first boot on a machine busy with other tests can fail where the
    // next one works: a skip is only for a Wine that cannot start at all.
    for (int attempt = 0; attempt < kBootAttempts; ++attempt) {
        // Throws away the folder and server of the failed attempt, because Boot makes a fresh
        // folder each time.
        if (attempt > 0) RemovePrefix();
        if (Boot()) return;
    }
}

bool CWinePrefix::Boot() {
    path_ = MakeTempFolder("orvani-wine");
    if (path_.empty()) {
        why_not_ = "no temporary folder for the Wine prefix";
        return false;
    }
    // wineboot makes the prefix and waits until it is ready.
    const RunResult boot = RunNative({wine_, "wineboot", "--init"}, {}, Environment());
    // A zero exit alone is not enough; drive_c must exist too.
    if (boot.exitCode == 0 && std::filesystem::exists(path_ + "/drive_c")) {
        why_not_.clear();
        return true;
    }
    // Standard error is cut to 400 characters to keep the skip message short.
    why_not_ = boot.timedOut ? "wineboot did not end within " + std::to_string(kRunLimit.count()) + " s"
                             : "wineboot failed (exit " + std::to_string(boot.exitCode) + "): " + boot.err.substr(0, 400);
    return false;
}

// Ends the prefix's wineserver and removes the prefix.
void CWinePrefix::RemovePrefix() {
    if (path_.empty()) return;
    const std::string server = ORVANI_WINESERVER;
    if (!server.empty() && server.find("NOTFOUND") == std::string::npos)
        RunNative({server, "-k"}, {}, Environment(), std::chrono::seconds(30));
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
}

CWinePrefix::~CWinePrefix() { RemovePrefix(); }

std::map<std::string, std::string> CWinePrefix::Environment() const {
    // Uses path_, so it only names the right prefix after Boot has set it.
    return {{"WINEPREFIX", path_},
            {"WINEDEBUG", "-all"},
            // No offer to install Mono or Gecko, which would wait for a click.
            {"WINEDLLOVERRIDES", "mscoree,mshtml="},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""}};
}

RunResult CWinePrefix::Run(const std::vector<std::string>& argv, const std::string& workingFolder,
                           std::chrono::seconds limit) const {
    // wine_ comes first, so argv[0] becomes the .exe path that Wine starts.
    std::vector<std::string> full{wine_};
    full.insert(full.end(), argv.begin(), argv.end());
    return RunNative(full, workingFolder, Environment(), limit);
}

bool CWinePrefix::AddRegistryValue(const std::string& key, const std::string& name, const std::string& value) const {
    // /f overwrites an existing value without asking, which would otherwise wait for input.
    return Run({"reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", value, "/f"}).exitCode == 0;
}

std::string CWinePrefix::WindowsPath(const std::string& linuxPath) {
    // Relative paths are resolved against the current folder and normalised: "/tmp/a/../b" gives
    // "Z:\tmp\b".
    std::string path = "Z:" + std::filesystem::absolute(linuxPath).lexically_normal().string();
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string WindowsBinFolder() { return ORVANI_WINDOWS_BIN_DIR; }

std::string WindowsProgram(const std::string& name) { return WindowsBinFolder() + "/" + name + ".exe"; }

}  // namespace wine
