#include "desk/link/basic_stamp_proxy.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string_view>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "common/platform/open_file.h"
#include "common/platform/paths.h"
#include "common/platform/profile_file.h"
#include "common/platform/program_settings.h"
#include "desk/link/drumo_proxy.h"
#include "desk/link/module_wire.h"
#include "desk/link/user_interface.h"

namespace {

// How a model's probe reply is checked and turned into its version byte.
enum class VersionRule {
    // Each probe character is answered with its negation (r + c = 0 mod 256);
    // kEndIdentification then brings the version byte.
    kNegatedThenVersion,
    // r >= base; the version is r - offset.
    kAtLeast,
    // A letter whose upper case is >= base: 0x10 (lower case) or 0x90 (upper
    // case) plus its distance from base.
    kLetterCase,
};

constexpr std::uint8_t kLowerCaseVersionBase = 0x10;
constexpr std::uint8_t kUpperCaseVersionBase = 0x90;

}  // namespace

struct CBasicStampProxy::Model {
    const char* name;
    std::uint32_t baudRate;
    std::string_view probe;
    VersionRule rule;
    std::uint8_t base;
    std::uint8_t offset;
};

// The models in probing order; the names are also the configuration file's
// sections.
const std::array<CBasicStampProxy::Model, CBasicStampProxy::kModelCount>& CBasicStampProxy::Models() {
    static const std::array<Model, kModelCount> models = {{
        {"BASIC Stamp 2", kLineBaudRate, "BS2", VersionRule::kNegatedThenVersion, 0, 0},
        {"BASIC Stamp 2e", kLineBaudRate, "e", VersionRule::kAtLeast, 'e', 0x55},
        {"BASIC Stamp 2sx", kLineBaudRate, "X", VersionRule::kAtLeast, 'X', 0x48},
        {"BASIC Stamp 2p", kLineBaudRate, "P", VersionRule::kLetterCase, 'P', 0},
        {"BASIC Stamp 2pe", kLineBaudRate, "I", VersionRule::kLetterCase, 'I', 0},
        {"BASIC Stamp 2px", kFastProbeBaudRate, "T", VersionRule::kLetterCase, 'T', 0},
    }};
    return models;
}

