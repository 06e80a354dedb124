// Number conversions of the module protocol that front ends and the model
// layer share with the module operations.
#pragma once

#include <cstdint>
#include <string>

namespace module_values {

// Delay code of the reply-delay command "y": d itself up to 10 ms, d / 10 + 9
// up to 100 ms, d / 100 + 18 above (0 ms "A", 20 ms "L", 1000 ms "]").
std::int32_t ReplyDelayCode(std::int32_t milliseconds);

// Token time units of 24576/895 ms (about 27.46 ms), rounded; at least 1 for
// 1 ms or more; at most 1023 (ten bits are sent); 0 for 0 ms or less.
std::int32_t TokenUnits(std::int32_t milliseconds);

// Duration of a recorded message in tenths of a second:
// (length x 8 + (status x 752) / 2) / (status x 752), rounded; 0 when the
// status is 0 or less.
std::uint32_t MessageDurationTenths(std::int32_t status, std::int32_t length);
// "%u:%02u.%u": minutes, seconds, tenths.
std::string FormatMessageDuration(std::uint32_t tenths);

// Tone duration code: duration / 40 - 1 for the DTMF keys 0..15, count - 1
// for the dial tone (key -1).
std::int32_t ToneDurationCode(std::int32_t key, std::int32_t duration);

}  // namespace module_values
