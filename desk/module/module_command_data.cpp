// Export and import of one command's training data (516 values of 4 bits).
#include <cctype>

#include "desk/module/module_exchange.h"

namespace {

// A read sends this code, then the group and the command index.
constexpr std::int32_t kReadTrainingData = 23;   // first value of "~"
constexpr std::int32_t kWriteTrainingData = 8;   // first value of "~"
// A reply whose first value differs is refused as unexpected or invalid before any data value is
// fetched.
constexpr std::int32_t kTrainingDataFormat = 3;  // first value of the reply
constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr const char* kInvalidData = "Unexpected or invalid data.\n";

// The value of a hexadecimal digit in either case, or -1.
std::int32_t DigitValue(char c) {
    // toupper needs an unsigned char value, so the cast keeps bytes above 127 from arriving as
    // negative numbers.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper >= '0' && upper <= '9') return upper - '0';
    if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
    return -1;
}

}  // namespace

// After the format check, reads kCommandDataLength values and turns each into one uppercase hex
// digit; digits is replaced only when every value lies in 0..15, and is left untouched on any
// failure.
bool CVoiceModule::ExportCommand(std::int32_t group, std::int32_t index, std::string& digits) {
    Exchange exchange(*this);
    // The prompt is opened without a signal; Finish or Fail closes it on every path.
    exchange.OpenPrompt(FormatText("Exporting command %d in group %d...\r\n(Please wait)", index, group), false);
    exchange.Discard();
    std::uint8_t status = 0;
    if (!exchange.Send('~', {kReadTrainingData, group, index}) || !exchange.Receive(status, kReplyWaitDefault))
        return exchange.Fail(FormatText("Could not export command %d in group %d.\n", index, group), true,
                             kIconError);
    std::int32_t format = 0;
    if (status != '~' || !exchange.Fetch(format) || format != kTrainingDataFormat)
        return exchange.FailUnexpectedOrInvalid(status);
    std::int32_t values[kCommandDataLength];
    if (!exchange.Fetch(values)) return exchange.Fail(kInvalidData, false, kIconError);
    std::string text;
    text.reserve(kCommandDataLength);
    for (const std::int32_t value : values) {
        // A value outside 0..15 would index past the sixteen characters of kHexDigits.
        if (value < 0 || value > 15) return exchange.Fail(kInvalidData, false, kIconError);
        text += kHexDigits[value];
    }
    digits = std::move(text);
    return exchange.Finish(true);
}

// Needs at least kCommandDataLength hex digits in either case, and characters after them are
// ignored; the digit values follow the write code, the group and the index in one "~" request.
bool CVoiceModule::ImportCommand(std::int32_t group, std::int32_t index, std::string_view digits) {
    Exchange exchange(*this);
    exchange.OpenPrompt(FormatText("Importing command %d in group %d...\r\n(Please wait)", index, group), false);
    exchange.Discard();
    std::vector<std::int32_t> values = {kWriteTrainingData, group, index};
    if (digits.size() < static_cast<std::size_t>(kCommandDataLength))
        return exchange.Fail(kInvalidData, false, kIconError);
    for (int k = 0; k < kCommandDataLength; ++k) {
        const std::int32_t value = DigitValue(digits[static_cast<std::size_t>(k)]);
        if (value < 0) return exchange.Fail(kInvalidData, false, kIconError);
        values.push_back(value);
    }
    std::uint8_t status = 0;
    // Our wording: the one failure text the exchange leaves open, like its
    // export sibling.
    if (!exchange.Send('~', values) || !exchange.Receive(status, kReplyWaitDefault))
        return exchange.Fail(FormatText("Could not import command %d in group %d.\n", index, group), true,
                             kIconError);
    // The module answers a write with "o" alone, so no values are fetched after it.
    if (status != 'o') return exchange.FailUnexpectedOrInvalid(status);
    return exchange.Finish(true);
}