namespace {

// Keeps the thread's last error across clean-up steps that clear it.
class KeepLastError {
public:
    KeepLastError() : error_(platform::LastError()) {}
    ~KeepLastError() { platform::SetLastError(error_); }
    KeepLastError(const KeepLastError&) = delete;
    KeepLastError& operator=(const KeepLastError&) = delete;

private:
    platform::ErrorCode error_;
};

// A progress task of the user interface, ended on every path.
class ProgressTask {
public:
    ProgressTask(IUserInterface* ui, int total) : ui_(ui) {
        if (ui_) ui_->BeginProgress(total);
    }
    ~ProgressTask() {
        if (ui_) ui_->EndProgress();
    }
    ProgressTask(const ProgressTask&) = delete;
    ProgressTask& operator=(const ProgressTask&) = delete;
    void Advance() {
        if (ui_) ui_->AdvanceProgress(1);
    }

private:
    IUserInterface* ui_;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool Fail(platform::ErrorCode code) {
    platform::SetLastError(code);
    return false;
}

}  // namespace

CBasicStampProxy::CBasicStampProxy(std::unique_ptr<CSerial> serial, std::string configFile)
    : link_(serial ? std::move(serial) : std::make_unique<CSerial>()),
      configFile_(configFile.empty() ? platform::ConfigFilePath() : std::move(configFile)) {
    link_.SetSendPacingMs(static_cast<std::int32_t>(kBytePauseMs));
}

bool CBasicStampProxy::OpenPort(const std::string& portName) {
    CSerial& serial = link_.Serial();
    if (serial.Open(portName, 0, 0, true) != platform::kErrorSuccess) return false;
    if (!ConfigureLine()) {
        const platform::ErrorCode error = platform::LastError();
        serial.Close();
        platform::SetLastError(error);
        return false;
    }
    return true;
}

// As the direct link, but the modem lines stay as they are: DTR is the
// Stamp's reset (ATN) line and only the identification reset pulses it.
bool CBasicStampProxy::ConfigureLine() {
    CSerial& serial = link_.Serial();
    if (serial.Setup(kLineBaudRate, 8, CSerial::kNoParity, CSerial::kOneStopBit) != platform::kErrorSuccess)
        return false;
    if (serial.SetHandshake(CSerial::kHandshakeOff) != platform::kErrorSuccess) return false;
    if (serial.SetEventMask(CSerial::kEventBreak) != platform::kErrorSuccess) return false;
    return serial.SetReadTimeouts(CSerial::kReadBlocking) == platform::kErrorSuccess;
}

bool CBasicStampProxy::ClosePort() { return link_.Serial().Close() == platform::kErrorSuccess; }

platform::ErrorCode CBasicStampProxy::Discard() { return link_.Serial().Purge(); }

bool CBasicStampProxy::SendToStamp(std::uint8_t byte) {
    std::uint8_t echo = 0;
    if (!link_.SendAndReceive(byte, echo)) return false;
    return echo == byte || Fail(platform::kErrorCanNotComplete);
}

bool CBasicStampProxy::SendToProgram(std::uint8_t byte) {
    if (!SendToStamp(byte)) return false;
    std::uint8_t echo = 0;
    if (!link_.ReceiveByte(echo)) return false;
    return echo == byte || Fail(platform::kErrorCanNotComplete);
}

bool CBasicStampProxy::ResetIntoIdentification() {
    CSerial& serial = link_.Serial();
    serial.GetLineErrors();
    // The break holds the Stamp's input low while it comes out of reset,
    // which is what makes it listen for the editor instead of running its
    // program; without it the reset would only restart the program.
    if (serial.Escape(CSerial::kSetBreak) != platform::kErrorSuccess) return false;
    serial.Escape(CSerial::kSetDtr);
    platform::SleepMs(kResetPulseMs);
    serial.Escape(CSerial::kClearDtr);
    platform::SleepMs(kResetStartMs);
    serial.Escape(CSerial::kClearBreak);
    platform::SleepMs(kBreakReleaseMs);
    serial.Purge();
    serial.GetLineErrors();
    return true;
}

bool CBasicStampProxy::Probe(const Model& model, std::uint8_t& version) {
    if (link_.Serial().Setup(model.baudRate, 8, CSerial::kNoParity, CSerial::kOneStopBit) != platform::kErrorSuccess)
        return false;
    if (!ResetIntoIdentification()) return false;
    std::uint8_t reply = 0;
    switch (model.rule) {
        case VersionRule::kNegatedThenVersion:
            for (char c : model.probe) {
                const auto character = static_cast<std::uint8_t>(c);
                if (!SendToStamp(character) || !link_.ReceiveByte(reply)) return false;
                if (static_cast<std::uint8_t>(reply + character) != 0) return Fail(platform::kErrorCanNotComplete);
            }
            // The version byte answers the end of identification.
            if (!SendToStamp(kEndIdentification) || !link_.ReceiveByte(version)) return false;
            return true;
        case VersionRule::kAtLeast:
            if (!SendToStamp(static_cast<std::uint8_t>(model.probe[0])) || !link_.ReceiveByte(reply)) return false;
            if (reply < model.base) return Fail(platform::kErrorCanNotComplete);
            version = static_cast<std::uint8_t>(reply - model.offset);
            break;
        case VersionRule::kLetterCase: {
            if (!SendToStamp(static_cast<std::uint8_t>(model.probe[0])) || !link_.ReceiveByte(reply)) return false;
            // Only letters are answers: noise above "Z" would otherwise
            // pass the upper-case comparison.
            if (!std::isalpha(reply)) return Fail(platform::kErrorCanNotComplete);
            const auto upper = static_cast<std::uint8_t>(std::toupper(reply));
            if (upper < model.base) return Fail(platform::kErrorCanNotComplete);
            const std::uint8_t base = std::islower(reply) ? kLowerCaseVersionBase : kUpperCaseVersionBase;
            version = static_cast<std::uint8_t>(base + (upper - model.base));
            break;
        }
    }
    return SendToStamp(kEndIdentification);
}

std::optional<CBasicStampProxy::Found> CBasicStampProxy::FindModel() {
    link_.SetReplyTimeoutMs(kDetectReplyTimeoutMs);
    std::optional<Found> found;
    for (const Model& model : Models()) {
        std::uint8_t version = 0;
        if (Probe(model, version)) {
            found = Found{&model, version};
            break;
        }
    }
    link_.SetReplyTimeoutMs(CTimedLink::kDefaultReplyTimeoutMs);
    return found;
}

bool CBasicStampProxy::Detect() {
    deviceName_.clear();
    deviceDetail_.clear();
    bridgeFile_.clear();
    templateName_.clear();
    const std::optional<Found> found = FindModel();
    if (!found) return false;
    deviceName_ = found->model->name;
    char detail[32];
    std::snprintf(detail, sizeof detail, "Ver %d.%d", found->version >> 4, found->version & 0x0F);
    deviceDetail_ = detail;
    bridgeFile_ = platform::GetProfileString(configFile_, deviceName_, platform::kKeyBridge, "",
                                             platform::kMaxBridgeLength);
    templateName_ = platform::GetProfileString(configFile_, deviceName_, platform::kKeyTemplate, "",
                                               platform::kMaxTemplateLength);
    return true;
}

bool CBasicStampProxy::Connect() {
    // Ends identification: the Stamp runs its program.
    if (!SendToStamp(kEndIdentification)) return false;
    CSerial& serial = link_.Serial();
    if (serial.Setup(kLineBaudRate, 8, CSerial::kNoParity, CSerial::kOneStopBit) != platform::kErrorSuccess)
        return false;
    platform::SleepMs(kConnectSettleMs);
    serial.Purge();
    std::uint8_t sign = 0;
    if (!link_.ReceiveByteWithin(sign, kProgramSignTimeoutMs)) {
        // A Stamp without our program stays silent: no reply in time.
        if (platform::LastError() == platform::kErrorTimeout) platform::SetLastError(platform::kErrorWaitTimeout);
        return false;
    }
    return sign == kProgramSign || Fail(platform::kErrorCanNotComplete);
}

std::optional<std::string> CBasicStampProxy::GetBridgeFile() const {
    if (bridgeFile_.empty()) return std::nullopt;
    return bridgeFile_;
}

bool CBasicStampProxy::SendCommand(char command, std::span<const std::int32_t> values) {
    link_.Serial().Purge();
    const std::size_t count = values.size() + 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte =
            i == 0 ? static_cast<std::uint8_t>(command) : ArgumentCharacter(values[i - 1]);
        if (!SendToProgram(i + 1 < count ? kMarkerMoreBytes : kMarkerLastByte) || !SendToProgram(byte)) return false;
        // The program hands each byte on at once, so the module needs the
        // same time after these arguments as on the direct link.
        if (i > 0 && ModulePausesAfterArgument(command, values, i - 1))
            platform::SleepMs(kModuleArgumentPauseMs);
    }
    return true;
}

