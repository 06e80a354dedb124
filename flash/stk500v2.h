// STK500 version 2 messages, as the loader uses them to recognise a host
// board's boot loader and tell it to leave programming mode.
#pragma once

#include <cstdint>
#include <vector>

#include "flash/boot_link.h"

namespace flash::stk500v2 {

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

// The whole message: start, sequence, size (high first, counting the
// command), token, command, body, xor of everything before.
std::vector<std::uint8_t> BuildMessage(std::uint8_t command, const std::vector<std::uint8_t>& body);

// Sends a message and receives its answer, which must repeat the sequence
// number and command and carry exactly answerBodyLength bytes after the
// command; answerBody receives them.
bool Transact(BootLink& link, std::uint8_t command, const std::vector<std::uint8_t>& body,
              std::size_t answerBodyLength, std::vector<std::uint8_t>& answerBody);

// The get-parameter probe: true when the board answers with status 0.
bool ProbeGetParameter(BootLink& link);
// Leave-programming-mode, answered with status 0.
bool LeaveProgrammingMode(BootLink& link);

}  // namespace flash::stk500v2
