// STK500 version 2 framing as the Mega's boot loader (and, on the PC's side
// of it, the Zero's) speaks it: 0x1B, sequence number, body size (high,
// low), 0x0E, body (command byte first), checksum (xor of all bytes before
// it). The answer repeats the sequence number and the command, then a status
// (0 = OK) and what was asked for.
#pragma once

#include "sim/host/board_boot_loader.h"

namespace sim {

class CStk500v2BootLoader final : public CBoardBootLoader {
public:
    Outcome OnByte(std::uint8_t byte, ISimLine& line) override;
    void Restart() override { message_.clear(); }

private:
    Outcome Execute(std::uint8_t sequence, const std::vector<std::uint8_t>& body, ISimLine& line);

    std::vector<std::uint8_t> message_;
};

}  // namespace sim
