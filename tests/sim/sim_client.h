// Test support: a client of the simulated module through CSerial, and a
// private ports folder per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/serial/serial.h"
#include "tests/support/temp_folder.h"

namespace simtest {

// Generous: the machine running the tests may be slow and busy.
inline constexpr std::uint32_t kReplyWaitMs = 5000;
// How long "nothing comes" is watched.
inline constexpr std::uint32_t kSilenceMs = 300;

// Value v as its argument character.
inline char Arg(int v) { return static_cast<char>(v + 0x41); }

class CModuleClient {
public:
    bool Open(const std::string& path, std::uint32_t baud = 9600) {
        return serial_.Open(path) == 0 && serial_.Setup(baud) == 0 && serial_.SetHandshake(CSerial::kHandshakeOff) == 0 &&
               serial_.SetReadTimeouts(CSerial::kReadBlocking) == 0;
    }
    void Close() { serial_.Close(); }
    CSerial& Serial() { return serial_; }

    bool Send(const std::string& bytes) {
        std::uint32_t written = 0;
        return serial_.Write(bytes.data(), bytes.size(), &written, nullptr, kReplyWaitMs) == 0 &&
               written == bytes.size();
    }
    // One byte, or nothing within the wait.
    std::optional<char> Receive(std::uint32_t waitMs = kReplyWaitMs) {
        char byte = 0;
        std::uint32_t read = 0;
        if (serial_.Read(&byte, 1, &read, nullptr, waitMs) != 0 || read != 1) return std::nullopt;
        return byte;
    }
    // Sends bytes and returns the one-byte answer ('\0' when none came).
    char Ask(const std::string& bytes, std::uint32_t waitMs = kReplyWaitMs) {
        if (!Send(bytes)) return '\0';
        return Receive(waitMs).value_or('\0');
    }
    // Pulls n values with spaces; stops at the first byte that is no argument
    // character (kept as the last character of the result) or at silence.
    std::string Pull(int n) {
        std::string values;
        for (int i = 0; i < n; ++i) {
            if (!Send(" ")) break;
            std::optional<char> got = Receive();
            if (!got) break;
            values += *got;
            if (*got < 0x40 || *got > 0x60) break;
        }
        return values;
    }
    // True when nothing arrives within kSilenceMs.
    bool Silent() { return !Receive(kSilenceMs).has_value(); }

private:
    CSerial serial_;
};

}  // namespace simtest
