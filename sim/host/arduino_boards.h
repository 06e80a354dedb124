// The Arduino-type boards the simulator can be, one per boot loader: the
// rate the boot loader listens at, how long it waits for the PC, how the PC
// gets the board into it (a reset pulse on DTR/RTS through the USB-serial
// chip, or a 1200-baud touch of a native USB port), and the USB identities
// the board shows while its sketch and while its boot loader runs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sim {

enum class BoardBootLoader { kStk500v1_328, kStk500v1_168, kOptiboot, kStk500v2, kCaterina, kSamba, kZeroboot, kNone };

struct ArduinoBoardType {
    BoardBootLoader bootLoader;
    const char* option;         // --boot-loader value
    const char* friendlyName;   // NAME.desc while the sketch runs
    const char* sketchUsbId;    // NAME.hwid while the sketch runs
    const char* bootUsbId;      // ... while the boot loader runs (native USB boards)
    std::uint32_t bootRate;     // the boot loader's line rate; 0: any (USB CDC)
    std::uint32_t windowMs;     // how long it waits for the PC; 0: until told to leave
    bool nativeUsb;             // entered by the 1200-baud touch, re-enumerates; else reset by DTR/RTS
    bool hasEeprom;
};

const ArduinoBoardType& BoardType(BoardBootLoader bootLoader);
// Every board type, one per boot loader (the udev rule for these boards is
// checked against it).
std::span<const ArduinoBoardType> BoardTypes();
std::optional<BoardBootLoader> ParseBoardBootLoader(const std::string& option);
// "stk500v1-328|stk500v1-168|...".
std::string BoardBootLoaderOptions();

}  // namespace sim
