#include "sim/bootloader/host_board_personality.h"

namespace sim {

namespace {

constexpr std::uint8_t kEscape = 0xBB;
constexpr std::uint8_t kEscapeAnswer = 0xCC;
constexpr std::uint8_t kBootPass = 0xAA;
constexpr std::uint8_t kBootPassAnswer = 0xFF;
constexpr std::uint8_t kLeaveRelay = '?';

}  // namespace

void CHostBoardPersonality::OnBoardBootLoaderByte(std::uint8_t byte, ISimLine& line) {
    switch (byte) {
        case '!': line.Send("?"); break;
        case 'S': line.Send("CATERIN"); break;
        case 'E':
            // Leaves the boot loader and starts the sketch: the bridge software.
            line.Send("\r");
            stage_ = Stage::kSketch;
            break;
        default: break;
    }
}

void CHostBoardPersonality::OnByte(std::uint8_t byte, ISimLine& line) {
    replies_.Use(line);
    switch (stage_) {
        case Stage::kBoardBootLoader: OnBoardBootLoaderByte(byte, line); return;
        case Stage::kSketch:
        case Stage::kEscaped:
            if (byte == kEscape) {
                line.Send(std::string(1, static_cast<char>(kEscapeAnswer)));
                stage_ = Stage::kEscaped;
            } else if (byte == kBootPass && stage_ == Stage::kEscaped) {
                // The bridge resets the module into its boot loader and relays from now on.
                line.Send(std::string(1, static_cast<char>(kBootPassAnswer)));
                core_.Start();
                stage_ = Stage::kRelay;
            } else {
                stage_ = Stage::kSketch;
            }
            return;
        case Stage::kRelay:
            if (byte == kLeaveRelay && core_.BetweenCommands()) {
                core_.Stop();
                stage_ = Stage::kSketch;
                return;
            }
            // The bridge talks to the module at the module's own rate, whatever the PC set.
            core_.OnByte(byte, 0, replies_);
            return;
    }
}

namespace {

const CSimPersonalityRegistrar kRegistrar("bootloader-host", [] {
    return std::make_unique<CHostBoardPersonality>(std::make_shared<CBootLoaderTarget>());
});

}  // namespace

}  // namespace sim
