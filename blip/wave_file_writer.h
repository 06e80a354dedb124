// Writes 16-bit mono PCM wave files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace blip {

// Bytes before the samples: a format chunk of 18 bytes (with its 16-bit
// extra-size field) makes the header 46 bytes long.
inline constexpr std::size_t kWaveHeaderSize = 46;

// The whole file image: header, then the samples little-endian.
std::vector<std::uint8_t> WaveFileImage(int sampleRate, std::span<const std::int16_t> samples);

enum class WaveWriteResult {
  kWritten,
  kOpenFailed,   // the file could not be created at that path
  kWriteFailed,  // created, but the data did not reach the disk
};

// Writes the file so that it appears whole or not at all: the image goes to
// a temporary file beside the target, which then replaces the target. A
// failure leaves an existing file of that name untouched and no temporary
// file behind.
WaveWriteResult WriteWaveFile(const std::string& path, int sampleRate,
                              std::span<const std::int16_t> samples);

}  // namespace blip
