/*
 * Parses the arguments, printing the usage text and failing when they do not parse. Otherwise it
 * renders each token in the chosen range into samples and writes them to a wave file of their own,
 * stopping with an error message at the first file that cannot be opened or fully written.
 */
#include "blip/blipwave.h"

#include "blip/command_line.h"
#include "blip/token_wave.h"
#include "blip/wave_file_writer.h"

namespace blip {

int RunBlipwave(const std::vector<std::string>& args, std::ostream& out) {
  const std::optional<BlipSettings> settings = ParseCommandLine(args);
  if (!settings) {
    out << kUsageText << std::flush;
    return kExitFailure;
  }
  // The range is inclusive; when firstToken exceeds lastToken no file is written and success is
  // returned.
  for (int token = settings->firstToken; token <= settings->lastToken; ++token) {
    const std::string path = TokenFileName(settings->fileRoot, token);
    const std::vector<std::int16_t> samples = RenderToken(settings->bits, token, settings->shape);
    switch (WriteWaveFile(path, settings->shape.sampleRate, samples)) {
      case WaveWriteResult::kWritten:
        break;
      case WaveWriteResult::kOpenFailed:
        out << "\nError: unable to open " << path << " for writing.\n" << std::flush;
        return kExitFailure;
      case WaveWriteResult::kWriteFailed:
        // A short write (a full disk, say) must not pass for success.
        out << "\nError: unable to write " << path << ".\n" << std::flush;
        return kExitFailure;
    }
  }
  return kExitSuccess;
}

}  // namespace blip
