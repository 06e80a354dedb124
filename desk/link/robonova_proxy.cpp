#include "desk/link/robonova_proxy.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "common/platform/profile_file.h"
#include "common/platform/program_settings.h"
#include "desk/link/user_interface.h"

namespace {

// A progress task that ends on every path once it has begun.
class ProgressTask {
public:
    explicit ProgressTask(IUserInterface* ui) : ui_(ui) {}
    ~ProgressTask() {
        if (ui_ && begun_) ui_->EndProgress();
    }
    ProgressTask(const ProgressTask&) = delete;
    ProgressTask& operator=(const ProgressTask&) = delete;

    void Begin(int total) {
        if (!ui_) return;
        ui_->BeginProgress(total);
        begun_ = true;
    }
    void Advance() {
        if (ui_) ui_->AdvanceProgress(1);
    }

private:
    IUserInterface* ui_;
    bool begun_ = false;
};

// Reads up to `length` bytes; what the file does not hold is zero.
std::size_t ReadZeroFilled(std::istream& file, std::uint8_t* buffer, std::size_t length) {
    std::memset(buffer, 0, length);
    if (!file) return 0;
    file.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(length));
    return static_cast<std::size_t>(file.gcount());
}

bool ReadWord(std::istream& file, std::uint16_t& value) {
    std::uint8_t bytes[2] = {};
    if (ReadZeroFilled(file, bytes, 2) != 2) return false;
    value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));  // low byte first, as the controller
    return true;
}

std::uint8_t SumOf(const std::uint8_t* bytes, std::size_t length) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum += bytes[i];
    return static_cast<std::uint8_t>(sum);
}

// Fails with the code given; always false.
bool Fail(platform::ErrorCode code) {
    platform::SetLastError(code);
    return false;
}

}  // namespace

CRoboNovaProxy::CRoboNovaProxy(std::unique_ptr<CSerial> serial, std::string configFile)
    : link_(serial ? std::move(serial) : std::make_unique<CSerial>()),
      configFile_(configFile.empty() ? platform::ConfigFilePath() : std::move(configFile)) {
    // The controller's echo paces the line; no pause before a byte.
    link_.SetSendPacingMs(-1);
}

bool CRoboNovaProxy::OpenPort(const std::string& portName) {
    std::lock_guard lock(controller_);
    CSerial& serial = link_.Serial();
    if (serial.Open(portName, 0, 0, true) != platform::kErrorSuccess) return false;
    const bool configured =
        serial.Setup(CMrc3024Controller::kBaudRate, 8, CSerial::kNoParity, CSerial::kOneStopBit) ==
            platform::kErrorSuccess &&
        serial.SetHandshake(CSerial::kHandshakeOff) == platform::kErrorSuccess &&
        serial.SetReadTimeouts(CSerial::kReadBlocking) == platform::kErrorSuccess;
    if (!configured) {
        // A port that cannot be set up is not left open behind the failure.
        const platform::ErrorCode error = platform::LastError();
        serial.Close();
        platform::SetLastError(error);
        return false;
    }
    serial.Purge();
    return true;
}

bool CRoboNovaProxy::ClosePort() {
    std::lock_guard lock(controller_);
    return link_.Serial().Close() == platform::kErrorSuccess;
}

platform::ErrorCode CRoboNovaProxy::Discard() {
    std::lock_guard lock(controller_);
    return link_.Serial().Purge();
}

bool CRoboNovaProxy::Detect() {
    std::lock_guard lock(controller_);
    deviceName_.clear();
    deviceDetail_.clear();
    bridgeFile_.clear();
    templateName_.clear();
    std::uint8_t id[CMrc3024Controller::kIdentificationLength] = {};
    if (!controller_.Identify(id)) return false;
    if (id[0] != kControllerFamily || id[1] != kControllerFamily || id[2] == 0) return Fail(platform::kErrorCanNotComplete);
    deviceName_ = kDeviceName;
    char detail[96];
    std::snprintf(detail, sizeof detail, "Ver %d.%d - Rom(%dK) Ram(%d) Stack(%d)", id[1], id[2], id[3], id[4], id[5]);
    deviceDetail_ = detail;
    bridgeFile_ = platform::GetProfileString(configFile_, deviceName_, platform::kKeyBridge, "", platform::kMaxBridgeLength);
    templateName_ =
        platform::GetProfileString(configFile_, deviceName_, platform::kKeyTemplate, "", platform::kMaxTemplateLength);
    return true;
}

