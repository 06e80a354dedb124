// CBasicStampProxy: the module behind a BASIC Stamp 2 family controller.
//
// The Stamp's programming port echoes every byte the PC sends (the "line
// echo"); our bridge program, once running, echoes each byte meant for it a
// second time. Sending therefore always means: pause 10 ms, write, flush and
// read the same byte back; a byte for the bridge program also needs the
// program's echo.
//
// The model is found the way the maker's editor finds it: a reset into the
// Stamp's identification mode (DTR pulsed while a break holds the input
// low), then one probe character per model. Connect lets the Stamp run its
// program and waits for the bridge program's '"'. From then on the module's
// command bytes travel framed by markers (1 more follows, 2 last byte, 3 pull
// an argument, 4 prompt signal, 5 store and 6 load the language, which the
// program keeps in the Stamp's EEPROM); replies come back as on the direct
// link. UpdateBridge downloads a tokenized program file packet by packet.
//
// Bridge file and code template come from the configuration file, section
// named after the model, keys "Bridge" and "Template".
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "desk/link/timed_link.h"
#include "desk/link/voice_proxy.h"

class CBasicStampProxy final : public CVoiceProxy {
public:
    static constexpr std::uint32_t kLineBaudRate = 9600;
    // The 2px answers its probe only at this rate.
    static constexpr std::uint32_t kFastProbeBaudRate = 19200;
    // Pause before every byte sent to the Stamp.
    static constexpr std::uint32_t kBytePauseMs = 10;
    // Reply timeout while probing the models (1000 ms again afterwards).
    static constexpr std::int32_t kDetectReplyTimeoutMs = 100;
    // Reset into identification mode: DTR high for kResetPulseMs, then the
    // Stamp starts within kResetStartMs with the break still held, and gets
    // kBreakReleaseMs after the break before the first probe byte.
    static constexpr std::uint32_t kResetPulseMs = 10;
    static constexpr std::uint32_t kResetStartMs = 50;
    static constexpr std::uint32_t kBreakReleaseMs = 20;
    // Connect: time for the line to turn around after the last byte to the
    // Stamp's firmware, then how long the bridge program may take to start.
    static constexpr std::uint32_t kConnectSettleMs = 50;
    static constexpr std::uint32_t kProgramSignTimeoutMs = 3000;
    // Pauses around the module interrupt of EnterControlMode.
    static constexpr std::uint32_t kControlPauseMs = 100;

    // What the Stamp's firmware and our bridge program understand.
    static constexpr std::uint8_t kEndIdentification = 0x00;  // also: run the program
    static constexpr std::uint8_t kProgramSign = '"';         // the bridge program started
    static constexpr std::uint8_t kInterruptModule = 0x55;    // program: break sequence to the module
    static constexpr std::uint8_t kMarkerMoreBytes = 1;
    static constexpr std::uint8_t kMarkerLastByte = 2;
    static constexpr std::uint8_t kMarkerPullArgument = 3;
    static constexpr std::uint8_t kMarkerPrompt = 4;
    static constexpr std::uint8_t kMarkerStoreLanguage = 5;
    static constexpr std::uint8_t kMarkerLoadLanguage = 6;
    static constexpr std::uint8_t kPromptOn = '1';
    static constexpr std::uint8_t kPromptOff = '0';

    // Download file: the packet count at kPacketCountOffset, the packets
    // from kFirstPacketOffset; each packet is echoed by the line and answered
    // with one status byte (0: taken).
    static constexpr std::size_t kPacketCountOffset = 943;
    static constexpr std::size_t kFirstPacketOffset = 944;
    static constexpr std::size_t kPacketLength = 18;
    static constexpr std::size_t kPacketAnswerLength = kPacketLength + 1;
    static constexpr std::uint8_t kPacketTaken = 0;
    static constexpr std::uint8_t kEndOfPackets = 0;
    static constexpr std::uint32_t kPacketWriteTimeoutMs = 1000;
    // Download faults, as the thread's last error.
    static constexpr platform::ErrorCode kErrorPacketSum = platform::kErrorCrc;             // 23
    static constexpr platform::ErrorCode kErrorShortAnswer = platform::kErrorBadLength;     // 24
    static constexpr platform::ErrorCode kErrorAnswerDiffers = platform::kErrorCanNotComplete;  // 1003
    static constexpr platform::ErrorCode kErrorPacketRefused = platform::kErrorWriteFault;  // 29
    // A file that ends inside its header or inside a packet.
    static constexpr platform::ErrorCode kErrorTruncatedFile = platform::kErrorHandleEof;   // 38

    // serial: the port this link owns (a scripted line in tests). configFile:
    // the "Config.ini" naming bridge files and templates (empty: the one in
    // the data folder beside the program).
    explicit CBasicStampProxy(std::unique_ptr<CSerial> serial = nullptr, std::string configFile = {});

    bool OpenPort(const std::string& portName) override;
    bool ClosePort() override;
    platform::ErrorCode Discard() override;
    bool Detect() override;
    bool Connect() override;
    bool UpdateBridge(const std::string& filePath, IUserInterface* progress) override;
    std::string GetDeviceName() const override { return deviceName_; }
    std::string GetDeviceDetail() const override { return deviceDetail_; }
    // None when the configuration names no bridge file for the model.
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
    const std::string& ConfigFile() const { return configFile_; }
    void SetConfigFile(std::string path) { configFile_ = std::move(path); }

private:
    struct Model;
    static constexpr std::size_t kModelCount = 6;
    static const std::array<Model, kModelCount>& Models();
    struct Found {
        const Model* model;
        std::uint8_t version;
    };

    bool ConfigureLine();
    // Pulses the Stamp into its identification mode.
    bool ResetIntoIdentification();
    // Resets and probes every model in order, with the probe reply timeout.
    std::optional<Found> FindModel();
    bool Probe(const Model& model, std::uint8_t& version);
    // One byte to the Stamp: pause, write, flush, the line's echo.
    bool SendToStamp(std::uint8_t byte);
    // One byte to the bridge program: as SendToStamp, then the program's echo.
    bool SendToProgram(std::uint8_t byte);
    bool DownloadPackets(std::FILE* file, IUserInterface* progress);
    bool SendPacket(const std::uint8_t* packet);

    CTimedLink link_;
    std::string deviceName_;
    std::string deviceDetail_;
    std::string bridgeFile_;
    std::string templateName_;
    std::string configFile_;
};