bool CBasicStampProxy::ReceiveReply(std::uint8_t& reply, int timeoutTenths) {
    const std::uint32_t timeout =
        timeoutTenths < 0 ? CSerial::kInfinite : static_cast<std::uint32_t>(timeoutTenths) * 100u;
    if (link_.ReceiveByteWithin(reply, timeout)) return true;
    if (platform::LastError() == platform::kErrorTimeout) platform::SetLastError(platform::kErrorWaitTimeout);
    return false;
}

bool CBasicStampProxy::ReceiveArguments(std::span<std::int32_t> values) {
    for (auto& value : values) {
        std::uint8_t byte = 0;
        if (!SendToProgram(kMarkerPullArgument) || !link_.ReceiveByte(byte)) return false;
        if (!IsArgumentCharacter(byte)) {
            value = byte;  // hand back the character that ended the reply
            return Fail(platform::kErrorCanNotComplete);
        }
        value = ArgumentValue(byte);
    }
    return true;
}

bool CBasicStampProxy::SignalPrompt(bool on) {
    return SendToProgram(kMarkerPrompt) && SendToProgram(on ? kPromptOn : kPromptOff);
}

bool CBasicStampProxy::EnterControlMode() {
    if (!Detect() || !Connect()) return false;
    platform::SleepMs(kControlPauseMs);
    if (!SendToProgram(kInterruptModule)) return false;
    platform::SleepMs(kControlPauseMs);
    return true;
}

