// The module's I/O pins as the pin tools show them.
#pragma once

#include <cstdint>
#include <optional>

namespace model {

// Modules from this version ID on have six pins (IO1..IO6), older ones three.
inline constexpr int kSixPinsVersion = 8;
inline constexpr int kFewPins = 3;
inline constexpr int kManyPins = 6;
inline constexpr int kPinModeCount = 5;
// The mode a module's pins start in (input with weak pull-up); the console
// reads pins in it.
inline constexpr int kInitialPinMode = 4;
// "Pin IO%d - Value: %c"
inline constexpr const char* kPinStatusFormat = "Pin IO%d - Value: %c";

int PinCountForVersion(int versionId);
// "Output Low", "Output High", "Input Hi-Z", "Input Strong PU", "Input Weak
// PU" for modes 0..4; "" for any other.
const char* PinModeName(int mode);
// Modes 0 and 1 drive the pin; 2..4 configure it as input and read it.
inline bool PinModeIsOutput(int mode) { return mode == 0 || mode == 1; }
// The value character: "1" for a positive value, "0" for zero, "?" when the
// read failed (nothing) or gave no level (a negative value).
char PinValueCharacter(std::optional<std::int32_t> value);

}  // namespace model
