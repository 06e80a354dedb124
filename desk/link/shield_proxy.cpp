#include "desk/link/shield_proxy.h"

#include <cstdio>
#include <span>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "common/serial/port_list.h"
#include "desk/link/language_setting.h"
#include "desk/link/module_wire.h"
#include "desk/link/shield_boot_loader.h"

namespace sbl = shield_boot_loader;

// One boot loader: the baud rate it talks at, its check, and the board
// name and detail it stands for.
struct ShieldBootLoaderProbe {
    std::uint32_t baud;
    bool (*check)(CTimedLink&);
    CShieldProxy::BootLoader bootLoader;
    const char* name;
    const char* detail;
};

namespace {

using BootLoader = CShieldProxy::BootLoader;

constexpr std::uint32_t kStk500v1FastBaud = 57600;
constexpr std::uint32_t kStk500v1SlowBaud = 19200;
constexpr std::uint32_t kBootLoaderFastBaud = 115200;

// The bridge's escapes: 0xBB answered 0xCC, then 0xDD answered 0xEE.
constexpr std::uint8_t kBridgeEscape = 0xBB;
constexpr std::uint8_t kBridgeEscapeAnswer = 0xCC;
constexpr std::uint8_t kBridgeConfirm = 0xDD;
constexpr std::uint8_t kBridgeConfirmAnswer = 0xEE;
// Sent after the break sequence: the bridge leaves bridge mode.
constexpr std::uint8_t kLeaveBridge = '?';

constexpr const char* kBridgeName = "Orvani Shield/Bridge";
constexpr const char* kModuleUnknown = "VR Module N/A";

// Boot loaders found by resetting the board, in the order they are tried.
constexpr ShieldBootLoaderProbe kResetProbes[] = {
    {kStk500v1FastBaud, sbl::Stk500v1Check, BootLoader::kAtmega328, "AVR/Arduino", "(atmega328)"},
    {kStk500v1SlowBaud, sbl::Stk500v1Check, BootLoader::kAtmega168, "AVR/Arduino", "(atmega168)"},
    {kBootLoaderFastBaud, sbl::OptibootCheck, BootLoader::kOptiboot, "AVR/Arduino UNO", "(optiboot)"},
    {kBootLoaderFastBaud, sbl::Stk500v2Check, BootLoader::kStk500v2, "AVR/Arduino Mega", "(stk500v2)"},
};
// Boot loaders of boards that restart into them on a 1200-baud touch, tried
// in this order once the board is back.
constexpr ShieldBootLoaderProbe kTouchProbes[] = {
    {CShieldProxy::kBaudRate, sbl::CaterinaCheck, BootLoader::kCaterina, "AVR/Arduino Leonardo", "(caterina)"},
    {kBootLoaderFastBaud, sbl::SambaCheck, BootLoader::kSamba, "SAM3/Arduino Due", "(samba)"},
    {kBootLoaderFastBaud, sbl::Stk500v2Check, BootLoader::kZeroboot, "SAMD21/Arduino Zero", "(zeroboot)"},
};

}  // namespace

CShieldProxy::CShieldProxy(std::unique_ptr<CSerial> serial, std::string settingsFile, PortFollow followPort)
    : link_(serial ? std::move(serial) : std::make_unique<CSerial>()),
      settingsFile_(settingsFile.empty() ? platform::SettingsFilePath() : std::move(settingsFile)) {
    link_.SetSendPacingMs(kOpenSendPacingMs);
    SetPortFollow(std::move(followPort));
}

void CShieldProxy::SetPortFollow(PortFollow followPort) {
    if (followPort) {
        followPort_ = std::move(followPort);
        return;
    }
    followPort_ = [settingsFile = settingsFile_](const std::string& portName, std::uint32_t limitMs) {
        CPortList ports(settingsFile);
        return ports.WaitForPortChange(portName, limitMs);
    };
}

bool CShieldProxy::OpenPort(const std::string& portName) {
    // No modem-line raise and no settling: the lines reset the board, and
    // Detect pulses them itself.
    if (!link_.OpenLine(portName, kBaudRate, false)) return false;
    link_.Serial().Purge();
    portName_ = portName;
    link_.SetReplyTimeoutMs(CTimedLink::kDefaultReplyTimeoutMs);
    link_.SetSendPacingMs(kOpenSendPacingMs);
    return true;
}

