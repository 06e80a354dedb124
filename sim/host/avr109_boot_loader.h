// The AVR109 ("butterfly") boot loader of the Leonardo family, caterina:
// one-letter commands; "S" names it, "E" leaves it, anything it does not
// know is answered "?".
#pragma once

#include "sim/host/board_boot_loader.h"

namespace sim {

class CAvr109BootLoader final : public CBoardBootLoader {
public:
    Outcome OnByte(std::uint8_t byte, ISimLine& line) override;
    void Restart() override { pending_.clear(); parameters_ = 0; }

private:
    std::string pending_;   // a command waiting for its parameters
    std::size_t parameters_ = 0;
};

}  // namespace sim
