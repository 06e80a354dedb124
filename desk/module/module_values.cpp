/*
 * Stateless integer conversions between millisecond, length and count values and the codes the
 * module protocol sends or reports. Each function only computes its result and keeps nothing
 * between calls.
 */
#include "desk/module/module_values.h"

#include <algorithm>
#include <cstdio>

namespace module_values {

namespace {
constexpr std::int32_t kTokenUnitNumerator = 895;
constexpr std::int32_t kTokenUnitDenominator = 24576;
constexpr std::int32_t kMaxTokenUnits = 1023;
constexpr std::int32_t kSamplesPerBitTenth = 752;  // bits per sample x 752 = length units per tenth
constexpr std::int32_t kToneStepMs = 40;
}  // namespace

std::int32_t ReplyDelayCode(std::int32_t milliseconds) {
    // For example, 50 ms gives 50 / 10 + 9 = 14, and 250 ms gives 2 + 18 = 20.
    if (milliseconds <= 10) return milliseconds;
    if (milliseconds <= 100) return milliseconds / 10 + 9;
    return milliseconds / 100 + 18;
}

std::int32_t TokenUnits(std::int32_t milliseconds) {
    if (milliseconds <= 0) return 0;
    // Rounds half up in 64 bits. For example, 100 ms gives (89500 + 12288) / 24576 = 4; the clamp
    // then keeps the result within 1..1023.
    const std::int64_t units =
        (static_cast<std::int64_t>(milliseconds) * kTokenUnitNumerator + kTokenUnitDenominator / 2) /
        kTokenUnitDenominator;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(units, 1, kMaxTokenUnits));
}

std::uint32_t MessageDurationTenths(std::int32_t status, std::int32_t length) {
    if (status <= 0 || length <= 0) return 0;
    const std::int64_t perTenth = static_cast<std::int64_t>(status) * kSamplesPerBitTenth;
    // For example, status 8 and length 7520 give perTenth 6016 and (60160 + 3008) / 6016 = 10
    // tenths.
    return static_cast<std::uint32_t>((static_cast<std::int64_t>(length) * 8 + perTenth / 2) / perTenth);
}

std::string FormatMessageDuration(std::uint32_t tenths) {
    char text[32];
    // For example, 754 tenths prints as "1:15.4".
    std::snprintf(text, sizeof text, "%u:%02u.%u", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return text;
}

std::int32_t ToneDurationCode(std::int32_t key, std::int32_t duration) {
    // A DTMF key of 200 ms gives 200 / 40 - 1 = 4. A dial-tone count of 3 gives 2.
    if (key >= 0) return duration / kToneStepMs - 1;
    return duration - 1;
}

}  // namespace module_values
