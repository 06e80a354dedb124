/*
 * Tests rendering whole tokens and single tones into 16-bit sample buffers. It covers the sample
 * count for each width and rate, the slots tones occupy with silence elsewhere, the ramps at each
 * tone's ends, attenuation and clipping, and WriteTone's overwrite and cut-off behaviour.
 * ToneShape is built as rate, ramp-up ms, ramp-down ms and attenuation in dB. An empty {} shape
 * renders at 22050 samples per second at full scale, which the span table depends on.
 */
#include "blip/tone_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "blip/token_tones.h"
#include "blip/token_wave.h"

namespace blip {
namespace {

// A half-open range of sample indices, start included and end excluded.
struct Span {
  std::size_t start;
  std::size_t end;
};

// Where the eight tone slots lie at 22050 samples per second.
constexpr Span kToneSpans22050[] = {{0, 908},       {3331, 4239},   {6661, 7570},
                                    {9992, 10900},  {13322, 14231}, {16653, 17561},
                                    {19984, 20892}, {23314, 24223}};

// Largest magnitude in [from, to), with `to` clamped to the buffer's size; taken in int so that
// -32768 counts as 32768.
int Peak(const std::vector<std::int16_t>& samples, std::size_t from = 0,
         std::size_t to = SIZE_MAX) {
  int peak = 0;
  for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
    peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  }
  return peak;
}

TEST(TokenWaveTest, SampleCountFollowsBitsAndRate) {
  struct Case {
    int bits;
    int rate;
    std::size_t samples;
  };
  const Case cases[] = {{4, 22050, 14239}, {8, 22050, 24231}, {4, 8000, 5171},
                        {8, 8000, 8796},   {4, 88200, 56931}, {8, 88200, 96899}};
  for (const Case& c : cases) {
    EXPECT_EQ(TokenSampleCount(c.bits, c.rate), c.samples) << c.bits << " bits at " << c.rate;
    // RenderToken's buffer must have exactly TokenSampleCount samples; a rate of 0 gives a count
    // of 0 and an empty buffer.
    EXPECT_EQ(RenderToken(c.bits, 0, ToneShape{c.rate, 1, 1, 0}).size(), c.samples);
  }
  EXPECT_EQ(TokenSampleCount(4, 0), 0u);
  EXPECT_TRUE(RenderToken(4, 0, ToneShape{0, 1, 1, 0}).empty());
}

TEST(TokenWaveTest, TonesSoundOnlyInTheirSlotsWithSilenceBetweenAndAfter) {
  for (int bits : {4, 8}) {
    // 0xA5 masked with LargestToken gives token 5 at 4 bits and token 165 at 8 bits.
    const std::vector<std::int16_t> samples = RenderToken(bits, 0xA5 & LargestToken(bits), {});
    const std::size_t tones = bits == 4 ? 5 : 8;
    std::vector<bool> inTone(samples.size(), false);
    for (std::size_t k = 0; k < tones; ++k) {
      const Span span = kToneSpans22050[k];
      for (std::size_t i = span.start; i < span.end; ++i) inTone[i] = true;
      EXPECT_GT(Peak(samples, span.start, span.end), 32000) << bits << "-bit tone " << k;
    }
    // Every sample outside all tone slots must be exactly zero, which covers the gaps and the tail
    // after the last tone.
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (!inTone[i]) {
        ASSERT_EQ(samples[i], 0) << bits << "-bit sample " << i;
      }
    }
  }
}

TEST(ToneWriterTest, RampUpStartsEachToneAtZero) {
  const std::vector<std::int16_t> samples = RenderToken(8, 77, ToneShape{22050, 1, 1, 0});
  for (const Span& span : kToneSpans22050) {
    EXPECT_EQ(samples[span.start], 0) << "tone at " << span.start;
    // The ramp begins at zero, but the very next sample must already be non-zero.
    EXPECT_NE(samples[span.start + 1], 0) << "tone at " << span.start;
  }
  // One millisecond is 22 samples; the ramp keeps the start well below full scale.
  EXPECT_LT(Peak(samples, 0, 11), 32767 / 2);
}

