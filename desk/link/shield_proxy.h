// CShieldProxy: a module behind an Arduino-type host board running our
// bridge software, which relays the module's bytes once it is in bridge mode.
//
// Detect recognises the board's boot loader (the board is reset into it, or,
// for boards with a USB boot loader, touched at 1200 baud and followed to the
// port it reappears on). Connect tells that boot loader to start the sketch,
// brings the bridge into bridge mode with its escape bytes, and identifies
// the module behind it. From then on the module's protocol runs as on the
// direct link, paced 5 ms a byte. The PC cannot download the bridge software
// (no bridge file); the recognition language is kept in the settings file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "desk/link/timed_link.h"
#include "desk/link/voice_proxy.h"

struct ShieldBootLoaderProbe;

class CShieldProxy final : public CVoiceProxy {
public:
    // Follows a board that re-enumerates: the port name it had and a time
    // limit in ms; answers the name it reappeared under, or none.
    using PortFollow = std::function<std::optional<std::string>(const std::string& portName, std::uint32_t limitMs)>;

    // The line while the boot loaders are looked for, and while connected.
    static constexpr std::uint32_t kBaudRate = 9600;
    static constexpr std::int32_t kOpenSendPacingMs = 0;
    // Reply timeout while probing the boot loaders.
    static constexpr std::int32_t kDetectReplyTimeoutMs = 500;
    // How long a board that restarts into its boot loader may take to come
    // back, and how often its new port is tried before giving up.
    static constexpr std::uint32_t kPortFollowLimitMs = 10000;
    static constexpr int kReopenAttempts = 30;
    static constexpr std::uint32_t kReopenPauseMs = 100;
    // Entering the bridge: a pause before each of the two escapes, the reply
    // timeout of the escapes, and the tries each escape gets.
    static constexpr std::uint32_t kBridgeEscapePauseMs = 20;
    static constexpr std::int32_t kBridgeReplyTimeoutMs = 100;
    static constexpr int kBridgeEscapeAttempts = 5;
    // After the bridge answered: time for the module to settle, then the
    // link as it stays while connected.
    static constexpr std::uint32_t kBridgeSettleMs = 500;
    static constexpr std::int32_t kConnectedReplyTimeoutMs = 250;
    static constexpr std::int32_t kConnectedSendPacingMs = 5;
    // Between the break sequence and the byte that ends bridge mode.
    static constexpr std::uint32_t kLeaveBridgePauseMs = 200;

    // serial: the port this link owns (a scripted line in tests).
    // settingsFile: where the language is kept (empty: the user's
    // Settings.ini). followPort: how a re-enumerating board is followed
    // (empty: CPortList::WaitForPortChange on the system's ports).
    explicit CShieldProxy(std::unique_ptr<CSerial> serial = nullptr, std::string settingsFile = {},
                          PortFollow followPort = {});

    bool OpenPort(const std::string& portName) override;
    bool ClosePort() override;
    platform::ErrorCode Discard() override;
    bool Detect() override;
    bool Connect() override;
    bool UpdateBridge(const std::string& filePath, IUserInterface* progress) override;
    std::string GetDeviceName() const override { return deviceName_; }
    std::string GetDeviceDetail() const override { return deviceDetail_; }
    std::optional<std::string> GetBridgeFile() const override;
    std::string GetTemplateName() const override { return templateName_; }
    bool SendCommand(char command, std::span<const std::int32_t> values) override;
    bool ReceiveReply(std::uint8_t& reply, int timeoutTenths) override;
    bool ReceiveArguments(std::span<std::int32_t> values) override;
    bool SignalPrompt(bool on) override;
    bool EnterControlMode() override;
    bool LeaveControlMode() override;
    bool StoreLanguage(std::uint8_t language) override;
    bool LoadLanguage(std::uint8_t& language) override;

    CTimedLink& Link() { return link_; }
    // The name the port was last opened under (it changes when the board
    // re-enumerates).
    const std::string& PortName() const { return portName_; }
    void SetSettingsFile(std::string path) { settingsFile_ = std::move(path); }
    void SetPortFollow(PortFollow followPort);

    enum class BootLoader { kNone, kAtmega328, kAtmega168, kOptiboot, kStk500v2, kCaterina, kSamba, kZeroboot };
    BootLoader DetectedBootLoader() const { return bootLoader_; }
    // As if Detect had found this boot loader on the open port (its board's
    // name and detail, the line at the boot loader's rate), without a probe:
    // for a board whose boot loader cannot be probed, such as a simulated
    // processor that runs the bridge alone. False when the rate cannot be set.
    bool AssumeBootLoader(BootLoader bootLoader);

private:
    // Sets the baud rate, resets the board when asked, and runs one boot
    // loader's check; on success the probe names the board.
    bool RunProbe(const ShieldBootLoaderProbe& probe, bool reset);
    // Closes the port, waits for the board to reappear and opens it where it
    // did (or under the old name). False leaves the port closed.
    bool FollowBoard();
    // After the boot loader started the sketch on a board that re-enumerates.
    bool ReopenSketchPort();
    bool EnterBridge();
    bool EscapeBridge(std::uint8_t escape, std::uint8_t answer);
    bool IdentifyModule();

    CTimedLink link_;
    std::string deviceName_;
    std::string deviceDetail_;
    std::string bridgeFile_;
    std::string templateName_;
    std::string portName_;
    std::string settingsFile_;
    PortFollow followPort_;
    BootLoader bootLoader_ = BootLoader::kNone;
};
