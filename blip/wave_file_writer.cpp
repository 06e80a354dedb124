/*
 * Builds a whole 16-bit mono PCM wave file in memory and writes it to disk through CReplacingFile.
 * WaveFileImage writes the RIFF and WAVE tags, an 18-byte format chunk and the data chunk header,
 * then every sample little-endian. It patches the RIFF size last, once the image length is known.
 * WriteWaveFile builds the complete image before it touches the disk. It then creates the
 * temporary file, writes and finishes it, and lets it replace the target, turning each failed step
 * into a WaveWriteResult.
 */
#include "blip/wave_file_writer.h"

#include "common/platform/replacing_file.h"

namespace blip {
namespace {

// Eighteen rather than sixteen because the chunk ends with the two-byte extra-size field, written
// as zero.
constexpr std::uint32_t kFormatChunkSize = 18;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kMonoChannels = 1;
constexpr std::uint16_t kBytesPerSample = 2;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kNoExtraFormatBytes = 0;
// The RIFF size field follows straight after the four-byte "RIFF" tag.
constexpr std::size_t kRiffSizeOffset = 4;
constexpr std::size_t kRiffPreambleSize = 8;  // "RIFF" and the size itself

// Copies only the four tag characters and leaves out the literal's terminating zero.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PatchLittleEndian32(std::vector<std::uint8_t>& out, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> WaveFileImage(int sampleRate, std::span<const std::int16_t> samples) {
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  // Two bytes per mono sample, so 14239 samples give 28478 data bytes.
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
  std::vector<std::uint8_t> image;
  image.reserve(kWaveHeaderSize + dataSize);
  PutTag(image, "RIFF");
  PutLittleEndian(image, 0, 4);  // patched below, once the length is known
  PutTag(image, "WAVE");
  PutTag(image, "fmt ");
  PutLittleEndian(image, kFormatChunkSize, 4);
  PutLittleEndian(image, kFormatPcm, 2);
  PutLittleEndian(image, kMonoChannels, 2);
  PutLittleEndian(image, rate, 4);
  // Byte rate, for example 22050 samples per second give 44100 bytes per second.
  PutLittleEndian(image, rate * kBytesPerSample, 4);
  PutLittleEndian(image, kBytesPerSample * kMonoChannels, 2);
  PutLittleEndian(image, kBitsPerSample, 2);
  PutLittleEndian(image, kNoExtraFormatBytes, 2);
  PutTag(image, "data");
  PutLittleEndian(image, dataSize, 4);
  for (std::int16_t sample : samples) {
    // The unsigned cast keeps the two's-complement bit pattern, so -1 is written as the bytes FF
    // FF.
    PutLittleEndian(image, static_cast<std::uint16_t>(sample), 2);
  }
  // The size counts everything after its own eight bytes. For 14239 samples that is 46 + 28478 - 8
  // = 28516.
  PatchLittleEndian32(image, kRiffSizeOffset,
                      static_cast<std::uint32_t>(image.size() - kRiffPreambleSize));
  return image;
}

WaveWriteResult WriteWaveFile(const std::string& path, int sampleRate,
                              std::span<const std::int16_t> samples) {
  const std::vector<std::uint8_t> image = WaveFileImage(sampleRate, samples);
  platform::CReplacingFile file(path);
  if (!file.Created()) return WaveWriteResult::kOpenFailed;
  if (!file.Write(image.data(), image.size()) || !file.Finish()) return WaveWriteResult::kWriteFailed;
  // A target that cannot be replaced (a folder of that name, say) is a file
  // that could not be opened for writing.
  if (!file.Replace()) return WaveWriteResult::kOpenFailed;
  return WaveWriteResult::kWritten;
}

}  // namespace blip
