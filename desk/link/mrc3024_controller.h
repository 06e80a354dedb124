// CMrc3024Controller: the wire commands of the MR-C3024 robot controller.
//
// The controller echoes every byte of its commands: each byte is written,
// flushed, and its echo must come back within the reply timeout (1000 ms)
// before the next byte goes out. A read ends with one exchange: the PC sends
// a byte and the controller answers with the value in place of the echo.
// Addresses are 16 bits, low byte first.
//
// Each command holds the controller lock for all its bytes, so the bytes of
// two commands never interleave on the line; the lock is re-entrant, so a
// caller may hold it across several commands (a whole download).
#pragma once

#include <cstdint>
#include <mutex>

#include "desk/link/timed_link.h"

class CMrc3024Controller {
public:
    static constexpr std::uint32_t kBaudRate = 9600;
    static constexpr std::uint32_t kDownloadBaudRate = 115200;
    static constexpr int kIdentificationLength = 6;

    explicit CMrc3024Controller(CTimedLink& link) : link_(link) {}
    CMrc3024Controller(const CMrc3024Controller&) = delete;
    CMrc3024Controller& operator=(const CMrc3024Controller&) = delete;

    // The lock every command takes (Lockable, re-entrant).
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }

    // 0xF0, then six exchanges, each sending the answer before it (0 first).
    bool Identify(std::uint8_t (&identification)[kIdentificationLength]);
    // 0xF2, address, exchange.
    bool ReadProgram(std::uint16_t address, std::uint8_t& value);
    // 0xB3, address, exchange.
    bool ReadAlternate(std::uint16_t address, std::uint8_t& value);
    // 0xF7, address, exchange.
    bool ReadRam(std::uint16_t address, std::uint8_t& value);
    // 0xF8, address, value.
    bool WriteRam(std::uint16_t address, std::uint8_t value);
    // 0xF4, 0x0B, address, value, value.
    bool WriteMemory(std::uint16_t address, std::uint8_t value);
    // 0xE3, output, value.
    bool SetOutput(std::uint8_t output, std::uint8_t value);
    // 0xEC at the current rate, then the PC switches to 115200 baud and
    // sends the length.
    bool StartDownload(std::uint16_t length);
    // 0xFC (at 9600 baud).
    bool Run();

    // One byte out, its echo back (also the download's handshake bytes).
    bool SendEchoed(std::uint8_t byte);
    // One byte out, the controller's answer back.
    bool Exchange(std::uint8_t byte, std::uint8_t& answer);

private:
    // The command byte and a 16-bit address, low byte first.
    bool SendAddressed(std::uint8_t command, std::uint16_t address);
    bool ReadCommand(std::uint8_t command, std::uint16_t address, std::uint8_t& value);

    CTimedLink& link_;
    std::recursive_mutex mutex_;
};
