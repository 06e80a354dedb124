#include "sim/host/arduino_boards.h"

namespace sim {

namespace {

// The old boards carry an FTDI chip; the Uno and Mega a 16U2 with the maker's
// ids; the Leonardo and Zero show another product id in their boot loader.
// Windows: the real boot loaders' (optiboot and the Mega's 1 s, caterina 8 s;
// SAM-BA and the Zero's stay until told).
constexpr ArduinoBoardType kBoards[] = {
    {BoardBootLoader::kStk500v1_328, "stk500v1-328", "FT232R USB UART (Arduino Duemilanove)",
     "USB\\VID_0403&PID_6001&REV_0600", "USB\\VID_0403&PID_6001&REV_0600", 57600, 1000, false, true},
    {BoardBootLoader::kStk500v1_168, "stk500v1-168", "FT232R USB UART (Arduino Diecimila)",
     "USB\\VID_0403&PID_6001&REV_0600", "USB\\VID_0403&PID_6001&REV_0600", 19200, 1000, false, true},
    {BoardBootLoader::kOptiboot, "optiboot", "Arduino Uno", "USB\\VID_2341&PID_0043&REV_0001",
     "USB\\VID_2341&PID_0043&REV_0001", 115200, 1000, false, true},
    {BoardBootLoader::kStk500v2, "stk500v2", "Arduino Mega 2560", "USB\\VID_2341&PID_0042&REV_0001",
     "USB\\VID_2341&PID_0042&REV_0001", 115200, 1000, false, true},
    {BoardBootLoader::kCaterina, "caterina", "Arduino Leonardo", "USB\\VID_2341&PID_8036&REV_0100",
     "USB\\VID_2341&PID_0036&REV_0001", 0, 8000, true, true},
    {BoardBootLoader::kSamba, "samba", "Arduino Due", "USB\\VID_2341&PID_003D&REV_0001",
     "USB\\VID_2341&PID_003D&REV_0001", 115200, 0, true, false},
    {BoardBootLoader::kZeroboot, "zeroboot", "Arduino Zero", "USB\\VID_2341&PID_804D&REV_0200",
     "USB\\VID_2341&PID_004D&REV_0200", 115200, 0, true, false},
    {BoardBootLoader::kNone, "none", "FT232R USB UART", "USB\\VID_0403&PID_6001&REV_0600",
     "USB\\VID_0403&PID_6001&REV_0600", 0, 0, false, true},
};

}  // namespace

std::span<const ArduinoBoardType> BoardTypes() { return kBoards; }

const ArduinoBoardType& BoardType(BoardBootLoader bootLoader) {
    for (const ArduinoBoardType& type : kBoards) {
        if (type.bootLoader == bootLoader) return type;
    }
    return kBoards[0];
}

std::optional<BoardBootLoader> ParseBoardBootLoader(const std::string& option) {
    for (const ArduinoBoardType& type : kBoards) {
        if (option == type.option) return type.bootLoader;
    }
    return std::nullopt;
}

std::string BoardBootLoaderOptions() {
    std::string text;
    for (const ArduinoBoardType& type : kBoards) text += (text.empty() ? "" : "|") + std::string(type.option);
    return text;
}

}  // namespace sim
