// Bringing the module's boot loader up on the line, and letting the module
// run again afterwards, by what sits between the PC and the module.
#pragma once

#include "flash/boot_link.h"
#include "flash/boot_protocol.h"

namespace flash {

inline constexpr int kHostHandshakeAttempts = 2;
inline constexpr std::uint32_t kDtrSettleMs = 50;
inline constexpr std::uint32_t kBridgeLeavePauseMs = 200;
inline constexpr std::uint8_t kAdapterVersionMin = 0x10;
inline constexpr std::uint8_t kAdapterVersionMax = 0x1F;
inline constexpr std::uint8_t kAdapterHighSpeedVersion = 0x11;

bool EnterBootloader(BootLink& link, BootProtocol& protocol);
// The outcome is not a failure of the run; it is returned for the log.
bool LeaveBootloader(BootLink& link);

}  // namespace flash
