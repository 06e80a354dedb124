// Helpers for the blipwave tests: a scratch folder, reading wave files back,
// and running a program as a child process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace blip::test {

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test.
class CScratchFolder {
 public:
  CScratchFolder();
  ~CScratchFolder();
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Names of the entries, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

std::uint32_t ReadLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t offset,
                               int size);

// The samples after the 46-byte header.
std::vector<std::int16_t> WaveSamples(const std::vector<std::uint8_t>& file);

struct ChildResult {
  int exitCode = -1;
  std::string output;  // standard output
};

// Runs `program` with `args` (no shell) and collects its standard output.
ChildResult RunProgram(const std::string& program, const std::vector<std::string>& args);

// The blipwave program built beside the tests.
std::string BlipwavePath();

}  // namespace blip::test
