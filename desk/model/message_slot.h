// How a message slot is shown: status text and duration.
#pragma once

#include <cstdint>
#include <string>

namespace model {

// The program records messages with 8 bits per sample.
inline constexpr int kRecordingBits = 8;
inline constexpr const char* kRecordingText = "Recording...";

// "Empty Slot" (0), "Message Error" (below 0), "Recorded Message" (above 0).
std::string MessageStatusText(std::int32_t bits);
// Duration in tenths of a second, rounded: (length x 8 + (bits x 752) / 2) /
// (bits x 752); 0 when bits is not positive.
std::uint32_t MessageDurationTenths(std::int32_t bits, std::int32_t length);
// "%u:%02u.%u": minutes, seconds, tenths.
std::string MessageDurationText(std::int32_t bits, std::int32_t length);

}  // namespace model