bool CRoboNovaProxy::Connect() {
    std::lock_guard lock(controller_);
    std::array<std::uint8_t, kHeaderLength> header{};
    for (std::uint16_t a = 0; a < kHeaderLength; ++a) {
        if (!controller_.ReadProgram(a, header[a])) return false;
    }
    // A program memory that starts erased holds no program of its own: the
    // controller then runs what its alternate area holds, so the first bytes
    // of that area stand in for the header's first bytes (the signature is
    // all the check looks at).
    if (header[0] == kErasedByte) {
        for (std::uint16_t a = 0; a < kAlternateHeaderLength; ++a) {
            if (!controller_.ReadAlternate(a, header[a])) return false;
        }
    }
    if (std::memcmp(header.data(), kSignature, kSignatureLength) != 0) return Fail(platform::kErrorCanNotComplete);
    return true;
}

std::optional<std::string> CRoboNovaProxy::GetBridgeFile() const {
    if (bridgeFile_.empty()) return std::nullopt;
    return bridgeFile_;
}

// The bridge program needs a moment to see a new value, so every read,
// the first one too, comes after a poll interval.
bool CRoboNovaProxy::WaitUntilTaken() {
    for (int reads = 0; reads < 2 * kReplyBudgetTenths; ++reads) {
        platform::SleepMs(kMailboxPollMs);
        std::uint8_t value = 0;
        if (!controller_.ReadRam(kMailboxAddress, value)) return false;
        if (value == kMailboxTaken) return true;
    }
    return Fail(platform::kErrorWaitTimeout);
}

bool CRoboNovaProxy::SendCommand(char command, std::span<const std::int32_t> values) {
    std::lock_guard lock(controller_);
    platform::SleepMs(kCommandSettleMs);
    if (!HandOver(kMailboxStart) || !HandOver(static_cast<std::uint8_t>(command))) return false;
    if (promptFlag_ && !controller_.SetOutput(kPromptOutput, kPromptOutputOpen)) return false;
    for (const std::int32_t value : values) {
        if (!HandOver(ArgumentCharacter(value))) return false;
    }
    if (!WriteMailbox(kMailboxPull)) return false;
    platform::SleepMs(kCommandSettleMs);
    return true;
}

bool CRoboNovaProxy::ReceiveReply(std::uint8_t& reply, int timeoutTenths) {
    const bool limited = timeoutTenths >= 0;
    const long maxReads = 2L * timeoutTenths + 1;
    for (long reads = 1;; ++reads) {
        std::uint8_t value = 0;
        if (!controller_.ReadRam(kMailboxAddress, value)) return false;
        if (value != kMailboxPull) {
            reply = value;
            return true;
        }
        if (limited && reads >= maxReads) return Fail(platform::kErrorWaitTimeout);
        platform::SleepMs(kMailboxPollMs);
    }
}

bool CRoboNovaProxy::ReceiveArguments(std::span<std::int32_t> values) {
    for (std::int32_t& value : values) {
        std::uint8_t byte = 0;
        if (!WriteMailbox(kMailboxPull) || !ReceiveReply(byte, kReplyBudgetTenths)) return false;
        if (!IsArgumentCharacter(byte)) {
            value = byte;  // hand back the character that ended the reply
            return Fail(platform::kErrorCanNotComplete);
        }
        value = ArgumentValue(byte);
    }
    return true;
}

bool CRoboNovaProxy::SignalPrompt(bool on) {
    std::lock_guard lock(controller_);
    promptFlag_ = on;
    // Switched on by the next command (the module is then really busy).
    if (on) return true;
    return controller_.SetOutput(kPromptOutput, kPromptOutputClosed);
}

bool CRoboNovaProxy::EnterControlMode() {
    platform::SleepMs(kEnterControlDelayMs);
    std::lock_guard lock(controller_);
    return HandOver(kMailboxStart);
}

