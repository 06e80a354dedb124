// Temporary files that must not outlive an interrupted program.
//
// A write that goes through a temporary file (an atomic replace, an export)
// registers the temporary's path while it exists. When the program is ended
// by SIGINT (Ctrl+C), SIGTERM or SIGHUP, the handler removes every registered
// file and then lets the signal end the program as it would have; the target
// files are untouched, so the user finds exactly what was there before.
//
// The handler is installed on the first registration, for each of the three
// signals whose disposition is still the default (a signal the program
// ignores or handles itself is left alone; a handler of its own is called
// after the files are removed). The registry is a fixed table of atomics, so
// the handler only uses async-signal-safe calls.
#pragma once

#include <string>

namespace platform {

// How many temporary files can be registered at once; a registration beyond
// that is not protected (the file is still removed on the normal paths).
inline constexpr int kMaxRegisteredTempFiles = 32;

// Registers `path` for its lifetime (or until Release).
class CTempFileRegistration {
public:
    CTempFileRegistration() = default;
    explicit CTempFileRegistration(const std::string& path);
    ~CTempFileRegistration();
    CTempFileRegistration(const CTempFileRegistration&) = delete;
    CTempFileRegistration& operator=(const CTempFileRegistration&) = delete;

    // Forgets the path: call once the file was renamed or removed.
    void Release();
    bool Registered() const { return slot_ >= 0; }

private:
    int slot_ = -1;
};

// How many paths are registered now (tests).
int RegisteredTempFileCount();

}  // namespace platform
