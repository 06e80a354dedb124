// Training, verification and recognition, with the module's recognition
// error codes.
#include "desk/module/module_exchange.h"

namespace {

// Pairs a module recognition error code with the text that is shown for it.
struct RecognitionErrorEntry {
    std::int32_t code;
    const char* text;
};
// RecognitionErrorText searches this table. A code that is not listed gives null, and callers then
// show the code in hex. For example, 0x2D gives "trigger recognized Out of Vocabulary", while 0x10
// gives "(0x10)".
constexpr RecognitionErrorEntry kRecognitionErrors[] = {
    {0x02, "too long (memory overflow)"},
    {0x03, "too noisy"},
    {0x04, "spoke too soft"},
    {0x05, "spoke too loud"},
    {0x06, "spoke too soon"},
    {0x07, "too many segments/too complex"},
    {0x09, "invalid setup"},
    {0x11, "recognition failed"},
    {0x12, "recognition result is inaccurate"},
    {0x13, "recognition result is doubtful"},
    {0x14, "invalid SD/SV template"},
    {0x17, "bad pattern durations"},
    {0x22, "RSC code/ROM versions don't match"},
    {0x23, "reached limit of available RAM"},
    {0x25, "ran out of time to process"},
    {0x2A, "net structure incompatibility"},
    {0x2D, "trigger recognized Out of Vocabulary"},
    {0x80, "none of the above"},
};

constexpr std::int32_t kVerifyCommand = 21;  // first value of "~"
constexpr const char* kSpeakNow = "Speak now...";
constexpr const char* kTimeoutExpired = "Timeout expired.\n";

}  // namespace

// False when the nibbles did not arrive or are not nibbles (-1 included: a
// negative code would have no meaning).
bool CVoiceModule::FetchErrorCode(Exchange& exchange, std::int32_t& code) {
    std::int32_t nibbles[2] = {-1, -1};
    if (!exchange.Fetch(nibbles)) return false;
    // Each nibble must be 0..15. Setting kErrorCanNotComplete gives the caller's Fail a system
    // text to append.
    if (nibbles[0] < 0 || nibbles[0] > 15 || nibbles[1] < 0 || nibbles[1] > 15) {
        platform::SetLastError(platform::kErrorCanNotComplete);
        return false;
    }
    // The high nibble comes first: nibbles {2, 13} give 0x2D = 45.
    code = nibbles[0] * 16 + nibbles[1];
    return true;
}

// Linear scan that returns the first entry with an equal code. Unknown codes, such as 0x01 or
// negative ones, give null.
const char* CVoiceModule::RecognitionErrorText(std::int32_t code) {
    for (const auto& entry : kRecognitionErrors) {
        if (entry.code == code) return entry.text;
    }
    return nullptr;
}

// Shared by TrainCommand and VerifyCommand once a status byte has arrived. "o", "r" and "s" end in
// yes, even when the conflicting index could not be read. "e" and unknown statuses end in no with
// a report. errorCode is written only on the "e" path.
bool CVoiceModule::TrainingReply(Exchange& exchange, std::uint8_t status, std::int32_t index, std::int32_t& outcome,
                                 std::int32_t& errorCode) {
    switch (status) {
    case 'o':
        outcome = kOutcomeNoConflict;
        return exchange.Finish(true);
    case 'r':
    case 's': {
        std::int32_t value = 0;
        // The result stays yes with kOutcomeConflictUnknown. The pending report, with system text,
        // is shown by Finish after the lock is released.
        if (!exchange.Fetch(value)) {
            outcome = kOutcomeConflictUnknown;
            exchange.SetReport("Trained command similar to another. Could not retrieve which one.\n", true,
                               kIconError);
            return exchange.Finish(true);
        }
        if (status == 'r') {
            outcome = value;
            exchange.SetOutcomeText(
                FormatText("Trained command %d is similar to command %d in the same group.\n", index, value));
        } else {
            // A trigger-word conflict is stored negative, so it cannot be mistaken for an index
            // 0..31. For example, trigger word 2 gives -3.
            outcome = -(value + 1);
            exchange.SetOutcomeText(FormatText("Trained command %d is similar to trigger word.\n", index));
        }
        return exchange.Finish(true);
    }
    case 'e': {
        std::int32_t code = 0;
        if (!FetchErrorCode(exchange, code)) {
            // -1 means the code itself was unreadable. A readable code is passed out even though
            // the result is no.
            errorCode = -1;
            return exchange.Fail("Training ended with error. Could not retrieve error code.\n", true, kIconError);
        }
        errorCode = code;
        if (const char* text = RecognitionErrorText(code))
            return exchange.Fail(FormatText("Training error: %s.\n", text), false, kIconWarning);
        return exchange.Fail(FormatText("Training ended with error (0x%02X).\n", code), false, kIconWarning);
    }
    default:
        return exchange.FailUnexpected(status);
    }
}

