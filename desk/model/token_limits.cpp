/*
 * Derives the highest token index from the bit width, and clamps indexes and times into the ranges
 * that can be sent.
 */
#include "desk/model/token_limits.h"

#include <algorithm>

namespace model {

int LastTokenIndex(bool longTokens) { return (1 << TokenBits(longTokens)) - 1; }

int HoldTokenIndex(int index, bool longTokens) { return std::clamp(index, 0, LastTokenIndex(longTokens)); }

int HoldTokenTime(int milliseconds) { return std::clamp(milliseconds, 0, kLongestTokenTimeMs); }

}  // namespace model
