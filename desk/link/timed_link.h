// CTimedLink: a serial port with the reply timeout and send pacing of the
// byte-wise links (the direct link, and the Arduino-type bridge).
//
// Sending a byte: pause for the pacing (when it is 0 or more), write the one
// byte with a 1000 ms bound, then flush so the byte has left before the next
// step. Receiving a byte waits at most the reply timeout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/serial/serial.h"

class CTimedLink {
public:
    static constexpr std::int32_t kDefaultReplyTimeoutMs = 1000;
    static constexpr std::int32_t kDefaultSendPacingMs = 2;
    static constexpr std::uint32_t kWriteTimeoutMs = 1000;

    // Takes the serial port it works on (a scripted fake line in tests).
    explicit CTimedLink(std::unique_ptr<CSerial> serial);

    CSerial& Serial() { return *serial_; }

    // Opens the port for a byte-wise link: baud 8N1 without handshake, RTS
    // then DTR raised when asked, break events only, blocking reads (every
    // read waits for its bytes, bounded by the timeout it is given). A port
    // that opens but cannot be set up is closed again, the setup's error
    // kept. No purge and no settling: those differ between the links.
    bool OpenLine(const std::string& portName, std::uint32_t baud, bool raiseModemLines);
    // baud 8N1 on the open port.
    bool SetBaud(std::uint32_t baud);

    std::int32_t ReplyTimeoutMs() const { return replyTimeoutMs_; }
    void SetReplyTimeoutMs(std::int32_t ms) { replyTimeoutMs_ = ms; }
    // Negative: no pause before a byte.
    std::int32_t SendPacingMs() const { return sendPacingMs_; }
    void SetSendPacingMs(std::int32_t ms) { sendPacingMs_ = ms; }

    bool SendByte(std::uint8_t byte);
    // One byte within the reply timeout.
    bool ReceiveByte(std::uint8_t& byte);
    // One byte within timeoutMs (CSerial::kInfinite: no limit).
    bool ReceiveByteWithin(std::uint8_t& byte, std::uint32_t timeoutMs);
    // Send one byte, then receive one.
    bool SendAndReceive(std::uint8_t byte, std::uint8_t& reply);
    // Send one byte, then require the reply `expected`.
    bool SendAndExpect(std::uint8_t byte, std::uint8_t expected);

private:
    std::unique_ptr<CSerial> serial_;
    std::int32_t replyTimeoutMs_ = kDefaultReplyTimeoutMs;
    std::int32_t sendPacingMs_ = kDefaultSendPacingMs;
};
