// orvanictl as a child process of a test: its arguments, standard input from
// a text, standard output and error into files of the test's folder, and the
// settings folder inside it. Start and Wait apart let a test signal it while
// it runs.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

struct CtlRun {
    int code = -1;  // -1: ended by a signal
    std::string out;
    std::string err;
};

inline std::string ReadWholeText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CCtlChild {
public:
    // program: the orvanictl to run; folder: where the files go.
    CCtlChild(const CTempFolder& folder, std::vector<std::string> args, const std::string& input = "",
              const std::string& program = std::string(ORVANI_BIN_DIR) + "/orvanictl")
        : out_(folder.File("out" + std::to_string(++count_))), err_(folder.File("err" + std::to_string(count_))) {
        args.insert(args.begin(), program);
        const std::string in = folder.File("in");
        const std::string config = folder.File("config");
        std::ofstream(in, std::ios::binary) << input;
        pid_ = fork();
        if (pid_ == 0) {
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            int fds[3] = {open(in.c_str(), O_RDONLY), open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                          open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
            for (int k = 0; k < 3; ++k) dup2(fds[k], k);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~CCtlChild() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }
    CCtlChild(const CCtlChild&) = delete;
    CCtlChild& operator=(const CCtlChild&) = delete;

    // Waits (wall clock, in steps) until standard output holds `text`.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (ReadWholeText(out_).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Signal(int signal) const { kill(pid_, signal); }
    // A child still running after `limit` is killed (code -1), so a test
    // that went wrong fails instead of hanging.
    CtlRun Wait(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= end) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        waited_ = true;
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeText(out_), ReadWholeText(err_)};
    }

private:
    // Each child writes files of its own: a test waiting for a child's output
    // never reads what an earlier one left.
    static inline int count_ = 0;
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
    bool waited_ = false;
};
