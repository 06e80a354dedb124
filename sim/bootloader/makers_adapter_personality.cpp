/*
 * Bytes go either to the adapter or to the module's boot loader core. Between core commands, "1",
 * "2" and "3" are taken by the adapter: "1" is answered with the version byte, "2" and "3" are
 * echoed and start or stop the core. Every other byte reaches the core.
 */
#include "sim/bootloader/makers_adapter_personality.h"

namespace sim {

namespace {

enum AdapterCommand : std::uint8_t { kVersion = '1', kBoot = '2', kRun = '3' };

}  // namespace

void CMakersAdapterPersonality::OnByte(std::uint8_t byte, ISimLine& line) {
    // Points the replies at this call's line before the core can answer.
    replies_.Use(line);
    if (core_.BetweenCommands()) {
        switch (byte) {
            case kVersion: {
                const std::uint8_t version = target_->With([](CBootLoaderTarget& t) { return t.config.adapterVersion; });
                line.Send(std::string(1, static_cast<char>(version)));
                return;
            }
            case kBoot:
                line.Send("2");
                core_.Start();
                return;
            case kRun:
                line.Send("3");
                core_.Stop();
                return;
            default: break;
        }
    }
    core_.OnByte(byte, line.BaudRate(), replies_);
}

namespace {

const CSimPersonalityRegistrar kRegistrar("bootloader-adapter", [] {
    return std::make_unique<CMakersAdapterPersonality>(std::make_shared<CBootLoaderTarget>());
});

}  // namespace

}  // namespace sim
