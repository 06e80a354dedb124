// Dial tones, sonic tokens and real-time lip-sync.
#include "desk/module/module_exchange.h"
#include "desk/module/module_values.h"

namespace {
constexpr std::int32_t kPiece = 32;  // tokens and delays travel in 5-bit pieces
// A value that no argument fetch can produce: still there afterwards means
// nothing arrived.
constexpr std::int32_t kNothingArrived = -1000;
}  // namespace

bool CVoiceModule::PlayTone(std::int32_t key, std::int32_t duration) {
    return ExpectOk('w', {kSelectSecondFunction, key, module_values::ToneDurationCode(key, duration)},
                    kReplyWaitLong, FormatText("Could not play tone %d.\n", key),
                    FormatText("No reply while playing tone %d.\n", key));
}

bool CVoiceModule::SendToken(std::int32_t bits, std::int32_t token, std::int32_t delayMs) {
    const std::int32_t units = module_values::TokenUnits(delayMs);
    const int wait = (bits * 3) / 2 + 5;
    return ExpectOk('j', {bits, token / kPiece, token % kPiece, units / kPiece, units % kPiece}, wait,
                    FormatText("Could not send token %d with %d bits, delayed by %d ms.\n", token, bits, delayMs),
                    FormatText("No reply while sending token %d with %d bits, delayed by %d ms.\n", token, bits,
                               delayMs));
}

bool CVoiceModule::ReceiveToken(std::int32_t bits, std::int32_t rejection, std::int32_t timeoutMs,
                                std::int32_t& token) {
    Exchange exchange(*this);
    if (timeoutMs >= 0) {
        const std::int32_t units = module_values::TokenUnits(timeoutMs);
        exchange.Discard();
        if (!exchange.Send('f', {bits, rejection, units / kPiece, units % kPiece}))
            return exchange.Fail(FormatText("Could not receive token with %d bits, rejection %d, timeout %d ms.\n",
                                            bits, rejection, timeoutMs),
                                 true, kIconError);
        // Continuous listening: the caller polls and ends it with Interrupt.
        if (timeoutMs == 0) return exchange.Finish(true);
    }
    std::uint8_t reply = 0;
    if (timeoutMs < 0) {
        if (!exchange.Receive(reply, 0)) return exchange.Finish(false);  // nothing yet, quietly
    } else {
        exchange.OpenPrompt("Listening...", true);
        if (!exchange.Receive(reply, timeoutMs / 100 + 10))
            return exchange.Fail(FormatText("No reply while receiving token with %d bits, rejection %d, timeout %d ms.\n",
                                            bits, rejection, timeoutMs),
                                 true, kIconWarning);
        exchange.ClosePrompt();
    }
    if (reply == 't') {
        token = -1;
        exchange.SetReport("Timeout expired.\n", false, kIconInformation);
        return exchange.Finish(true);
    }
    std::int32_t pieces[2] = {};
    if (reply != 'f' || !exchange.Fetch(pieces)) return exchange.FailUnexpectedOrInvalid(reply);
    token = pieces[0] * kPiece + pieces[1];
    return exchange.Finish(true);
}

bool CVoiceModule::StartLipsync(std::int32_t threshold, std::int32_t timeoutSeconds) {
    // The lock stays held on every path; StopLipsync releases it.
    Exchange exchange(*this, Exchange::Locking::kTakeAndKeep);
    {
        std::lock_guard state(reportMutex_);
        if (lipsyncOwner_) {
            // A second start on the owning thread would stack a second hold
            // that StopLipsync never releases: give the extra one back.
            unlock();
        } else {
            lipsyncOwner_ = std::this_thread::get_id();
        }
    }
    exchange.Discard();
    const std::int32_t h = threshold;
    const std::int32_t t = timeoutSeconds;
    if (!exchange.Send('l', {kSelectSecondFunction, h >> 5 & 31, h & 31, t >> 4 & 15, t & 15}))
        return exchange.Fail(
            FormatText("Could not start real-time lipsync with threshold %d and timeout %d.\n", threshold,
                       timeoutSeconds),
            true, kIconError);
    std::uint8_t reply = 0;
    if (!exchange.Receive(reply, kReplyWaitLong))
        return exchange.Fail(FormatText("No reply to real-time lipsync with threshold %d and timeout %d.\n",
                                        threshold, timeoutSeconds),
                             true, kIconWarning);
    if (reply != 'l') return exchange.FailUnexpected(reply);
    return exchange.Finish(true);
}

bool CVoiceModule::ReadLipsync(std::optional<std::int32_t>& position) {
    // The caller holds the lock (StartLipsync kept it).
    Exchange exchange(*this, Exchange::Locking::kNone);
    std::int32_t value = kNothingArrived;
    if (exchange.Fetch(value)) {
        position = value;
        return exchange.Finish(true);
    }
    if (value == kNothingArrived) {
        position.reset();
        return exchange.Finish(true);
    }
    // The module ended the lip-sync: its timeout ran out, or it was interrupted.
    if (value == 't' || value == 'i') return exchange.Finish(false);
    return exchange.FailUnexpected(static_cast<std::uint8_t>(value));
}

void CVoiceModule::StopLipsync() {
    Interrupt();
    bool owner = false;
    {
        std::lock_guard state(reportMutex_);
        owner = lipsyncOwner_ && *lipsyncOwner_ == std::this_thread::get_id();
        if (owner) lipsyncOwner_.reset();
    }
    // Only the thread that started the lip-sync holds the lock to give back.
    if (owner) unlock();
}
