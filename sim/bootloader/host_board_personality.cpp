#include "sim/bootloader/host_board_personality.h"

namespace sim {

void CHostBoardPersonality::OnByte(std::uint8_t byte, ISimLine& line) {
    if (stage_ == Stage::kBoardBootLoader) {
        // "E" leaves the boot loader and starts the sketch: the bridge software.
        if (bootLoader_.OnByte(byte, line) == CBoardBootLoader::Outcome::kLeave) {
            stage_ = Stage::kSketch;
            sketch_.Start(nullptr, line);
        }
        return;
    }
    sketch_.OnByte(byte, line);
}

namespace {

const CSimPersonalityRegistrar kRegistrar("bootloader-host", [] {
    return std::make_unique<CHostBoardPersonality>(std::make_shared<CBootLoaderTarget>());
});

}  // namespace

}  // namespace sim
