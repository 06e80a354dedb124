// The transport in force while no module is connected: every operation fails
// with "The device is not ready.", so an operation called while disconnected
// reports its usual failure text instead of touching a port.
#pragma once

#include "desk/link/voice_proxy.h"

class CDisconnectedProxy final : public CVoiceProxy {
public:
    bool OpenPort(const std::string&) override { return Refuse(); }
    bool ClosePort() override { return Refuse(); }
    platform::ErrorCode Discard() override {
        Refuse();
        return platform::kErrorNotReady;
    }
    bool Detect() override { return Refuse(); }
    bool Connect() override { return Refuse(); }
    bool UpdateBridge(const std::string&, IUserInterface*) override { return Refuse(); }
    std::string GetDeviceName() const override { return {}; }
    std::string GetDeviceDetail() const override { return {}; }
    std::optional<std::string> GetBridgeFile() const override { return std::nullopt; }
    std::string GetTemplateName() const override { return {}; }
    bool SendCommand(char, std::span<const std::int32_t>) override { return Refuse(); }
    bool ReceiveReply(std::uint8_t&, int) override { return Refuse(); }
    bool ReceiveArguments(std::span<std::int32_t>) override { return Refuse(); }
    bool SignalPrompt(bool) override { return Refuse(); }
    bool EnterControlMode() override { return Refuse(); }
    bool LeaveControlMode() override { return Refuse(); }
    bool StoreLanguage(std::uint8_t) override { return Refuse(); }
    bool LoadLanguage(std::uint8_t&) override { return Refuse(); }

private:
    static bool Refuse() {
        platform::SetLastError(platform::kErrorNotReady);
        return false;
    }
};
