// The blipwave command line:
//   blipwave <num_bits> <first_token_#> <last_token_#> <wavfile_root_name> [options]
// with options as pairs "-r rate", "-u ms", "-d ms", "-a dB" after the four
// arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "blip/tone_writer.h"

namespace blip {

struct BlipSettings {
  int bits = 0;
  int firstToken = 0;
  int lastToken = 0;
  std::string fileRoot;
  ToneShape shape;
};

inline constexpr int kMaxSampleRate = 88200;
inline constexpr int kMaxRampMs = 20;

// Printed on standard output whenever the command line is rejected.
extern const char kUsageText[];

// The settings, or nothing when the arguments (without the program name)
// are rejected.
std::optional<BlipSettings> ParseCommandLine(const std::vector<std::string>& args);

// The output file of one token: the root followed by "_%03d.wav".
std::string TokenFileName(const std::string& root, int token);

}  // namespace blip
