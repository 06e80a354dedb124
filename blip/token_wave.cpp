#include "blip/token_wave.h"

#include <algorithm>

#include "blip/token_tones.h"

namespace blip {
namespace {

// The silent tail every token file carries after the token's length.
constexpr std::size_t kTrailingSamples = 8;

}  // namespace

std::size_t TokenSampleCount(int bits, int sampleRate) {
  if (!IsTokenBitCount(bits) || sampleRate <= 0) return 0;
  // The product is taken in double precision from the single-precision length.
  const double samples =
      RoundHalfUp(static_cast<double>(sampleRate) * static_cast<double>(TokenSeconds(bits)));
  return static_cast<std::size_t>(samples) + kTrailingSamples;
}

std::vector<std::int16_t> RenderToken(int bits, int token, const ToneShape& shape) {
  const std::vector<int> symbols = TokenSymbols(bits, token);
  const std::size_t count = TokenSampleCount(bits, shape.sampleRate);
  if (symbols.empty() || count == 0) return {};

  std::vector<std::int16_t> buffer(std::max(kSampleBufferSize, count), 0);
  for (std::size_t k = 0; k < symbols.size(); ++k) {
    WriteTone(buffer, SymbolFrequency(symbols[k]), static_cast<double>(k) * kToneSlotSeconds,
              shape);
  }
  buffer.resize(count);
  return buffer;
}

}  // namespace blip
