// The samples of one token file: the token's tones at their slots, followed
// by silence up to the token's fixed length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "blip/tone_writer.h"

namespace blip {

// The working buffer every token is rendered into; no token at a supported
// rate comes near it.
inline constexpr std::size_t kSampleBufferSize = 262144;

// Samples in a token file: round(rate * token length) + 8
// (14239 for 4-bit and 24231 for 8-bit tokens at 22050 samples per second).
// Bits must be 4 or 8 and the rate above 0.
std::size_t TokenSampleCount(int bits, int sampleRate);

// The token's samples, TokenSampleCount(bits, shape.sampleRate) of them.
// Empty when bits, token or rate are out of range.
std::vector<std::int16_t> RenderToken(int bits, int token, const ToneShape& shape);

}  // namespace blip
