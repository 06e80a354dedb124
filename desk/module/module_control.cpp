// Opening and closing the work with a connected module: control mode, version
// ID, reply delay, message-memory check, memory reset, interruption.
#include <optional>

#include "desk/module/module_exchange.h"
#include "desk/module/module_values.h"

namespace {

// The reply delay each kind of link needs after entering control mode; none
// for the hosts that pace the module themselves.
struct ReplyDelayEntry {
    TransportKind kind;
    // An empty delayMs means no reply delay is sent for that kind.
    std::optional<std::int32_t> delayMs;
};
// A kind missing from this table is treated the same as one with an empty delay.
constexpr ReplyDelayEntry kReplyDelays[] = {
    {TransportKind::kRoboNova, std::nullopt},
    {TransportKind::kDirect, 0},
    {TransportKind::kShield, 1},
    {TransportKind::kBasicStamp, std::nullopt},
};

// When there is no current kind, or the kind is not listed, there is no delay, so EnterControl
// skips the "y" request.
std::optional<std::int32_t> ReplyDelayFor(std::optional<TransportKind> kind) {
    if (!kind) return std::nullopt;
    for (const auto& entry : kReplyDelays) {
        if (entry.kind == *kind) return entry.delayMs;
    }
    return std::nullopt;
}

}  // namespace

// Enters control mode through the proxy, then sets the reply delay for the current transport's
// kind within the same exchange; Direct sends 0 and Shield sends 1.
bool CVoiceModule::EnterControl() {
    Exchange exchange(*this);
    exchange.Discard();
    if (!exchange.Proxy().EnterControlMode())
        return exchange.Fail("Could not enter control mode.\n", true, kIconError);
    const auto delay = ReplyDelayFor(transports_.KindOf(current_.load()));
    if (!delay) return exchange.Finish(true);
    // Re-enters the lock this exchange holds.
    return exchange.Finish(SetReplyDelay(*delay));
}

// A failure to leave control mode is reported with a warning icon rather than an error icon.
bool CVoiceModule::LeaveControl() {
    Exchange exchange(*this);
    exchange.Discard();
    if (!exchange.Proxy().LeaveControlMode())
        return exchange.Fail("Could not leave control mode.\n", true, kIconWarning);
    return exchange.Finish(true);
}

bool CVoiceModule::SetReplyDelay(std::int32_t milliseconds) {
    // ReplyDelayCode converts the delay into the module's code before it is sent.
    return ExpectOk('y', {module_values::ReplyDelayCode(milliseconds)}, kReplyWaitDefault,
                    "Could not set reply delay.\n");
}

bool CVoiceModule::ReadVersionId(std::int32_t& versionId) {
    Exchange exchange(*this);
    exchange.Discard();
    std::uint8_t status = 0;
    if (!exchange.Send('x', {}) || !exchange.Receive(status, kReplyWaitDefault))
        return exchange.Fail("Could not read version ID.\n", true, kIconError);
    std::int32_t value = 0;
    // The version ID is passed on as received, with no range check.
    if (status != 'x' || !exchange.Fetch(value)) return exchange.FailUnexpectedOrInvalid(status);
    versionId = value;
    return exchange.Finish(true);
}

// With repair set, shows a prompt and waits the longer memory-repair time; "o" gives status 0, and
// "e" gives two pieces combined as high*16+low, so 3 and 10 give 58.
bool CVoiceModule::CheckMemory(bool repair, std::int32_t& status) {
    Exchange exchange(*this);
    if (repair) exchange.OpenPrompt("Fixing memory...\n", false);
    exchange.Discard();
    std::uint8_t reply = 0;
    if (!exchange.Send('v', {kSelectSecondFunction, repair ? 1 : 0}) ||
        !exchange.Receive(reply, repair ? kReplyWaitMemoryRepair : kReplyWaitDefault))
        return exchange.Fail("Could not check device memory.\n", true, kIconError);
    exchange.ClosePrompt();
    if (reply == 'o') {
        status = 0;
        return exchange.Finish(true);
    }
    std::int32_t code[2] = {0, 0};
    if (reply != 'e' || !exchange.Fetch(code)) return exchange.FailUnexpectedOrInvalid(reply);
    status = code[0] * 16 + code[1];
    return exchange.Finish(true);
}

// what reaches the module unchecked, apart from the -1..31 range that Send enforces.
bool CVoiceModule::ResetMemory(std::int32_t what) {
    Exchange exchange(*this);
    exchange.OpenPrompt("Erasing memory...\n", false);
    exchange.Discard();
    std::uint8_t reply = 0;
    if (!exchange.Send('r', {what}) || !exchange.Receive(reply, kReplyWaitMemoryRepair))
        return exchange.Fail("Could not reset all memory.\n", true, kIconError);
    exchange.ClosePrompt();
    if (reply != 'o') return exchange.FailUnexpected(reply);
    return exchange.Finish(true);
}

// Sends "b" twice, each followed by a wait for a reply, and succeeds only if the second reply is
// "o"; the value of the first reply is not checked.
bool CVoiceModule::Interrupt() {
    // No lock and no discard: the operation being ended may hold the lock on
    // this very thread (lip-sync), or nobody does (token listening).
    CVoiceProxy* proxy = current_.load();
    // Without a current transport there is nothing to send on, so it returns false without any
    // report.
    if (proxy == nullptr) return false;
    std::uint8_t reply = 0;
    if (!proxy->SendCommand('b', {}) || !proxy->ReceiveReply(reply, kReplyWaitInterrupt)) return false;
    if (!proxy->SendCommand('b', {}) || !proxy->ReceiveReply(reply, kReplyWaitInterrupt)) return false;
    return reply == 'o';
}
