#include "desk/link/drumo_proxy.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "common/platform/profile_file.h"

namespace {

constexpr std::uint8_t kBreak = 'b';
constexpr std::uint8_t kBreakAcknowledge = 'o';
constexpr std::uint8_t kIdentify = 'x';
constexpr std::uint8_t kPullArgument = ' ';

// Commands that need 50 ms after their first argument (the module stores
// something before it can take the next one).
constexpr std::string_view kPauseAfterFirstArgument = "cdegnptu";
// "~": after argument 1 for the read (23) and write (8) of training data,
// and also after argument 2 for the read.
constexpr char kServiceCommand = '~';
constexpr std::int32_t kServiceReadTrainingData = 23;
constexpr std::int32_t kServiceWriteTrainingData = 8;

// Where the direct link keeps the recognition language.
constexpr const char* kLanguageSection = "Settings";
constexpr const char* kLanguageKey = "LangVR";

// Identification characters "A" to "H" name the first module family
// (revision 0 at "A"), the later ones the second (revision 0 at "I").
constexpr std::uint8_t kFirstFamilyBase = 'A';
constexpr std::uint8_t kLastOfFirstFamily = 'H';
constexpr std::uint8_t kSecondFamilyBase = 'I';

}  // namespace

CDrumoProxy::CDrumoProxy(std::unique_ptr<CSerial> serial, std::string settingsFile)
    : link_(serial ? std::move(serial) : std::make_unique<CSerial>()),
      settingsFile_(settingsFile.empty() ? platform::SettingsFilePath() : std::move(settingsFile)) {}

bool CDrumoProxy::OpenPort(const std::string& portName) {
    CSerial& serial = link_.Serial();
    if (serial.Open(portName, 0, 0, true) != platform::kErrorSuccess) return false;
    if (!ConfigureLine()) {
        // A port that cannot be set up is not left open behind the failure.
        const platform::ErrorCode error = platform::LastError();
        serial.Close();
        platform::SetLastError(error);
        return false;
    }
    platform::SleepMs(kOpenSettleMs);
    serial.Purge();
    return true;
}

bool CDrumoProxy::ConfigureLine() {
    CSerial& serial = link_.Serial();
    if (serial.Setup(kBaudRate, 8, CSerial::kNoParity, CSerial::kOneStopBit) != platform::kErrorSuccess) return false;
    if (serial.SetHandshake(CSerial::kHandshakeOff) != platform::kErrorSuccess) return false;
    serial.Escape(CSerial::kSetRts);
    serial.Escape(CSerial::kSetDtr);
    if (serial.SetEventMask(CSerial::kEventBreak) != platform::kErrorSuccess) return false;
    return serial.SetReadTimeouts(CSerial::kReadBlocking) == platform::kErrorSuccess;
}

bool CDrumoProxy::ClosePort() { return link_.Serial().Close() == platform::kErrorSuccess; }

platform::ErrorCode CDrumoProxy::Discard() { return link_.Serial().Purge(); }

bool CDrumoProxy::TryTwice(const std::function<bool()>& step) {
    if (step()) return true;
    platform::SleepMs(kDetectRetryPauseMs);
    return step();
}

bool CDrumoProxy::Identify() {
    std::uint8_t reply = 0;
    if (!TryTwice([&] { return link_.SendAndReceive(kBreak, reply); })) return false;
    if (!link_.SendAndExpect(kBreak, kBreakAcknowledge)) return false;
    if (!link_.SendAndExpect(kBreak, kBreakAcknowledge)) return false;
    if (!TryTwice([&] { return link_.SendAndExpect(kIdentify, kIdentify); })) return false;
    std::uint8_t identification = 0;
    if (!link_.SendAndReceive(kPullArgument, identification)) return false;
    deviceName_ = DeviceNameOf(identification);
    char detail[32];
    std::snprintf(detail, sizeof detail, "Rev %d", RevisionOf(identification));
    deviceDetail_ = detail;
    return true;
}

