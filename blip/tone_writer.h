// Writes one sine tone with a linear ramp-up and ramp-down into a buffer of
// signed 16-bit samples.
#pragma once

#include <cstdint>
#include <span>

namespace blip {

// How every tone of a token file sounds.
struct ToneShape {
  int sampleRate = 22050;   // samples per second, above 0
  int rampUpMs = 1;         // linear fade-in at the start of each tone
  int rampDownMs = 1;       // linear fade-out at the end of each tone
  int attenuationDb = 0;    // below full scale; negative values are clipped
};

// Sample positions of one tone: [start, end) with the ramp-up ending at
// rampUpEnd and the ramp-down beginning after rampDownStart.
struct TonePositions {
  long long start = 0;
  long long rampUpEnd = 0;
  long long rampDownStart = 0;
  long long end = 0;
};

// floor(x + 0.5), the rounding the receiver's timing is built on.
double RoundHalfUp(double x);

// Where a tone of kToneLengthSeconds starting at startSeconds lies.
TonePositions PositionsOfTone(double startSeconds, const ToneShape& shape);

// The peak amplitude for an attenuation: 32767 * 10^(-dB / 20).
double AmplitudeOf(int attenuationDb);

// Stores (does not add) the tone's samples into `samples`. The phase starts
// at 0 and is stepped before each sample, so the first sample already carries
// one step. Values are truncated toward zero and clipped to 16 bits.
// Positions beyond the buffer are left out.
void WriteTone(std::span<std::int16_t> samples, double frequency, double startSeconds,
               const ToneShape& shape);

}  // namespace blip
