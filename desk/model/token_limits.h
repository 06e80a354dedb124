// The inputs of the sonic-token tools: token index by length, delays and
// listening timeouts, rejection level.
#pragma once

namespace model {

inline constexpr int kShortTokenBits = 4;
inline constexpr int kLongTokenBits = 8;
// Delays and listening timeouts travel as ten bits of about 27.46 ms:
// anything longer cannot be sent.
inline constexpr int kLongestTokenTimeMs = 28090;
inline constexpr int kLowestRejection = 0;
inline constexpr int kHighestRejection = 2;
inline constexpr int kInitialRejection = 1;

inline int TokenBits(bool longTokens) { return longTokens ? kLongTokenBits : kShortTokenBits; }
// The highest token index: 255 for long (8-bit) tokens, 15 for short ones.
int LastTokenIndex(bool longTokens);
// An index held within 0..LastTokenIndex: switching from long to short
// tokens with index 200 gives 15.
int HoldTokenIndex(int index, bool longTokens);
// A delay or timeout held within 0..28090 ms.
int HoldTokenTime(int milliseconds);

}  // namespace model