bool CShieldProxy::ClosePort() { return link_.Serial().Close() == platform::kErrorSuccess; }

platform::ErrorCode CShieldProxy::Discard() { return link_.Serial().Purge(); }

bool CShieldProxy::RunProbe(const ShieldBootLoaderProbe& probe, bool reset) {
    // The baud rate first: the boot loader listens from the moment the reset
    // ends.
    if (!link_.SetBaud(probe.baud)) return false;
    if (reset && !sbl::ResetBoard(link_)) return false;
    if (!probe.check(link_)) return false;
    deviceName_ = probe.name;
    deviceDetail_ = probe.detail;
    bootLoader_ = probe.bootLoader;
    return true;
}

bool CShieldProxy::FollowBoard() {
    const std::string oldName = portName_;
    link_.Serial().Close();
    if (const std::optional<std::string> newName = followPort_(oldName, kPortFollowLimitMs)) {
        for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
            if (attempt > 0) platform::SleepMs(kReopenPauseMs);
            if (OpenPort(*newName)) return true;
        }
        return false;
    }
    // Not seen to go and come back: it may have restarted under the same name.
    return OpenPort(oldName);
}

bool CShieldProxy::AssumeBootLoader(BootLoader bootLoader) {
    deviceName_.clear();
    deviceDetail_.clear();
    bootLoader_ = bootLoader;
    for (const auto& probes : {std::span<const ShieldBootLoaderProbe>(kResetProbes),
                               std::span<const ShieldBootLoaderProbe>(kTouchProbes)}) {
        for (const ShieldBootLoaderProbe& probe : probes) {
            if (probe.bootLoader != bootLoader) continue;
            deviceName_ = probe.name;
            deviceDetail_ = probe.detail;
            // Detect leaves the line where the boot loader answered.
            return link_.SetBaud(probe.baud);
        }
    }
    return true;
}

bool CShieldProxy::Detect() {
    deviceName_.clear();
    deviceDetail_.clear();
    bootLoader_ = BootLoader::kNone;
    link_.SetReplyTimeoutMs(kDetectReplyTimeoutMs);
    bool found = false;
    for (const ShieldBootLoaderProbe& probe : kResetProbes) {
        if (RunProbe(probe, true)) {
            found = true;
            break;
        }
    }
    if (!found) {
        // A board that does not come back leaves the port closed.
        if (!sbl::TouchAt1200Baud(link_) || !FollowBoard()) return false;
        link_.SetBaud(kBaudRate);
        link_.Serial().Purge();
        for (const ShieldBootLoaderProbe& probe : kTouchProbes) {
            if (RunProbe(probe, false)) break;
        }
    }
    // As on the direct link: an open port waits 1000 ms for a reply, and
    // Connect sets the timeouts of its own steps.
    link_.SetReplyTimeoutMs(CTimedLink::kDefaultReplyTimeoutMs);
    return !deviceName_.empty();
}

bool CShieldProxy::ReopenSketchPort() {
    if (!FollowBoard() || !link_.SetBaud(kBaudRate)) return false;
    CSerial& serial = link_.Serial();
    return serial.Escape(CSerial::kSetRts) == platform::kErrorSuccess &&
           serial.Escape(CSerial::kSetDtr) == platform::kErrorSuccess;
}

bool CShieldProxy::EscapeBridge(std::uint8_t escape, std::uint8_t answer) {
    for (int attempt = 0; attempt < kBridgeEscapeAttempts; ++attempt) {
        link_.Serial().Purge();
        if (link_.SendAndExpect(escape, answer)) return true;
    }
    return false;  // the last attempt's error stays
}

bool CShieldProxy::EnterBridge() {
    platform::SleepMs(kBridgeEscapePauseMs);
    link_.SetReplyTimeoutMs(kBridgeReplyTimeoutMs);
    if (!EscapeBridge(kBridgeEscape, kBridgeEscapeAnswer)) return false;
    platform::SleepMs(kBridgeEscapePauseMs);
    return EscapeBridge(kBridgeConfirm, kBridgeConfirmAnswer);
}

