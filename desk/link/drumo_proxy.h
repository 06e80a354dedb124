// CDrumoProxy: the direct link, a module wired straight to a serial port.
//
// 9600 baud 8N1 without handshake, RTS and DTR raised; every byte is paced
// (2 ms) and flushed; the module is identified by its break sequence and its
// identification character. The recognition language is kept on the PC, in
// the settings file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "desk/link/timed_link.h"
#include "desk/link/voice_proxy.h"

class CDrumoProxy final : public CVoiceProxy {
public:
    static constexpr std::uint32_t kBaudRate = 9600;
    // Settle time after raising the modem lines, before the first purge.
    static constexpr std::uint32_t kOpenSettleMs = 500;
    // Reply timeout while identifying (1000 ms again afterwards).
    static constexpr std::int32_t kDetectReplyTimeoutMs = 250;
    // Pause before the one retry of an unanswered "b" or "x" while identifying.
    static constexpr std::uint32_t kDetectRetryPauseMs = 200;
    // Pause inserted after the arguments that the module needs time to take.
    static constexpr std::uint32_t kArgumentPauseMs = 50;

    // serial: the port this link owns (a real CSerial unless a test gives a
    // scripted line). settingsFile: the profile file that keeps the language
    // (empty: the user's Settings.ini).
    explicit CDrumoProxy(std::unique_ptr<CSerial> serial = nullptr, std::string settingsFile = {});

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
    const std::string& SettingsFile() const { return settingsFile_; }
    void SetSettingsFile(std::string path) { settingsFile_ = std::move(path); }

    // The name and revision an identification character stands for:
    // "A" is "Drumo" Rev 0, "C" "Orvani" Rev 2, "I" "Orvani 3" Rev 0.
    static std::string DeviceNameOf(std::uint8_t identification);
    static int RevisionOf(std::uint8_t identification);
    // Whether the module needs kArgumentPauseMs after argument `index` of a
    // command before it can take the next byte (whatever carries the bytes).
    static bool PausesAfterArgument(char command, std::span<const std::int32_t> values, std::size_t index);

private:
    // 9600 8N1, no handshake, RTS and DTR raised, break events, blocking reads.
    bool ConfigureLine();
    bool BreakSequence();
    // One step of identification, tried again once after a pause.
    static bool TryTwice(const std::function<bool()>& step);
    bool Identify();

    CTimedLink link_;
    std::string deviceName_;
    std::string deviceDetail_;
    std::string bridgeFile_;
    std::string templateName_;
    std::string settingsFile_;
};