TEST(ToneWriterTest, WithoutRampUpTheFirstSampleHasFullAmplitudeAndOnePhaseStep) {
  // Token 6 starts with symbol 1 (7575 Hz); the first sample is
  // trunc(sin(2 pi 7575 / 22050) * 32767).
  const std::vector<std::int16_t> samples = RenderToken(4, 6, ToneShape{22050, 0, 1, 0});
  EXPECT_EQ(samples[0], 27269);
}

TEST(ToneWriterTest, RampDownEndsEachToneNearZero) {
  const std::vector<std::int16_t> ramped = RenderToken(4, 6, ToneShape{22050, 1, 1, 0});
  const std::vector<std::int16_t> abrupt = RenderToken(4, 6, ToneShape{22050, 1, 0, 0});
  // The last sample of tone 0 (index 907) carries 1/22 of the amplitude
  // with the ramp, all of it without.
  EXPECT_EQ(ramped[907], -617);
  // Without the ramp-down the same sample stays far from zero, so the -617 comes from the ramp.
  EXPECT_GT(std::abs(static_cast<int>(abrupt[907])), 10000);
}

TEST(ToneWriterTest, AttenuationScalesThePeak) {
  struct Case {
    int attenuationDb;
    int lowestPeak;
    int highestPeak;
  };
  // 32767 * 10^(-dB/20): 16422 for 6 dB, 3276 for 20 dB.
  const Case cases[] = {{0, 32600, 32767}, {6, 16300, 16422}, {20, 3250, 3276}};
  for (const Case& c : cases) {
    // Peak over the whole rendered 8-bit token 200, all eight tones included.
    const int peak = Peak(RenderToken(8, 200, ToneShape{22050, 1, 1, c.attenuationDb}));
    EXPECT_GE(peak, c.lowestPeak) << c.attenuationDb << " dB";
    EXPECT_LE(peak, c.highestPeak) << c.attenuationDb << " dB";
  }
}

TEST(ToneWriterTest, NegativeAttenuationClipsInsteadOfWrappingAround) {
  for (int attenuationDb : {-20, -100000}) {
    const std::vector<std::int16_t> loud = RenderToken(4, 3, ToneShape{22050, 1, 1, attenuationDb});
    const std::vector<std::int16_t> normal = RenderToken(4, 3, ToneShape{22050, 1, 1, 0});
    // Both int16 extremes are reached, showing that loud samples saturate at the limits.
    EXPECT_EQ(*std::max_element(loud.begin(), loud.end()), 32767);
    EXPECT_EQ(*std::min_element(loud.begin(), loud.end()), -32768);
    for (std::size_t i = 0; i < loud.size(); ++i) {
      // Same sign as the unclipped tone wherever that one is clearly away from zero.
      if (std::abs(static_cast<int>(normal[i])) > 1000) {
        ASSERT_EQ(loud[i] > 0, normal[i] > 0) << attenuationDb << " dB, sample " << i;
      }
    }
  }
}

TEST(ToneWriterTest, SamplesAreStoredNotAdded) {
  std::vector<std::int16_t> once(2000, 0);
  // A start of 0.0 writes from the first sample; writing the same tone again must leave the buffer
  // unchanged.
  WriteTone(once, 7575.0, 0.0, {});
  std::vector<std::int16_t> twice = once;
  WriteTone(twice, 7575.0, 0.0, {});
  EXPECT_EQ(twice, once);

  // A later tone over an earlier one replaces it.
  std::vector<std::int16_t> replaced(2000, 0);
  WriteTone(replaced, 8400.0, 0.0, {});
  WriteTone(replaced, 7575.0, 0.0, {});
  EXPECT_EQ(replaced, once);
}

TEST(ToneWriterTest, TonesBeyondTheBufferAreCutOff) {
  std::vector<std::int16_t> small(100, 0);
  WriteTone(small, 7575.0, 0.0, {});
  // The tone runs longer than 100 samples, so it reaches the last index and is cut there.
  EXPECT_NE(small[99], 0);
  std::vector<std::int16_t> none(100, 0);
  // With a start of 1.0, no sample of the tone lands inside the 100-sample buffer.
  WriteTone(none, 7575.0, 1.0, {});
  EXPECT_EQ(Peak(none), 0);
}

}  // namespace
}  // namespace blip
