/*
 * Builds the wave generator's argument vector and predicts the file name it writes for each token.
 */
#include "desk/model/token_wave_command.h"

#include <cstdio>

namespace model {
namespace {
// Used for both ramps, once after -u and once after -d.
constexpr int kRampMs = 6;
}  // namespace

std::vector<std::string> TokenWaveArguments(const std::string& programFolder, int bits, int first, int last,
                                            const std::string& root, int attenuation) {
    return {programFolder + "/" + kTokenWaveProgram,
            std::to_string(bits),
            std::to_string(first),
            std::to_string(last),
            root,
            "-u",
            std::to_string(kRampMs),
            "-d",
            std::to_string(kRampMs),
            "-a",
            std::to_string(attenuation)};
}

std::string TokenWaveFileName(const std::string& root, int token) {
    char suffix[16];
    // Token 7 gives root plus "_007.wav"; a three-digit token such as 200 fills the width exactly
    // and gives "_200.wav".
    std::snprintf(suffix, sizeof suffix, "_%03d.wav", token);
    return root + suffix;
}

}  // namespace model
