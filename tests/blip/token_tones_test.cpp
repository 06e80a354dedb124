/*
 * Checks the table that turns a 4- or 8-bit token into its symbol sequence, the bounds outside
 * which TokenSymbols returns nothing, and the frequency of each symbol 1 to 5. A 4-bit token gives
 * five symbols and an 8-bit token gives eight.
 */
#include "blip/token_tones.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace blip {
namespace {

using ::testing::ElementsAreArray;

struct TokenCase {
  int bits;
  int token;
  std::vector<int> symbols;
};

TEST(TokenTonesTest, TokensBecomeTheirSymbolSequences) {
  // Exact sequences pin the tables; 0xB4 is token 180, written in hex as the 8-bit case.
  const TokenCase cases[] = {
      {4, 6, {1, 4, 2, 3, 5}},
      {4, 0, {1, 2, 5, 2, 4}},
      {4, 9, {1, 3, 2, 4, 5}},
      {4, 15, {1, 5, 2, 5, 3}},
      {8, 0, {1, 2, 5, 2, 5, 2, 5, 2}},
      {8, 6, {1, 4, 2, 3, 4, 2, 5, 2}},
      {8, 0xB4, {1, 2, 4, 3, 4, 5, 3, 4}},
      {8, 255, {1, 5, 2, 5, 2, 5, 2, 5}},
  };
  for (const TokenCase& c : cases) {
    EXPECT_THAT(TokenSymbols(c.bits, c.token), ElementsAreArray(c.symbols))
        << c.bits << "-bit token " << c.token;
  }
}

// Holds for the tables only if every separator differs from both data
// symbols around it, which is what lets a receiver tell the tones apart.
TEST(TokenTonesTest, NeighbouringTonesNeverShareASymbol) {
  for (int bits : {4, 8}) {
    // LargestToken gives the loop's upper bound, 15 or 255, so every token of both widths is
    // checked, and each must have the length of its width.
    for (int token = 0; token <= LargestToken(bits); ++token) {
      const std::vector<int> symbols = TokenSymbols(bits, token);
      ASSERT_EQ(symbols.size(), bits == 4 ? 5u : 8u);
      for (std::size_t k = 0; k + 1 < symbols.size(); ++k) {
        EXPECT_NE(symbols[k], symbols[k + 1]) << bits << "-bit token " << token << " tone " << k;
      }
    }
  }
}

TEST(TokenTonesTest, OutOfRangeBitsAndTokensGiveNoTones) {
  // A width other than 4 or 8, a token above the largest, or a negative token gives an empty list
  // rather than an error; LargestToken reports -1 for a width it has no table for.
  EXPECT_TRUE(TokenSymbols(6, 0).empty());
  EXPECT_TRUE(TokenSymbols(4, 16).empty());
  EXPECT_TRUE(TokenSymbols(8, 256).empty());
  EXPECT_TRUE(TokenSymbols(8, -1).empty());
  EXPECT_EQ(LargestToken(4), 15);
  EXPECT_EQ(LargestToken(8), 255);
  EXPECT_EQ(LargestToken(5), -1);
}

TEST(TokenTonesTest, SymbolsMapToTheirFrequencies) {
  const std::pair<int, double> table[] = {
      {1, 7575.0}, {2, 7800.0}, {3, 7975.0}, {4, 8170.0}, {5, 8400.0}};
  // The doubles are compared with EXPECT_EQ, so each frequency must match exactly, with no
  // tolerance.
  for (const auto& [symbol, hz] : table) EXPECT_EQ(SymbolFrequency(symbol), hz) << symbol;
}

}  // namespace
}  // namespace blip
