// Getting past an Arduino-type host board into its bridge software, which
// then relays the boot loader protocol to the module.
#pragma once

#include "flash/boot_link.h"

namespace flash {

inline constexpr std::uint32_t kTouchPulseMs = 50;
inline constexpr std::uint32_t kProbeSettleMs = 10;
inline constexpr int kBridgeEscapeAttempts = 5;

// EnterHostBridge: for board kinds 6 to 18, before the boot loader handshake.
bool EnterHostBridge(BootLink& link);

// The bridge's escape: 0xBB answered 0xCC (up to five tries), then 0xAA answered 0xFF.
bool EnterBridge(BootLink& link);

}  // namespace flash
