// STK500 version 2 messages, as the boot loaders of Arduino-type boards
// speak them. The desktop program and the flash loader both recognise these
// boards and tell them to leave programming mode, so the framing lives here
// once.
//
// A message (both directions): start 0x1B, sequence number, body size (two
// bytes, high first, counting the command byte), token 0x0E, command, body,
// and the xor of every byte before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace stk500v2 {

inline constexpr std::uint8_t kStart = 0x1B;
inline constexpr std::uint8_t kSequence = 0x01;
inline constexpr std::uint8_t kToken = 0x0E;
inline constexpr std::uint8_t kGetParameter = 0x03;
inline constexpr std::uint8_t kLeaveProgrammingMode = 0x11;
inline constexpr std::uint8_t kStatusOk = 0x00;
// The probe asks for the software major version (parameter 0x91): every
// STK500 version 2 boot loader of these boards answers it, and the answer's
// status byte is all the probe looks at.
inline constexpr std::uint8_t kProbeParameter = 0x91;
// Body lengths of the answers the callers expect: status and value for a
// parameter, status alone for leave-programming-mode.
inline constexpr std::size_t kGetParameterAnswerLength = 2;
inline constexpr std::size_t kLeaveProgrammingModeAnswerLength = 1;

// The whole message for a command and its body.
std::vector<std::uint8_t> BuildMessage(std::uint8_t command, const std::vector<std::uint8_t>& body);

// How receiving an answer ended: kOk, or the first thing that was wrong.
enum class AnswerStatus {
    kOk,
    kNoByte,       // the receive callable failed (time-out, line error)
    kBadStart,
    kBadSequence,  // not the sequence number we sent
    kBadSize,      // not the expected body length plus the command byte
    kBadToken,
    kBadCommand,   // not the command we sent
    kBadChecksum,
};

// Receives one byte into its argument; false when none came.
using ReceiveByteFunction = std::function<bool(std::uint8_t&)>;

// Receives the answer to `command`, byte by byte, through `receive`. The
// answer must repeat the sequence number and the command and carry exactly
// bodyLength bytes after the command; body receives them (complete only when
// the result is kOk). Stops at the first byte out of place, so a board that
// talks another protocol costs no more than the bytes it sent.
AnswerStatus ReceiveAnswer(const ReceiveByteFunction& receive, std::uint8_t command, std::size_t bodyLength,
                           std::vector<std::uint8_t>& body);

}  // namespace stk500v2
