// Recorded messages and the sound table.
#include "desk/module/module_exchange.h"

namespace {

// A message length arrives as six 4-bit pieces, giving at most 24 bits.
constexpr int kLengthNibbles = 6;
// The sound-table count arrives as two pieces: the high piece times 32, plus the low piece.
constexpr int kSoundTablePieceBits = 5;

}  // namespace

// Reply "e" marks an unusable slot and sets both outputs to -1 as a success; reply "g" brings a
// status, and a nonzero status also brings the length.
bool CVoiceModule::ReadMessage(std::int32_t slot, std::int32_t& status, std::int32_t& length) {
    Exchange exchange(*this);
    exchange.Discard();
    std::uint8_t reply = 0;
    if (!exchange.Send('d', {kSelectSecondFunction, slot}) || !exchange.Receive(reply, kReplyWaitDefault))
        return exchange.Fail(FormatText("Could not read message %d.\n", slot), true, kIconError);
    if (reply == 'e') {
        status = -1;
        length = -1;
        return exchange.Finish(true);
    }
    if (reply != 'g') return exchange.FailUnexpected(reply);
    std::int32_t value = 0;
    if (!exchange.Fetch(value))
        return exchange.Fail(FormatText("Could not read status for message %d.\n", slot), true, kIconError);
    status = value;
    if (value == 0) {
        length = 0;
        return exchange.Finish(true);
    }
    std::int32_t nibbles[kLengthNibbles] = {};
    if (!exchange.Fetch(nibbles))
        return exchange.Fail(FormatText("Could not read length for message %d.\n", slot), true, kIconError);
    std::uint32_t total = 0;
    if (!NumberOfNibbles(nibbles, total)) return exchange.FailUnexpectedOrInvalid('g');
    length = static_cast<std::int32_t>(total);  // 24 bits at most
    return exchange.Finish(true);
}

// timeoutSeconds selects the mode: 0 starts a recording and returns at once, a negative value
// polls without sending anything or showing a prompt, and a positive value starts the recording
// and waits one second past the timeout for the result.
bool CVoiceModule::RecordMessage(std::int32_t slot, std::int32_t bits, std::int32_t timeoutSeconds,
                                 bool& finished) {
    Exchange exchange(*this);
    finished = false;
    if (timeoutSeconds >= 0) {
        exchange.Discard();
        if (!exchange.Send('r', {kSelectSecondFunction, slot, bits, timeoutSeconds}))
            return exchange.Fail(
                FormatText("Could not record message %d with %d bits, timeout %d ms.\n", slot, bits, timeoutSeconds),
                true, kIconError);
        if (timeoutSeconds == 0) return exchange.Finish(true);
    }
    std::uint8_t reply = 0;
    if (timeoutSeconds < 0) {
        // A poll: quiet while the recording still runs.
        if (!exchange.Receive(reply, 0)) return exchange.Finish(false);
    } else {
        exchange.OpenPrompt("Recording...", true);
        // The wait is in tenths of a second: a 5-second timeout waits 60 tenths.
        if (!exchange.Receive(reply, (timeoutSeconds + 1) * 10))
            return exchange.Fail(FormatText("No reply while recording message %d with %d bits, timeout %d ms.\n",
                                            slot, bits, timeoutSeconds),
                                 true, kIconWarning);
        exchange.ClosePrompt();
    }
    // Every reply from here on, even one rejected below, marks the recording as finished.
    finished = true;
    switch (reply) {
    case 't':
        // Timeout, interruption and full memory all count as successes, but each still shows an
        // information box.
        exchange.SetReport("Timeout expired.\n", false, kIconInformation);
        return exchange.Finish(true);
    case 'i':
        exchange.SetReport("Interrupted.\n", false, kIconInformation);
        return exchange.Finish(true);
    case 'm':
        exchange.SetReport("Memory full.\n", false, kIconInformation);
        return exchange.Finish(true);
    case 'o': {
        std::int32_t values[2] = {};
        // The two values after "o" are read and then dropped.
        if (!exchange.Fetch(values)) return exchange.FailUnexpectedOrInvalid(reply);
        return exchange.Finish(true);
    }
    default:
        return exchange.FailUnexpectedOrInvalid(reply);
    }
}

bool CVoiceModule::PlayMessage(std::int32_t slot, std::int32_t durationTenths, std::int32_t option1,
                               std::int32_t option2) {
    // Packs the options into three bits, with bit 2 taken from option1 and bits 0-1 from option2;
    // option1 = 1 and option2 = 2 give 6.
    const std::int32_t options = (option1 & 1) * 4 + (option2 & 3);
    // The reply wait is the play duration plus one second, both in tenths.
    return ExpectOk('p', {kSelectSecondFunction, slot, options}, durationTenths + 10,
                    FormatText("Could not play message %d.\n", slot),
                    FormatText("No reply while playing message %d.\n", slot));
}

bool CVoiceModule::EraseMessage(std::int32_t slot) {
    return ExpectOk('e', {kSelectSecondFunction, slot}, kReplyWaitLong,
                    FormatText("Could not erase message %d.\n", slot));
}

// The outputs are cleared before the exchange starts, so any failure leaves an empty label, a
// count of 0 and present set to false.
bool CVoiceModule::ReadSoundTable(std::string& label, std::int32_t& count, bool* present) {
    label.clear();
    count = 0;
    if (present) *present = false;
    Exchange exchange(*this);
    exchange.Discard();
    std::uint8_t reply = 0;
    if (!exchange.Send('h', {}) || !exchange.Receive(reply, kReplyWaitDefault))
        return exchange.Fail("Could not read optional sound table.\n", true, kIconError);
    // "m" means the module has no sound table, which is a success with the cleared outputs.
    if (reply == 'm') return exchange.Finish(true);  // no sound table
    if (reply != 'h') return exchange.FailUnexpected(reply);
    std::int32_t params[3] = {};  // count high piece, count low piece, label length
    if (!exchange.Fetch(params)) return exchange.Fail("Could not read params for sound table.\n", true, kIconError);
    std::int32_t characters[32] = {};
    // A label longer than the module's 32 characters is as invalid as a
    // negative value: it must not run past the buffer.
    if (params[0] < 0 || params[1] < 0 || params[2] < 0 || params[2] > static_cast<std::int32_t>(std::size(characters))) {
        platform::SetLastError(platform::kErrorInvalidParameter);
        return exchange.Fail("Read invalid params for sound table.\n", true, kIconError);
    }
    // Pieces 2 and 5 give a count of 2 * 32 + 5 = 69.
    count = (params[0] << kSoundTablePieceBits) + params[1];
    const std::span<std::int32_t> wanted(characters, static_cast<std::size_t>(params[2]));
    if (!exchange.Fetch(wanted)) return exchange.Fail("Could not read label for sound table.\n", true, kIconError);
    label = LabelOf(wanted);
    if (present) *present = true;
    return exchange.Finish(true);
}

// Splits index into two base-32 pieces and sends level as level/16 - 1: index 70 and level 32 send
// 2, 6 and 1.
bool CVoiceModule::PlaySentence(std::int32_t index, std::int32_t level) {
    return ExpectOk('w', {index / 32, index % 32, level / 16 - 1}, kReplyWaitLong,
                    FormatText("Could not play sentence %d.\n", index),
                    FormatText("No reply while playing sentence %d.\n", index));
}
