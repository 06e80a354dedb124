// Opening the line to the module: by name or by adopting a descriptor the
// calling program passed on, classifying what is behind it, and setting the
// line up for that kind of board.
#pragma once

#include <string>

#include "flash/boot_link.h"

namespace flash {

inline constexpr std::uint32_t kRtsPulseMs = 50;
inline constexpr std::uint32_t kFollowLimitMs = 10000;
inline constexpr std::uint32_t kFollowPollMs = 100;
inline constexpr int kReopenAttempts = 30;
inline constexpr std::uint32_t kReopenPauseMs = 100;

// "-p :N": the descriptor number N (decimal, 0x hexadecimal or 0 octal);
// false when the text after ":" is not a number.
bool ParseHandleArgument(const std::string& text, unsigned long& handle);

bool OpenByName(BootLink& link, const std::string& name);
bool AdoptHandle(BootLink& link, unsigned long handle);
bool SetUpLine(BootLink& link);
// Waits for the board to reappear (under a new name or the old one) and reopens it.
bool FollowPort(BootLink& link);

}  // namespace flash
