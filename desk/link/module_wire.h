// The module's command protocol on a byte-wise link: the direct link, and
// the Arduino-type bridge, which relays every byte unchanged. Both transports
// send commands, take replies and pull argument values the same way, so the
// rules live here once.
//
// Sending: purge, the command character, then one argument character per
// value, with a 50 ms pause after the arguments the module needs time for.
// Replies: one status character within tenths x 100 ms (258 on a time-out).
// Values: a space pulls each one; 0x40..0x60 are values, anything else ends
// the reply and is handed back in the value's place.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "desk/link/timed_link.h"

// Break: answered by any byte, then "o" to the second one.
inline constexpr std::uint8_t kModuleBreak = 'b';
inline constexpr std::uint8_t kModuleBreakAcknowledge = 'o';
// Identification: "x" echoed, then a space pulls the identification character.
inline constexpr std::uint8_t kModuleIdentify = 'x';
inline constexpr std::uint8_t kModulePullArgument = ' ';
// Pause inserted after the arguments that the module needs time to take.
inline constexpr std::uint32_t kModuleArgumentPauseMs = 50;

// Whether the module needs kModuleArgumentPauseMs after argument `index` of a
// command before it can take the next byte, whatever carries the bytes.
bool ModulePausesAfterArgument(char command, std::span<const std::int32_t> values, std::size_t index);
bool SendModuleCommand(CTimedLink& link, char command, std::span<const std::int32_t> values);
// A time-out (serial 1460) becomes 258; other serial errors stay.
bool ReceiveModuleReply(CTimedLink& link, std::uint8_t& reply, int timeoutTenths);
// Pulls at the link's current pacing; the caller decides whether to change
// it. A byte that is not an argument character leaves 1003.
bool ReceiveModuleArguments(CTimedLink& link, std::span<std::int32_t> values);
// "b" answered by any byte, then "b" answered "o".
bool SendModuleBreakSequence(CTimedLink& link);

// The name and revision an identification character stands for:
// "A" is "Drumo" Rev 0, "C" "Orvani" Rev 2, "I" "Orvani 3" Rev 0.
std::string ModuleNameOf(std::uint8_t identification);
int ModuleRevisionOf(std::uint8_t identification);
