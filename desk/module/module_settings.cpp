// Recognition settings, language and I/O pins.
#include "desk/module/module_exchange.h"

namespace {
// SetTimeout uses this to turn seconds into the tenths that training and recognition waits are
// built from. For example, 5 s gives 50 tenths.
constexpr std::int32_t kTenthsPerSecond = 10;
}  // namespace

// Each setter below is a single ExpectOk exchange that succeeds only on an "o" reply.
bool CVoiceModule::SetKnob(std::int32_t knob) {
    return ExpectOk('k', {knob}, kReplyWaitDefault, "Could not set confidence knob.\n");
}

bool CVoiceModule::SetLevel(std::int32_t level) {
    return ExpectOk('v', {level}, kReplyWaitDefault, "Could not set strictness level.\n");
}

// Shares command "k" with SetKnob. The leading kSelectSecondFunction value selects this other
// setting.
bool CVoiceModule::SetMicDistance(std::int32_t distance) {
    return ExpectOk('k', {kSelectSecondFunction, distance}, kReplyWaitDefault, "Could not set microphone distance.\n");
}

bool CVoiceModule::SetTrailingSilence(std::int32_t silence) {
    return ExpectOk('t', {kSelectSecondFunction, silence}, kReplyWaitDefault, "Could not set trailing silence.\n");
}

bool CVoiceModule::SetFastRecognition(std::int32_t fast) {
    return ExpectOk('f', {kSelectSecondFunction, fast}, kReplyWaitDefault, "Could not set fast recognition.\n");
}

bool CVoiceModule::SetTimeout(std::int32_t seconds) {
    // The stored timeout changes only after the module answered "o". Seconds above 31 fail in
    // Send, so the stored value never exceeds 310 tenths.
    if (!ExpectOk('o', {seconds}, kReplyWaitDefault, "Could not set timeout.\n")) return false;
    recognitionTimeout_ = seconds * kTenthsPerSecond;
    return true;
}

bool CVoiceModule::SetLanguage(std::int32_t language) {
    Exchange exchange(*this);
    exchange.Discard();
    std::uint8_t reply = 0;
    if (!exchange.Send('l', {language}) || !exchange.Receive(reply, kReplyWaitDefault))
        return exchange.Fail("Could not set language.\n", true, kIconError);
    if (reply != 'o') return exchange.FailUnexpected(reply);
    // The module has already accepted the language at this point. A failure here reports only that
    // saving it permanently failed.
    if (!exchange.Proxy().StoreLanguage(static_cast<std::uint8_t>(language)))
        return exchange.Fail("Could not save language permanently.\n", true, kIconError);
    return exchange.Finish(true);
}

bool CVoiceModule::ReadLanguage(std::int32_t& language) {
    Exchange exchange(*this);
    exchange.Discard();
    std::uint8_t value = 0;
    // Reads the language only from the transport's store; nothing is sent to the module. While
    // disconnected, Proxy() returns the static disconnected proxy.
    if (!exchange.Proxy().LoadLanguage(value))
        return exchange.Fail("Could not load language settings.\n", true, kIconError);
    language = value;
    return exchange.Finish(true);
}

bool CVoiceModule::SetPin(std::int32_t pin, std::int32_t mode) {
    Exchange exchange(*this);
    exchange.Discard();
    // Uses the same "q" command as QueryPin. Output modes expect only an "o" reply, with the
    // longer 10 s wait.
    if (!exchange.Send('q', {pin, mode}))
        return exchange.Fail(FormatText("Could not query output pin %d.\n", pin), true, kIconError);
    std::uint8_t reply = 0;
    if (!exchange.Receive(reply, kReplyWaitLong))
        return exchange.Fail(FormatText("No reply while querying output pin %d.\n", pin), true, kIconWarning);
    if (reply != 'o') return exchange.FailUnexpected(reply);
    return exchange.Finish(true);
}

bool CVoiceModule::QueryPin(std::int32_t pin, std::int32_t mode, std::int32_t& level) {
    Exchange exchange(*this);
    exchange.Discard();
    if (!exchange.Send('q', {pin, mode}))
        return exchange.Fail(FormatText("Could not query input pin %d.\n", pin), true, kIconError);
    std::uint8_t reply = 0;
    if (!exchange.Receive(reply, kReplyWaitLong))
        return exchange.Fail(FormatText("No reply while querying input pin %d.\n", pin), true, kIconWarning);
    std::int32_t value = 0;
    // An input query must answer "p" followed by one value. Anything else, or a failed fetch, is
    // reported as unexpected or invalid.
    if (reply != 'p' || !exchange.Fetch(value)) return exchange.FailUnexpectedOrInvalid(reply);
    level = value;
    return exchange.Finish(true);
}
