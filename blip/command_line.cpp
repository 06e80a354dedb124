#include "blip/command_line.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "blip/token_tones.h"

namespace blip {

const char kUsageText[] =
    "\nblipwave <num_bits> <first_token_#> <last_token_#> <wavfile_root_name> [options]\n"
    "\n<num_bits> must be 4 or 8.\n"
    "The token number will be appended to the wave file root name\n"
    "\noptions:\n"
    "-r rate     specify sample rate (default is 22050)\n"
    "-u nnn      specify rampup time in msec (default is 1)\n"
    "-d nnn      specify rampdown time in msec (default is 1)\n"
    "-a nnn\t\tamplitude: attenuation from full scale (default is 0,\n"
    "            -a 6 would mean half scale.\n";

namespace {

constexpr std::size_t kRequiredArguments = 4;

// A decimal integer from the start of the text, 0 when there is none; values
// beyond int are pinned to its limits (they fail every range check anyway).
int ReadNumber(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Reads "-x value" pairs; only the letter after the "-" counts.
bool ReadOptions(const std::vector<std::string>& args, ToneShape& shape) {
  for (std::size_t i = kRequiredArguments; i < args.size(); i += 2) {
    const std::string& option = args[i];
    if (i + 1 >= args.size() || option.size() < 2 || option[0] != '-') return false;
    const int value = ReadNumber(args[i + 1]);
    switch (option[1]) {
      case 'r': shape.sampleRate = value; break;
      case 'u': shape.rampUpMs = value; break;
      case 'd': shape.rampDownMs = value; break;
      case 'a': shape.attenuationDb = value; break;
      default: return false;
    }
  }
  return true;
}

// A rate of 0 or below would divide by zero and give no samples, so it is
// rejected like a rate above the maximum.
bool ShapeInRange(const ToneShape& shape) {
  return InRange(shape.sampleRate, 1, kMaxSampleRate) && InRange(shape.rampUpMs, 0, kMaxRampMs) &&
         InRange(shape.rampDownMs, 0, kMaxRampMs);
}

}  // namespace

std::optional<BlipSettings> ParseCommandLine(const std::vector<std::string>& args) {
  if (args.size() < kRequiredArguments) return std::nullopt;

  BlipSettings settings;
  settings.bits = ReadNumber(args[0]);
  if (!IsTokenBitCount(settings.bits)) return std::nullopt;

  const int largest = LargestToken(settings.bits);
  settings.firstToken = ReadNumber(args[1]);
  settings.lastToken = ReadNumber(args[2]);
  if (!InRange(settings.firstToken, 0, largest) || !InRange(settings.lastToken, 0, largest) ||
      settings.lastToken < settings.firstToken) {
    return std::nullopt;
  }
  settings.fileRoot = args[3];

  if (!ReadOptions(args, settings.shape)) return std::nullopt;
  if (!ShapeInRange(settings.shape)) return std::nullopt;
  return settings;
}

std::string TokenFileName(const std::string& root, int token) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "_%03d.wav", token);
  return root + suffix;
}

}  // namespace blip
