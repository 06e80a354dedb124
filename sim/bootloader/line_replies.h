// Replies of the boot loader core onto the simulator's line.
#pragma once

#include "sim/bootloader/boot_loader_core.h"
#include "sim/personality.h"

namespace sim {

class CLineReplies final : public IBootReplies {
public:
    void Use(ISimLine& line) { line_ = &line; }
    void Reply(std::string_view bytes, std::uint32_t afterMs) override {
        if (line_ != nullptr) line_->SendAt(line_->NowMs() + afterMs, bytes);
    }

private:
    ISimLine* line_ = nullptr;
};

}  // namespace sim
