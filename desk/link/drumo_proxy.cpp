/*
 * Drives a voice module wired straight to a serial port. Opening lets the line settle, then purges
 * it. Detect identifies the module by a break sequence and its identification character. Commands,
 * replies and argument pulls go through the shared module wire helpers on the one timed link. The
 * language lives in a settings file, Connect and SignalPrompt simply succeed, and UpdateBridge
 * always fails as not supported.
 */
#include "desk/link/drumo_proxy.h"

#include <cstdio>
#include <functional>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "desk/link/language_setting.h"

// A null serial gets a fresh CSerial and an empty path the platform's settings file, so a line and
// a file name always exist.
CDrumoProxy::CDrumoProxy(std::unique_ptr<CSerial> serial, std::string settingsFile)
    : link_(serial ? std::move(serial) : std::make_unique<CSerial>()),
      settingsFile_(settingsFile.empty() ? platform::SettingsFilePath() : std::move(settingsFile)) {}

bool CDrumoProxy::OpenPort(const std::string& portName) {
    if (!link_.OpenLine(portName, kBaudRate, true)) return false;
    platform::SleepMs(kOpenSettleMs);
    link_.Serial().Purge();
    return true;
}

bool CDrumoProxy::ClosePort() { return link_.Serial().Close() == platform::kErrorSuccess; }

platform::ErrorCode CDrumoProxy::Discard() { return link_.Serial().Purge(); }

// The second attempt, after 200 ms, gives the final result.
bool CDrumoProxy::TryTwice(const std::function<bool()>& step) {
    if (step()) return true;
    platform::SleepMs(kDetectRetryPauseMs);
    return step();
}

bool CDrumoProxy::Identify() {
    std::uint8_t reply = 0;
    // Any reply to the first break is accepted; the two breaks after it must be acknowledged.
    if (!TryTwice([&] { return link_.SendAndReceive(kModuleBreak, reply); })) return false;
    if (!link_.SendAndExpect(kModuleBreak, kModuleBreakAcknowledge)) return false;
    if (!link_.SendAndExpect(kModuleBreak, kModuleBreakAcknowledge)) return false;
    // The identify byte must come back unchanged before the identification can be pulled.
    if (!TryTwice([&] { return link_.SendAndExpect(kModuleIdentify, kModuleIdentify); })) return false;
    std::uint8_t identification = 0;
    if (!link_.SendAndReceive(kModulePullArgument, identification)) return false;
    // The module answers its identification as an argument character; any
    // other byte is noise on the line, not a module of some revision.
    if (!IsArgumentCharacter(identification)) {
        platform::SetLastError(platform::kErrorCanNotComplete);
        return false;
    }
    // For example 'C' is past 'A' but not past 'H', giving "Orvani", and 'C' minus 'A' gives "Rev
    // 2".
    deviceName_ = ModuleNameOf(identification);
    char detail[32];
    std::snprintf(detail, sizeof detail, "Rev %d", ModuleRevisionOf(identification));
    deviceDetail_ = detail;
    return true;
}

bool CDrumoProxy::Detect() {
    deviceName_.clear();
    deviceDetail_.clear();
    bridgeFile_.clear();
    // The short timeout speeds up probing an empty port and is restored whatever Identify returns.
    link_.SetReplyTimeoutMs(kDetectReplyTimeoutMs);
    Identify();
    link_.SetReplyTimeoutMs(CTimedLink::kDefaultReplyTimeoutMs);
    // Identify sets the name only after full success, so an empty name means detection failed.
    return !deviceName_.empty();
}

bool CDrumoProxy::Connect() { return true; }

bool CDrumoProxy::UpdateBridge(const std::string&, IUserInterface*) {
    platform::SetLastError(platform::kErrorNotSupported);
    return false;
}

std::optional<std::string> CDrumoProxy::GetBridgeFile() const { return std::nullopt; }

bool CDrumoProxy::SendCommand(char command, std::span<const std::int32_t> values) {
    return SendModuleCommand(link_, command, values);
}

// A negative timeoutTenths waits without limit; 5 means 500 ms.
bool CDrumoProxy::ReceiveReply(std::uint8_t& reply, int timeoutTenths) {
    return ReceiveModuleReply(link_, reply, timeoutTenths);
}

bool CDrumoProxy::ReceiveArguments(std::span<std::int32_t> values) {
    // The pulls run unpaced: the reply is already waiting in the module.
    const std::int32_t pacing = link_.SendPacingMs();
    // The saved pacing comes back even when a pull fails, so later sends stay paced.
    link_.SetSendPacingMs(-1);
    const bool complete = ReceiveModuleArguments(link_, values);
    link_.SetSendPacingMs(pacing);
    return complete;
}

bool CDrumoProxy::SignalPrompt(bool) { return true; }

bool CDrumoProxy::EnterControlMode() { return SendModuleBreakSequence(link_); }

bool CDrumoProxy::LeaveControlMode() { return SendModuleBreakSequence(link_); }

bool CDrumoProxy::StoreLanguage(std::uint8_t language) { return StoreLanguageSetting(settingsFile_, language); }

bool CDrumoProxy::LoadLanguage(std::uint8_t& language) { return LoadLanguageSetting(settingsFile_, language); }
