// Running the Windows build of our programs under Wine, for tests.
//
// CWinePrefix::Shared() is a private Wine prefix made once per test program
// (a fresh WINEPREFIX in a temporary folder, Wine's debug output and its
// Mono/Gecko installer dialogs off, no display), removed with its wineserver
// when the program ends. Programs run from an argument vector, never through
// a shell, with their exit code, standard output and standard error captured
// and a time limit that ends a hung run.
//
// ORVANI_REQUIRE_WINE() skips a test, with the reason, only when Wine cannot
// start at all on this machine (not installed, or the prefix cannot be made);
// a missing Windows build is a failure, not a skip.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wine {

// Generous: the first start of a program in a fresh prefix loads a lot.
inline constexpr std::chrono::seconds kRunLimit{120};

struct RunResult {
    // The exit code; -1 when the run did not end by itself (time limit, or it
    // could not be started).
    int exitCode = -1;
    std::string out;
    std::string err;
    bool timedOut = false;
};

// Runs a Linux program (the reference build, or Wine itself) with the
// environment changed by `environment` (an empty value removes the
// variable). Standard input is the null device.
RunResult RunNative(const std::vector<std::string>& argv, const std::string& workingFolder = {},
                    const std::map<std::string, std::string>& environment = {},
                    std::chrono::seconds limit = kRunLimit);

// Text with "\r\n" line ends as "\n" (Windows programs write text mode).
std::string UnixLineEnds(const std::string& text);

class CWinePrefix {
public:
    static CWinePrefix& Shared();
    ~CWinePrefix();
    CWinePrefix(const CWinePrefix&) = delete;
    CWinePrefix& operator=(const CWinePrefix&) = delete;

    bool Usable() const { return why_not_.empty(); }
    const std::string& WhyNotUsable() const { return why_not_; }
    const std::string& Path() const { return path_; }

    // Runs a Windows program (a Linux path to the .exe) with its arguments.
    RunResult Run(const std::vector<std::string>& argv, const std::string& workingFolder = {},
                  std::chrono::seconds limit = kRunLimit) const;
    // `wine reg add KEY /v NAME /t REG_SZ /d VALUE /f`; true when it worked.
    bool AddRegistryValue(const std::string& key, const std::string& name, const std::string& value) const;
    // The Windows name of a Linux path, through the prefix's Z: drive.
    static std::string WindowsPath(const std::string& linuxPath);

private:
    CWinePrefix();
    bool Boot();
    void RemovePrefix();
    std::map<std::string, std::string> Environment() const;

    static constexpr int kBootAttempts = 2;

    std::string wine_;
    std::string path_;
    std::string why_not_;
};

// The folder of the Windows build's programs (build-windows/bin).
std::string WindowsBinFolder();
// The path of one Windows program there ("blipwave" gives .../blipwave.exe).
std::string WindowsProgram(const std::string& name);

}  // namespace wine

#define ORVANI_REQUIRE_WINE()                                                                    \
    do {                                                                                         \
        if (!::wine::CWinePrefix::Shared().Usable())                                             \
            GTEST_SKIP() << "Wine cannot start here: " << ::wine::CWinePrefix::Shared().WhyNotUsable(); \
    } while (0)