bool CDrumoProxy::Detect() {
    deviceName_.clear();
    deviceDetail_.clear();
    bridgeFile_.clear();
    link_.SetReplyTimeoutMs(kDetectReplyTimeoutMs);
    Identify();
    link_.SetReplyTimeoutMs(CTimedLink::kDefaultReplyTimeoutMs);
    return !deviceName_.empty();
}

bool CDrumoProxy::PausesAfterArgument(char command, std::span<const std::int32_t> values, std::size_t index) {
    if (kPauseAfterFirstArgument.find(command) != std::string_view::npos) return index == 0;
    if (command == kServiceCommand) {
        if (index == 1) return values[0] == kServiceReadTrainingData || values[0] == kServiceWriteTrainingData;
        if (index == 2) return values[0] == kServiceReadTrainingData;
    }
    return false;
}

std::string CDrumoProxy::DeviceNameOf(std::uint8_t identification) {
    if (identification == 'A') return "Drumo";
    if (identification <= kLastOfFirstFamily) return "Orvani";
    return "Orvani 3";
}

int CDrumoProxy::RevisionOf(std::uint8_t identification) {
    const std::uint8_t base = identification <= kLastOfFirstFamily ? kFirstFamilyBase : kSecondFamilyBase;
    return identification - base;
}

bool CDrumoProxy::Connect() { return true; }

bool CDrumoProxy::UpdateBridge(const std::string&, IUserInterface*) {
    platform::SetLastError(platform::kErrorNotSupported);
    return false;
}

std::optional<std::string> CDrumoProxy::GetBridgeFile() const { return std::nullopt; }

bool CDrumoProxy::SendCommand(char command, std::span<const std::int32_t> values) {
    link_.Serial().Purge();
    if (!link_.SendByte(static_cast<std::uint8_t>(command))) return false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!link_.SendByte(ArgumentCharacter(values[i]))) return false;
        if (PausesAfterArgument(command, values, i)) platform::SleepMs(kArgumentPauseMs);
    }
    return true;
}

bool CDrumoProxy::ReceiveReply(std::uint8_t& reply, int timeoutTenths) {
    const std::uint32_t timeout =
        timeoutTenths < 0 ? CSerial::kInfinite : static_cast<std::uint32_t>(timeoutTenths) * 100u;
    if (link_.ReceiveByteWithin(reply, timeout)) return true;
    if (platform::LastError() == platform::kErrorTimeout) platform::SetLastError(platform::kErrorWaitTimeout);
    return false;
}

bool CDrumoProxy::ReceiveArguments(std::span<std::int32_t> values) {
    // The pulls run unpaced: the reply is already waiting in the module.
    const std::int32_t pacing = link_.SendPacingMs();
    link_.SetSendPacingMs(-1);
    bool complete = true;
    for (auto& value : values) {
        std::uint8_t byte = 0;
        if (!link_.SendAndReceive(kPullArgument, byte)) {
            complete = false;
            break;
        }
        if (!IsArgumentCharacter(byte)) {
            value = byte;  // hand back the character that ended the reply
            platform::SetLastError(platform::kErrorCanNotComplete);
            complete = false;
            break;
        }
        value = ArgumentValue(byte);
    }
    link_.SetSendPacingMs(pacing);
    return complete;
}

bool CDrumoProxy::SignalPrompt(bool) { return true; }

bool CDrumoProxy::BreakSequence() {
    std::uint8_t reply = 0;
    return link_.SendAndReceive(kBreak, reply) && link_.SendAndExpect(kBreak, kBreakAcknowledge);
}

bool CDrumoProxy::EnterControlMode() { return BreakSequence(); }

bool CDrumoProxy::LeaveControlMode() { return BreakSequence(); }

bool CDrumoProxy::StoreLanguage(std::uint8_t language) {
    // A settings file that cannot be written is reported (the module already
    // runs in the language, but the choice would be lost at the next start).
    return platform::WriteProfileInt(settingsFile_, kLanguageSection, kLanguageKey, language);
}

bool CDrumoProxy::LoadLanguage(std::uint8_t& language) {
    language = static_cast<std::uint8_t>(platform::GetProfileInt(settingsFile_, kLanguageSection, kLanguageKey, 0));
    return true;
}
