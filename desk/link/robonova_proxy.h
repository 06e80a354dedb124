// CRoboNovaProxy: the module behind a RoboNova robot's MR-C3024 controller.
//
// The PC never talks to the module itself here. It talks to the controller
// with the controller's commands (CMrc3024Controller), and the bridge program
// running on the controller relays between a RAM mailbox and the module on
// the controller's serial port:
//
//   mailbox (RAM 0x140)  PC writes                      bridge program answers
//   2                    start of a command / control   1 when taken
//   command, argument    one character for the module   1 when passed on
//   3                    end of command, or pull the    3 while nothing came,
//                        next argument                  then the module's byte
//   0                    leave control                  -
//
// The bridge program is recognised by "$Drumo.1" in the first bytes of the
// controller's program memory; UpdateBridge downloads it.
//
// Locking: the module object's lock covers every whole exchange, as for every
// transport. This proxy also takes its own (re-entrant) lock: around each
// controller command, around each whole operation that is a sequence of
// commands (a command's mailbox sequence, detection, the header check), and
// across a whole download. Polling the mailbox for a reply takes it per read
// only, so an interrupt sent from another thread gets in between two polls.
#pragma once

#include <cstdint>
#include <ios>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "desk/link/mrc3024_controller.h"
#include "desk/link/timed_link.h"
#include "desk/link/voice_proxy.h"

class CRoboNovaProxy final : public CVoiceProxy {
public:
    // The bridge program's mailbox in the controller's RAM, and the values
    // with a meaning of their own (see the table above).
    static constexpr std::uint16_t kMailboxAddress = 0x140;
    static constexpr std::uint8_t kMailboxIdle = 0;
    static constexpr std::uint8_t kMailboxTaken = 1;
    static constexpr std::uint8_t kMailboxStart = 2;
    static constexpr std::uint8_t kMailboxPull = 3;
    // Between two mailbox reads.
    static constexpr std::uint32_t kMailboxPollMs = 50;
    // Before and after the mailbox sequence of a command.
    static constexpr std::uint32_t kCommandSettleMs = 50;
    // Reply budget in tenths of a second; waiting for an acknowledge reads
    // the mailbox up to twice this many times.
    static constexpr int kReplyBudgetTenths = 20;
    // Before control starts (the bridge program may just have been started).
    static constexpr std::uint32_t kEnterControlDelayMs = 1500;
    // The output that shows the user a prompt is open (0 open, 1 closed).
    static constexpr std::uint8_t kPromptOutput = 52;
    static constexpr std::uint8_t kPromptOutputOpen = 0;
    static constexpr std::uint8_t kPromptOutputClosed = 1;
    // Program memory byte that keeps the module's recognition language.
    static constexpr std::uint16_t kLanguageAddress = 20;
    // The module's built-in recognition languages (English to French).
    static constexpr std::uint8_t kLanguageCount = 6;
    // Identification: the first two bytes must be 2, the third above 0.
    static constexpr std::uint8_t kControllerFamily = 2;
    // The program header, the alternate header read when the program memory
    // starts erased, and the bridge program's signature.
    static constexpr int kHeaderLength = 16;
    static constexpr int kAlternateHeaderLength = 8;
    static constexpr std::uint8_t kErasedByte = 0xFF;
    static constexpr const char* kSignature = "$Drumo.1";
    static constexpr int kSignatureLength = 8;
    // Download: blocks of 128 bytes, each announced by "?" and accepted with
    // "!", the end confirmed by "E"; a second's pause before the controller
    // is back at 9600 baud and told to run.
    static constexpr int kBlockLength = 128;
    static constexpr std::uint8_t kBlockRequest = '?';
    static constexpr std::uint8_t kBlockReady = '!';
    static constexpr std::uint8_t kDownloadEnd = 'E';
    static constexpr std::uint32_t kDownloadEndPauseMs = 1000;
    // Download file: at this offset a 16-bit count of 35-byte entries to
    // skip, then the 16-bit length of the program that follows them.
    static constexpr std::streamoff kFileCountOffset = 125;
    static constexpr std::streamoff kFileEntryLength = 35;

    static constexpr const char* kDeviceName = "MRC3024";

    // serial: the port this link owns (a scripted line in tests). configFile:
    // the "Config.ini" that names the bridge file and the template (empty:
    // the one in the data folder beside the program).
    explicit CRoboNovaProxy(std::unique_ptr<CSerial> serial = nullptr, std::string configFile = {});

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
    CMrc3024Controller& Controller() { return controller_; }
    const std::string& ConfigFile() const { return configFile_; }
    void SetConfigFile(std::string path) { configFile_ = std::move(path); }
    bool PromptFlag() const { return promptFlag_; }

private:
    bool WriteMailbox(std::uint8_t value) { return controller_.WriteRam(kMailboxAddress, value); }
    // Reads until the bridge program took the value (1); 258 when it never did.
    bool WaitUntilTaken();
    bool HandOver(std::uint8_t value) { return WriteMailbox(value) && WaitUntilTaken(); }
    // The download itself, under the lock; UpdateBridge closes the file and
    // ends the progress task around it.
    bool Download(std::istream& file, IUserInterface* progress);

    CTimedLink link_;
    CMrc3024Controller controller_{link_};
    std::string configFile_;
    std::string deviceName_;
    std::string deviceDetail_;
    std::string bridgeFile_;
    std::string templateName_;
    bool promptFlag_ = false;
};
