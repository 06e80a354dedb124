// BootLink: the loader's line to the module, and the wire primitives every
// boot loader and host board exchange is built from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/serial/serial.h"
#include "flash/port_directory.h"

namespace flash {

inline constexpr std::uint32_t kReplyTimeoutMs = 1000;
inline constexpr std::uint32_t kBridgeReplyTimeoutMs = 100;
inline constexpr std::uint32_t kSendTimeoutMs = 1000;
inline constexpr std::uint32_t kOpenBaud = 115200;
inline constexpr std::uint32_t kHighBaud = 230400;
inline constexpr std::uint32_t kBridgeBaud = 9600;
inline constexpr std::uint32_t kTouchBaud = 1200;
inline constexpr std::uint8_t kAck = 'A';

// Board kinds (see board_kind.cpp for the table that produces them).
inline constexpr int kKindNoDevice = 0;
inline constexpr int kKindPlainAdapter = 1;
inline bool IsTouchResetBoard(int kind) { return kind >= 6 && kind <= 11; }
inline bool IsHostBoard(int kind) { return kind >= 6 && kind <= 18; }
inline bool IsMakersAdapter(int kind) { return kind >= 22 && kind <= 24; }
inline bool TakesBytewiseData(int kind) { return kind == 9 || kind == 16; }

using SerialFactory = std::function<std::unique_ptr<CSerial>()>;

// The real port: the loader's variant of CSerial.
SerialFactory SystemSerialFactory();

class BootLink {
public:
    BootLink(SerialFactory makeSerial, IPortDirectory& ports);

    CSerial& Serial() { return *serial_; }
    IPortDirectory& Ports() { return ports_; }
    // A fresh, closed port object (before reopening under another name).
    void ResetSerial() { serial_ = makeSerial_(); }

    // Wire primitives; each answers yes/no, the reason in the thread's last error.
    bool SendByte(std::uint8_t byte);
    bool SendBytes(const std::uint8_t* data, std::size_t length);
    // The bytes of one request. They go out in one write, which puts the same
    // bytes on the wire as sending them one by one and spares a flush (on a
    // USB adapter about a millisecond) per byte; boards that take their data
    // one byte per write get them that way.
    bool SendRequest(const std::vector<std::uint8_t>& bytes);
    bool ReceiveByte(std::uint8_t& byte) { return ReceiveByte(byte, replyTimeoutMs); }
    bool ReceiveByte(std::uint8_t& byte, std::uint32_t timeoutMs);
    // Reads exactly length bytes, each read allowed timeoutMs to make progress.
    bool ReceiveBytes(std::uint8_t* data, std::size_t length, std::uint32_t timeoutMs);
    bool Expect(std::uint8_t expected) { return Expect(expected, replyTimeoutMs); }
    bool Expect(std::uint8_t expected, std::uint32_t timeoutMs);
    bool Exchange(std::uint8_t send, std::uint8_t expected);
    bool SetBaud(std::uint32_t baud);
    bool SetLines(bool rts, bool dtr);

    std::string portName;               // empty for an adopted descriptor
    std::vector<std::string> portList;  // the ports present when last looked
    std::uint32_t replyTimeoutMs = kReplyTimeoutMs;
    int boardKind = kKindNoDevice;
    std::uint8_t adapterVersion = 0;
    bool adopted = false;
    std::uint64_t bytesSent = 0;      // counted for the benchmark
    std::uint64_t bytesReceived = 0;

private:
    SerialFactory makeSerial_;
    IPortDirectory& ports_;
    std::unique_ptr<CSerial> serial_;
};

}  // namespace flash