bool CShieldProxy::IdentifyModule() {
    deviceName_ = kBridgeName;
    deviceDetail_ = kModuleUnknown;
    platform::SleepMs(kBridgeSettleMs);
    link_.Serial().Purge();
    link_.SetReplyTimeoutMs(kConnectedReplyTimeoutMs);
    link_.SetSendPacingMs(kConnectedSendPacingMs);
    std::uint8_t reply = 0;
    // The first break may meet a module still waking up: one more at once.
    if (!link_.SendAndReceive(kModuleBreak, reply) && !link_.SendAndReceive(kModuleBreak, reply)) return false;
    if (!link_.SendAndExpect(kModuleBreak, kModuleBreakAcknowledge)) return false;
    if (!link_.SendAndExpect(kModuleIdentify, kModuleIdentify)) return false;
    std::uint8_t identification = 0;
    if (!link_.SendAndReceive(kModulePullArgument, identification)) return false;
    // Noise in the place of the identification character names no module.
    if (!IsArgumentCharacter(identification)) {
        platform::SetLastError(platform::kErrorCanNotComplete);
        return false;
    }
    char detail[64];
    std::snprintf(detail, sizeof detail, "%s Rev %d", ModuleNameOf(identification).c_str(),
                  ModuleRevisionOf(identification));
    deviceDetail_ = detail;
    return true;
}

bool CShieldProxy::Connect() {
    // Whether the bridge is already in bridge mode when the sketch starts
    // (armed by the EEPROM marker), so no escape is needed.
    bool inBridgeMode = false;
    bool started = false;
    switch (bootLoader_) {
        case BootLoader::kAtmega328:
        case BootLoader::kAtmega168:
            // Started from the marker, the bridge relays to the module at
            // once, at the rate of the boot loader that handed over to it:
            // the line stays where it is, with no further step. At any other
            // rate every byte would be noise to the bridge.
            if (sbl::ArmEepromMarker(link_)) {
                inBridgeMode = true;
                started = true;
                break;
            }
            [[fallthrough]];
        case BootLoader::kOptiboot:
            started = sbl::OptibootLeave(link_) && link_.SetBaud(kBaudRate);
            break;
        case BootLoader::kStk500v2:
            started = sbl::Stk500v2Leave(link_) && link_.SetBaud(kBaudRate);
            break;
        case BootLoader::kCaterina:
            started = sbl::CaterinaLeave(link_) && ReopenSketchPort();
            break;
        case BootLoader::kSamba:
            started = sbl::SambaBootSketch(link_) && ReopenSketchPort();
            break;
        case BootLoader::kZeroboot:
            started = sbl::Stk500v2Leave(link_) && link_.SetBaud(kBaudRate) && ReopenSketchPort();
            break;
        case BootLoader::kNone:
            // Nothing detected: the board may run the bridge already; the
            // module's identification decides.
            inBridgeMode = true;
            started = link_.SetBaud(kBaudRate);
            break;
    }
    if (!started) return false;
    if (!inBridgeMode && !EnterBridge()) return false;
    return IdentifyModule();
}

bool CShieldProxy::UpdateBridge(const std::string&, IUserInterface*) {
    platform::SetLastError(platform::kErrorNotSupported);
    return false;
}

std::optional<std::string> CShieldProxy::GetBridgeFile() const { return std::nullopt; }

bool CShieldProxy::SendCommand(char command, std::span<const std::int32_t> values) {
    return SendModuleCommand(link_, command, values);
}

bool CShieldProxy::ReceiveReply(std::uint8_t& reply, int timeoutTenths) {
    return ReceiveModuleReply(link_, reply, timeoutTenths);
}

bool CShieldProxy::ReceiveArguments(std::span<std::int32_t> values) {
    // Paced like every other byte: the bridge relays one byte at a time.
    return ReceiveModuleArguments(link_, values);
}

bool CShieldProxy::SignalPrompt(bool) { return true; }

bool CShieldProxy::EnterControlMode() { return SendModuleBreakSequence(link_); }

bool CShieldProxy::LeaveControlMode() {
    const bool left = SendModuleBreakSequence(link_);
    platform::SleepMs(kLeaveBridgePauseMs);
    // The bridge is left even when the module did not answer, so the board
    // runs its own sketch again after a disconnection.
    const bool bridgeLeft = link_.SendByte(kLeaveBridge);
    return left && bridgeLeft;
}

bool CShieldProxy::StoreLanguage(std::uint8_t language) { return StoreLanguageSetting(settingsFile_, language); }

bool CShieldProxy::LoadLanguage(std::uint8_t& language) { return LoadLanguageSetting(settingsFile_, language); }