bool CVoiceModule::TrainCommand(std::int32_t group, std::int32_t index, std::int32_t& outcome,
                                std::int32_t& errorCode) {
    // The Exchange takes the lock here. Discard drops stale input, so the reply read below belongs
    // to this command.
    Exchange exchange(*this);
    exchange.Discard();
    exchange.OpenPrompt(kSpeakNow, true);
    std::uint8_t status = 0;
    // The wait is the recognition timeout plus a margin. With the initial 30 tenths this is 40
    // tenths, about 4 s.
    if (!exchange.Send('t', {group, index}) ||
        !exchange.Receive(status, RecognitionTimeout() + kTrainingMarginTenths))
        return exchange.Fail(FormatText("Could not train command %d of group %d.\n", index, group), true,
                             kIconError);
    // On the failure path above, the prompt is closed by Fail through Finish instead.
    exchange.ClosePrompt();
    // Handled here rather than in TrainingReply, so a "t" during verification counts as an
    // unexpected reply.
    if (status == 't') {
        outcome = kOutcomeTimedOut;
        return exchange.Fail(kTimeoutExpired, false, kIconInformation);
    }
    return TrainingReply(exchange, status, index, outcome, errorCode);
}

bool CVoiceModule::VerifyCommand(std::int32_t group, std::int32_t index, std::int32_t& outcome,
                                 std::int32_t& errorCode) {
    Exchange exchange(*this);
    exchange.Discard();
    std::uint8_t status = 0;
    // Verification shows no prompt and waits only the default 3 s.
    if (!exchange.Send('~', {kVerifyCommand, group, index}) || !exchange.Receive(status, kReplyWaitDefault))
        return exchange.Fail(FormatText("Could not verify command %d of group %d.\n", index, group), true,
                             kIconError);
    return TrainingReply(exchange, status, index, outcome, errorCode);
}

// Decodes errors the same way as training's "e" case, but has no errorCode output, so the code
// appears only in the message.
bool CVoiceModule::RecognitionError(Exchange& exchange) {
    std::int32_t code = 0;
    if (!FetchErrorCode(exchange, code))
        return exchange.Fail("Recognition failed. Could not retrieve error code.\n", true, kIconError);
    if (const char* text = RecognitionErrorText(code))
        return exchange.Fail(FormatText("Recognition error: %s.\n", text), false, kIconWarning);
    return exchange.Fail(FormatText("Recognition failed with error (0x%02X).\n", code), false, kIconWarning);
}

bool CVoiceModule::RecognizeCommand(std::int32_t group, std::int32_t& outcome) {
    Exchange exchange(*this);
    exchange.Discard();
    exchange.OpenPrompt(kSpeakNow, true);
    std::uint8_t status = 0;
    // The recognition margin is 20 tenths, so the initial timeout gives a wait of 50 tenths.
    if (!exchange.Send('d', {group}) || !exchange.Receive(status, RecognitionTimeout() + kRecognitionMarginTenths))
        return exchange.Fail(FormatText("Could not recognize commands in group %d.\n", group), true, kIconError);
    exchange.ClosePrompt();
    // "r" gives a command index in the group and "s" a trigger word as -(w + 1). On "t" and "e",
    // outcome is left untouched and the result is no.
    switch (status) {
    case 'r':
    case 's': {
        std::int32_t value = 0;
        if (!exchange.Fetch(value)) {
            outcome = kOutcomeConflictUnknown;
            exchange.SetReport("Recognized a command. Could not retrieve which one.\n", true, kIconError);
            return exchange.Finish(true);
        }
        if (status == 'r') {
            outcome = value;
            exchange.SetOutcomeText(FormatText("Recognized command %d.\n", value));
        } else {
            outcome = -(value + 1);
            exchange.SetOutcomeText("Recognized trigger word.\n");
        }
        return exchange.Finish(true);
    }
    case 't':
        return exchange.Fail(kTimeoutExpired, false, kIconInformation);
    case 'e':
        return RecognitionError(exchange);
    default:
        return exchange.FailUnexpected(status);
    }
}

// Word recognition accepts only "s" with a word index. An "r" here is reported as unexpected.
bool CVoiceModule::RecognizeWord(std::int32_t vocabulary, std::int32_t& outcome) {
    Exchange exchange(*this);
    exchange.Discard();
    exchange.OpenPrompt(kSpeakNow, true);
    std::uint8_t status = 0;
    if (!exchange.Send('i', {vocabulary}) ||
        !exchange.Receive(status, RecognitionTimeout() + kRecognitionMarginTenths))
        return exchange.Fail(FormatText("Could not recognize word in set %d.\n", vocabulary), true, kIconError);
    exchange.ClosePrompt();
    switch (status) {
    case 's': {
        std::int32_t value = 0;
        if (!exchange.Fetch(value)) {
            outcome = kOutcomeConflictUnknown;
            exchange.SetReport("Recognized a word. Could not retrieve which one.\n", true, kIconError);
            return exchange.Finish(true);
        }
        outcome = value;
        exchange.SetOutcomeText(FormatText("Recognized word %d.\n", value));
        return exchange.Finish(true);
    }
    case 't':
        return exchange.Fail(kTimeoutExpired, false, kIconInformation);
    case 'e':
        return RecognitionError(exchange);
    default:
        return exchange.FailUnexpected(status);
    }
}
