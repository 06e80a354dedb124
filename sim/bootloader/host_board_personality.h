// An Arduino-type host board in front of the module: first its own AVR109
// boot loader (as a Leonardo shows right after a reset), then the bridge
// software, which relays the boot loader protocol once it has been escaped
// with 0xBB/0xCC and 0xAA/0xFF, and leaves the relay on "?".
#pragma once

#include "sim/bootloader/boot_loader_core.h"
#include "sim/bootloader/line_replies.h"
#include "sim/personality.h"

namespace sim {

class CHostBoardPersonality final : public CSimPersonality {
public:
    enum class Stage { kBoardBootLoader, kSketch, kEscaped, kRelay };

    CHostBoardPersonality(BootLoaderTargetPtr target, Stage start = Stage::kBoardBootLoader)
        : core_(std::move(target)), stage_(start) {}

    std::string Name() const override { return "bootloader-host"; }
    void OnByte(std::uint8_t byte, ISimLine& line) override;
    std::optional<std::uint64_t> NextDeadlineMs() const override { return std::nullopt; }
    void OnTimer(ISimLine&) override {}
    // The board keeps its state when the PC closes the port.
    void OnClientClosed(ISimLine&) override { core_.Abandon(); }

private:
    void OnBoardBootLoaderByte(std::uint8_t byte, ISimLine& line);

    CBootLoaderCore core_;
    Stage stage_;
    CLineReplies replies_;
};

}  // namespace sim
