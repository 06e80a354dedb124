// ZodorIda sound tokens: which tones make up a token and when they sound.
//
// A token is a start tone followed by one data tone per two-bit group of the
// token, with a separator tone between data tones (and, for 4-bit tokens, a
// closing tone) chosen so that no two neighbouring tones share a symbol.
#pragma once

#include <vector>

namespace blip {

// Tones are named by symbol index 1 to 5.
inline constexpr int kFirstSymbol = 1;
inline constexpr int kLastSymbol = 5;

// Tone k of a token starts at k * kToneSlotSeconds and lasts kToneLengthSeconds.
inline constexpr double kToneSlotSeconds = 0.1510486509681918;
inline constexpr double kToneLengthSeconds = 0.04119508662768868;

// Whole-token lengths; the receiver expects exactly these single-precision
// values, so they are kept as float.
inline constexpr float kTokenSeconds4Bit = 0.6453896760940552f;
inline constexpr float kTokenSeconds8Bit = 1.0985356569290161f;

// True for the two token sizes there are: 4 and 8 bits.
bool IsTokenBitCount(int bits);

// 15 for 4-bit tokens, 255 for 8-bit tokens; -1 for any other bit count.
int LargestToken(int bits);

// The token's whole length in seconds (bits must be 4 or 8).
float TokenSeconds(int bits);

// The frequency in Hz of a symbol index 1 to 5.
double SymbolFrequency(int symbol);

// The token's tones in order, as symbol indices: five for 4-bit tokens,
// eight for 8-bit tokens. Empty when bits or token are out of range.
std::vector<int> TokenSymbols(int bits, int token);

}  // namespace blip