bool CRoboNovaProxy::LeaveControlMode() {
    std::lock_guard lock(controller_);
    return HandOver(kMailboxStart) && WriteMailbox(kMailboxIdle);
}

bool CRoboNovaProxy::StoreLanguage(std::uint8_t language) { return controller_.WriteMemory(kLanguageAddress, language); }

// The byte lies in program memory: erased (0xFF) when nothing was ever
// stored, or whatever a freshly downloaded program has there. Such a byte is
// no language, and sending it back to the module would fail every
// connection, so it reads as language 0, the direct link's default.
bool CRoboNovaProxy::LoadLanguage(std::uint8_t& language) {
    if (!controller_.ReadProgram(kLanguageAddress, language)) return false;
    if (language >= kLanguageCount) language = 0;
    return true;
}

bool CRoboNovaProxy::UpdateBridge(const std::string& filePath, IUserInterface* progress) {
    errno = 0;
    std::ifstream file(platform::NativePath(filePath), std::ios::binary);
    if (!file.is_open()) {
        const int error = errno;
        return Fail(error != 0 ? platform::ErrorFromErrno(error) : platform::kErrorFileNotFound);
    }
    // The stream closes the file and the task ends its progress on every path.
    ProgressTask task(progress);
    std::lock_guard lock(controller_);
    // Whatever happened, the line is left at the controller's normal rate.
    struct NormalRate {
        CSerial& serial;
        ~NormalRate() {
            const platform::ErrorCode error = platform::LastError();
            if (serial.GetBaudRate() != static_cast<long>(CMrc3024Controller::kBaudRate))
                serial.Setup(CMrc3024Controller::kBaudRate, 8, CSerial::kNoParity, CSerial::kOneStopBit);
            platform::SetLastError(error);
        }
    } normalRate{link_.Serial()};

    // The file: a count of 35-byte entries and the program length at offset
    // 125, the entries, then the program with its 16-byte header. A file too
    // short for any of that is refused before the controller is touched, so
    // a broken file never erases the program the controller holds.
    std::uint16_t entries = 0;
    std::uint16_t length = 0;
    file.seekg(kFileCountOffset);
    if (!ReadWord(file, entries) || !ReadWord(file, length) || length == 0) return Fail(platform::kErrorHandleEof);
    file.seekg(kFileCountOffset + 4 + entries * kFileEntryLength);
    std::array<std::uint8_t, kBlockLength + 1> block{};  // the block and its sum
    if (ReadZeroFilled(file, block.data(), kHeaderLength) != kHeaderLength) return Fail(platform::kErrorHandleEof);
    std::memcpy(block.data(), kSignature, kSignatureLength);
    ReadZeroFilled(file, block.data() + kHeaderLength, kBlockLength - kHeaderLength);

    const int blocks = (length + kBlockLength - 1) / kBlockLength;
    task.Begin(blocks);
    if (!controller_.StartDownload(length)) return false;
    CSerial& serial = link_.Serial();
    for (int b = 0; b < blocks; ++b) {
        task.Advance();
        std::uint8_t answer = 0;
        if (!controller_.Exchange(kBlockRequest, answer)) return false;
        if (answer != kBlockReady) return Fail(platform::kErrorCanNotComplete);
        // The block goes unechoed: the controller checks its sum and says
        // with the next "!" (or the final "E") that it took it.
        block[kBlockLength] = SumOf(block.data(), kBlockLength);
        std::uint32_t written = 0;
        if (serial.Write(block.data(), block.size(), &written, nullptr, CTimedLink::kWriteTimeoutMs) !=
            platform::kErrorSuccess)
            return false;
        if (written != block.size()) return Fail(platform::kErrorTimeout);
        if (serial.Flush() != platform::kErrorSuccess) return false;
        ReadZeroFilled(file, block.data(), kBlockLength);
    }
    std::uint8_t end = 0;
    if (!link_.ReceiveByte(end)) return false;
    platform::SleepMs(kDownloadEndPauseMs);
    if (end != kDownloadEnd) return Fail(platform::kErrorCanNotComplete);
    if (serial.Setup(CMrc3024Controller::kBaudRate, 8, CSerial::kNoParity, CSerial::kOneStopBit) !=
        platform::kErrorSuccess)
        return false;
    return controller_.Run();
}
