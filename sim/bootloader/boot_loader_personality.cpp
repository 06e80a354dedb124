/*
 * Connects the boot loader core to the simulator's line. Each callback first points replies at the
 * current line, and both attaching and a client closing the port restart the core at the
 * handshake.
 */
#include "sim/bootloader/boot_loader_personality.h"

namespace sim {

void CBootLoaderPersonality::OnAttach(ISimLine& line) {
    replies_.Use(line);
    core_.Start();
}

void CBootLoaderPersonality::OnByte(std::uint8_t byte, ISimLine& line) {
    replies_.Use(line);
    core_.OnByte(byte, line.BaudRate(), replies_);
}

void CBootLoaderPersonality::OnClientClosed(ISimLine& line) {
    replies_.Use(line);
    core_.Start();
}

namespace {

// Each "bootloader" instance gets its own default-configured target.
const CSimPersonalityRegistrar kRegistrar("bootloader", [] {
    return std::make_unique<CBootLoaderPersonality>(std::make_shared<CBootLoaderTarget>());
});

}  // namespace

}  // namespace sim
