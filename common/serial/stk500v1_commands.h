// STK500 version 1 bytes, as the optiboot and older ATmega boot loaders of
// Arduino-type boards speak them. Every command ends with kEndOfCommand and
// is answered kInSync, its data, then kOk.
#pragma once

#include <cstdint>
#include <string_view>

namespace stk500v1 {

inline constexpr std::uint8_t kInSync = 0x14;
inline constexpr std::uint8_t kOk = 0x10;
inline constexpr std::uint8_t kEndOfCommand = ' ';

inline constexpr std::uint8_t kGetSync = '0';
inline constexpr std::uint8_t kSignOn = '1';
inline constexpr std::uint8_t kGetParameter = 'A';
inline constexpr std::uint8_t kLoadAddress = 'U';
inline constexpr std::uint8_t kReadPage = 't';
inline constexpr std::uint8_t kWritePage = 'd';
inline constexpr std::uint8_t kLeaveProgramming = 'Q';

// Memory type of a page command.
inline constexpr std::uint8_t kMemoryEeprom = 'E';
// The parameter the optiboot probe asks for (the hardware version).
inline constexpr std::uint8_t kParameterHardwareVersion = 0x81;
// What sign-on answers between kInSync and kOk.
inline constexpr std::string_view kSignOnText = "AVR ISP";

}  // namespace stk500v1
