// The STK500 version 1 boot loaders of the AVR boards: the old ATmegaBOOT of
// the Diecimila and Duemilanove (signs on as "AVR ISP", EEPROM access) and
// optiboot of the Uno (the same commands, no sign-on text). Every command is
// the command byte, its fixed parameters and a space; the answer is 0x14,
// what was asked for, 0x10.
#pragma once

#include "sim/host/board_boot_loader.h"

namespace sim {

class CStk500v1BootLoader final : public CBoardBootLoader {
public:
    enum class Variant { kAtmegaBoot328, kAtmegaBoot168, kOptiboot };

    CStk500v1BootLoader(Variant variant, BoardEeprom& eeprom) : variant_(variant), eeprom_(eeprom) {}

    Outcome OnByte(std::uint8_t byte, ISimLine& line) override;
    void Restart() override;

private:
    // Parameter bytes (before the space) the command takes; -1: unknown.
    int ParameterCount(std::uint8_t command) const;
    Outcome Execute(ISimLine& line);

    Variant variant_;
    BoardEeprom& eeprom_;
    std::vector<std::uint8_t> command_;
    std::size_t expected_ = 0;  // bytes of the whole command before its space
    std::uint16_t address_ = 0;
};

}  // namespace sim
