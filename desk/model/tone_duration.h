// The length of a DTMF tone as the dial-tone tools take it from the user.
#pragma once

namespace model {

// The tone length a front end starts with.
inline constexpr int kInitialToneDurationMs = 120;
// The module plays DTMF tones in steps of 40 ms, from one step to 32.
inline constexpr int kToneDurationStepMs = 40;
inline constexpr int kShortestToneMs = 40;
inline constexpr int kLongestToneMs = 1280;
// The dial tone is given as a count, not in milliseconds; the tools play 3.
inline constexpr int kDialToneCount = 3;

// Rounds to the nearest multiple of 40 ms (a half step rounds up) and holds
// the result between 40 and 1280 ms: 100 -> 120, 10 -> 40, 5000 -> 1280.
// Any int is accepted (negative values give the shortest tone).
int NormalizeToneDuration(int milliseconds);

}  // namespace model
