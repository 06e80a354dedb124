#include "blip/token_tones.h"

#include <array>

namespace blip {
namespace {

constexpr std::array<double, kLastSymbol + 1> kSymbolFrequencies = {
    0.0,  // no symbol 0
    7575.0, 7800.0, 7975.0, 8170.0, 8400.0};

using GroupTable = std::array<std::array<int, 4>, 4>;

// Separator between two data tones, indexed by the two-bit groups on either
// side; never equal to either neighbour's data symbol (group + 2).
constexpr GroupTable kSeparator = {{
    {5, 4, 5, 3},
    {4, 5, 2, 4},
    {5, 2, 2, 3},
    {3, 4, 3, 2},
}};

// Closing tone of a 4-bit token, indexed by its two groups.
constexpr GroupTable kFinal4Bit = {{
    {4, 5, 3, 4},
    {5, 4, 5, 2},
    {3, 5, 3, 2},
    {4, 2, 2, 3},
}};

constexpr int kStartSymbol = 1;
constexpr int kDataSymbolOffset = 2;

int Group(int token, int index) { return (token >> (2 * index)) & 3; }

}  // namespace

bool IsTokenBitCount(int bits) { return bits == 4 || bits == 8; }

int LargestToken(int bits) {
  if (!IsTokenBitCount(bits)) return -1;
  return (1 << bits) - 1;
}

float TokenSeconds(int bits) { return bits == 8 ? kTokenSeconds8Bit : kTokenSeconds4Bit; }

double SymbolFrequency(int symbol) {
  if (symbol < kFirstSymbol || symbol > kLastSymbol) return 0.0;
  return kSymbolFrequencies[static_cast<std::size_t>(symbol)];
}

std::vector<int> TokenSymbols(int bits, int token) {
  if (!IsTokenBitCount(bits) || token < 0 || token > LargestToken(bits)) return {};
  const int groups = bits / 2;
  std::vector<int> symbols{kStartSymbol};
  for (int g = 0; g < groups; ++g) {
    symbols.push_back(Group(token, g) + kDataSymbolOffset);
    if (g + 1 < groups) symbols.push_back(kSeparator[Group(token, g)][Group(token, g + 1)]);
  }
  if (bits == 4) symbols.push_back(kFinal4Bit[Group(token, 0)][Group(token, 1)]);
  return symbols;
}

}  // namespace blip
