#include "blip/tone_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "blip/token_tones.h"

namespace blip {
namespace {

constexpr double kFullScale = 32767.0;
constexpr double kMillisecond = 0.001;

// Truncates toward zero and clips to the 16-bit range: a negative attenuation
// asks for more than full scale, and a clipped tone is what a user expects
// rather than wrapped-around noise. An infinite amplitude times a zero
// envelope gives NaN, which becomes silence.
std::int16_t ToSample(double value) {
  if (std::isnan(value)) return 0;
  const double clipped = std::clamp(std::trunc(value), -32768.0, 32767.0);
  return static_cast<std::int16_t>(clipped);
}

double Envelope(long long i, const TonePositions& p) {
  if (i < p.rampUpEnd) {
    return static_cast<double>(i - p.start) / static_cast<double>(p.rampUpEnd - p.start);
  }
  if (i > p.rampDownStart) {
    return 1.0 - static_cast<double>(i - p.rampDownStart) /
                     static_cast<double>(p.end - p.rampDownStart);
  }
  return 1.0;
}

}  // namespace

double RoundHalfUp(double x) { return std::floor(x + 0.5); }

TonePositions PositionsOfTone(double startSeconds, const ToneShape& shape) {
  const double rate = shape.sampleRate;
  const double t = startSeconds;
  TonePositions p;
  p.start = static_cast<long long>(RoundHalfUp(rate * t));
  p.rampUpEnd = static_cast<long long>(RoundHalfUp((t + shape.rampUpMs * kMillisecond) * rate));
  p.rampDownStart = static_cast<long long>(
      RoundHalfUp((t + kToneLengthSeconds - shape.rampDownMs * kMillisecond) * rate));
  p.end = static_cast<long long>(RoundHalfUp((t + kToneLengthSeconds) * rate));
  return p;
}

double AmplitudeOf(int attenuationDb) {
  return kFullScale * std::pow(10.0, -static_cast<double>(attenuationDb) / 20.0);
}

void WriteTone(std::span<std::int16_t> samples, double frequency, double startSeconds,
               const ToneShape& shape) {
  if (shape.sampleRate <= 0) return;
  const TonePositions p = PositionsOfTone(startSeconds, shape);
  const double amplitude = AmplitudeOf(shape.attenuationDb);
  const double phaseStep = 2.0 * std::numbers::pi * frequency / shape.sampleRate;
  const long long size = static_cast<long long>(samples.size());
  double phase = 0.0;
  for (long long i = p.start; i < p.end; ++i) {
    const double envelope = Envelope(i, p);
    phase += phaseStep;
    if (i < 0 || i >= size) continue;
    samples[static_cast<std::size_t>(i)] = ToSample(std::sin(phase) * (amplitude * envelope));
  }
}

}  // namespace blip
