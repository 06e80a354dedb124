// The command line of the token wave generator (blipwave) as the sonic-token
// tools run it.
#pragma once

#include <string>
#include <vector>

namespace model {

inline constexpr const char* kTokenWaveProgram = "blipwave";
// Attenuation in dB: files written for the user (Generate) and the wave
// played at once (Play).
inline constexpr int kGeneratedTokenAttenuation = 6;
inline constexpr int kPlayedTokenAttenuation = 3;

// PROGRAM_FOLDER/blipwave BITS FIRST LAST ROOT -u 6 -d 6 -a ATTENUATION: files
// ROOT_FIRST.wav to ROOT_LAST.wav ("%s_%03d.wav") with 6 ms ramps.
std::vector<std::string> TokenWaveArguments(const std::string& programFolder, int bits, int first, int last,
                                            const std::string& root, int attenuation);
// ROOT_NNN.wav: the file the generator writes for `token`.
std::string TokenWaveFileName(const std::string& root, int token);

}  // namespace model