bool CBasicStampProxy::LeaveControlMode() { return Detect() && SendToStamp(kEndIdentification); }

bool CBasicStampProxy::StoreLanguage(std::uint8_t language) {
    return SendToProgram(kMarkerStoreLanguage) && SendToProgram(language);
}

bool CBasicStampProxy::LoadLanguage(std::uint8_t& language) {
    return SendToProgram(kMarkerLoadLanguage) && link_.ReceiveByte(language);
}

bool CBasicStampProxy::SendPacket(const std::uint8_t* packet) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < kPacketLength; ++i) sum = static_cast<std::uint8_t>(sum + packet[i]);
    if (sum != 0) return Fail(kErrorPacketSum);
    CSerial& serial = link_.Serial();
    std::uint32_t written = 0;
    if (serial.Write(packet, kPacketLength, &written, nullptr, kPacketWriteTimeoutMs) != platform::kErrorSuccess)
        return false;
    if (written != kPacketLength) return Fail(platform::kErrorTimeout);
    // The line echoes the packet, then the Stamp answers with its status.
    std::array<std::uint8_t, kPacketAnswerLength> answer{};
    std::uint32_t read = 0;
    const std::uint32_t timeout = static_cast<std::uint32_t>(link_.ReplyTimeoutMs());
    const platform::ErrorCode error = serial.Read(answer.data(), answer.size(), &read, nullptr, timeout);
    if (read < kPacketAnswerLength) {
        // Silence or a partial answer is a short answer; a failing port keeps its own error.
        const bool shortAnswer = error == platform::kErrorSuccess || error == platform::kErrorTimeout;
        return Fail(shortAnswer ? kErrorShortAnswer : error);
    }
    for (std::size_t i = 0; i < kPacketLength; ++i) {
        if (answer[i] != packet[i]) return Fail(kErrorAnswerDiffers);
    }
    return answer[kPacketLength] == kPacketTaken || Fail(kErrorPacketRefused);
}

bool CBasicStampProxy::DownloadPackets(std::FILE* file, IUserInterface* progress) {
    std::uint8_t count = 0;
    if (std::fseek(file, static_cast<long>(kPacketCountOffset), SEEK_SET) != 0 || std::fread(&count, 1, 1, file) != 1)
        return Fail(kErrorTruncatedFile);
    if (!FindModel()) return Fail(platform::kErrorNotSupported);
    ProgressTask task(progress, count);
    // The count sits right before the first packet, so the reads go on from here.
    for (;;) {
        std::array<std::uint8_t, kPacketLength> packet{};
        if (std::fread(packet.data(), 1, 1, file) != 1 || packet[0] == kEndOfPackets) return true;
        if (std::fread(packet.data() + 1, 1, kPacketLength - 1, file) != kPacketLength - 1)
            return Fail(kErrorTruncatedFile);
        task.Advance();
        if (!SendPacket(packet.data())) return false;
    }
}

bool CBasicStampProxy::UpdateBridge(const std::string& filePath, IUserInterface* progress) {
    FilePtr file(platform::OpenFile(filePath, "rb"));
    if (!file) {
        platform::SetLastErrorFromErrno();
        return false;
    }
    const bool done = DownloadPackets(file.get(), progress);
    KeepLastError keep;
    file.reset();
    link_.Serial().Setup(kLineBaudRate, 8, CSerial::kNoParity, CSerial::kOneStopBit);
    return done;
}
