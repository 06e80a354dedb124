// The board's own boot loader in front of the bridge firmware, which simavr
// does not run (the ELF holds the firmware alone): the simulator's model of
// that boot loader (sim/host), answering what the PC sends at the boot
// loader's rate, on a copy of the board's EEPROM that CSimulatedBoard takes
// in before and puts back when the boot loader hands over.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sim/host/arduino_boards.h"
#include "sim/host/board_boot_loader.h"

namespace firmwaretest {

class CBootLoaderStandIn {
public:
    // kind: one of the boot loaders the simulator models (sim/host/arduino_boards.h).
    explicit CBootLoaderStandIn(sim::BoardBootLoader kind);
    ~CBootLoaderStandIn();
    CBootLoaderStandIn(const CBootLoaderStandIn&) = delete;
    CBootLoaderStandIn& operator=(const CBootLoaderStandIn&) = delete;

    // The rate it listens at.
    std::uint32_t Rate() const;
    sim::BoardEeprom& Eeprom() { return eeprom_; }
    // One byte from the PC: its answer, if any, is appended to `answer`.
    // True when the boot loader hands over to the firmware.
    bool OnByte(std::uint8_t byte, std::string& answer);

private:
    class CAnswerLine;

    const sim::ArduinoBoardType& type_;
    sim::BoardEeprom eeprom_;
    std::unique_ptr<sim::CBoardBootLoader> bootLoader_;
    std::unique_ptr<CAnswerLine> line_;
};

}  // namespace firmwaretest
