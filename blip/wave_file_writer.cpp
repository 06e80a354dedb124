#include "blip/wave_file_writer.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace blip {
namespace {

constexpr std::uint32_t kFormatChunkSize = 18;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kMonoChannels = 1;
constexpr std::uint16_t kBytesPerSample = 2;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kNoExtraFormatBytes = 0;
constexpr std::size_t kRiffSizeOffset = 4;
constexpr std::size_t kRiffPreambleSize = 8;  // "RIFF" and the size itself
constexpr int kTemporaryNameAttempts = 100;

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PatchLittleEndian32(std::vector<std::uint8_t>& out, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The folder part of a path, with its trailing "/", or "" for a bare name.
// The temporary name is short and fixed, so a target name near the length
// limit still gets its file.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Owns a descriptor of a temporary file; unless Keep() is called, closes and
// removes the file.
class CTemporaryFile {
 public:
  explicit CTemporaryFile(const std::string& target) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts && fd_ < 0; ++attempt) {
      name_ = FolderOf(target) + ".blipwave-" + std::to_string(getpid()) + "-" +
              std::to_string(attempt) + ".tmp";
      // 0666 so the umask decides, as for any newly created file.
      fd_ = open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
  }
  CTemporaryFile(const CTemporaryFile&) = delete;
  CTemporaryFile& operator=(const CTemporaryFile&) = delete;
  ~CTemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (created() && !kept_) unlink(name_.c_str());
  }

  bool created() const { return fd_ >= 0 || closed_; }
  bool WriteAll(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Flushes to disk before the rename, so a crash cannot leave a named but
  // empty file in place of a good one.
  bool SyncAndClose() {
    const bool synced = fsync(fd_) == 0;
    const bool closedOk = close(fd_) == 0;
    fd_ = -1;
    closed_ = true;
    return synced && closedOk;
  }
  bool MoveTo(const std::string& target) {
    if (rename(name_.c_str(), target.c_str()) != 0) return false;
    kept_ = true;
    return true;
  }

 private:
  std::string name_;
  int fd_ = -1;
  bool closed_ = false;
  bool kept_ = false;
};

}  // namespace

std::vector<std::uint8_t> WaveFileImage(int sampleRate, std::span<const std::int16_t> samples) {
  const auto rate = static_cast<std::uint32_t>(sampleRate);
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
  PutLittleEndian(image, rate * kBytesPerSample, 4);
  PutLittleEndian(image, kBytesPerSample * kMonoChannels, 2);
  PutLittleEndian(image, kBitsPerSample, 2);
  PutLittleEndian(image, kNoExtraFormatBytes, 2);
  PutTag(image, "data");
  PutLittleEndian(image, dataSize, 4);
  for (std::int16_t sample : samples) {
    PutLittleEndian(image, static_cast<std::uint16_t>(sample), 2);
  }
  PatchLittleEndian32(image, kRiffSizeOffset,
                      static_cast<std::uint32_t>(image.size() - kRiffPreambleSize));
  return image;
}

WaveWriteResult WriteWaveFile(const std::string& path, int sampleRate,
                              std::span<const std::int16_t> samples) {
  const std::vector<std::uint8_t> image = WaveFileImage(sampleRate, samples);
  CTemporaryFile file(path);
  if (!file.created()) return WaveWriteResult::kOpenFailed;
  if (!file.WriteAll(image) || !file.SyncAndClose()) return WaveWriteResult::kWriteFailed;
  // A target that cannot be replaced (a folder of that name, say) is a file
  // that could not be opened for writing.
  if (!file.MoveTo(path)) return WaveWriteResult::kOpenFailed;
  return WaveWriteResult::kWritten;
}

}  // namespace blip
