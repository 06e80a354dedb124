// SAM-BA, the boot loader in the SAM3X's ROM (Arduino Due): text commands
// ended by "#". "N#" switches to binary mode (answer LF CR); "W" address ","
// value "#" writes a word. Setting the boot-from-flash bit and then writing
// the reset controller restarts the chip into its sketch.
#pragma once

#include "sim/host/board_boot_loader.h"

namespace sim {

class CSambaBootLoader final : public CBoardBootLoader {
public:
    Outcome OnByte(std::uint8_t byte, ISimLine& line) override;
    void Restart() override { command_.clear(); }

private:
    Outcome Execute(ISimLine& line);

    std::string command_;
    bool bootFromFlash_ = false;
};

}  // namespace sim
