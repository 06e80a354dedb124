/*
 * Builds and reads the test files the GUI tests use. Text files are written and read whole, and
 * SetTime backdates them through utime. Vendor projects come from update_test::CVendorProjects.
 * HexRecords turns bytes into Intel HEX, and HexBytes reads HEX back into an address-to-byte map.
 * FirmwareFileText wraps HexRecords' lines in an Orvani3 update file.
 */
#include "update_fixtures.h"

#include <utime.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/desk/update/firmware_file_writer.h"
#include "tests/desk/update/vendor_projects.h"
#include "tests/flash/hex_records.h"

namespace desk::test {

void WriteFile(const QString& path, const std::string& text) {
  // Truncates any existing file; a failed open or write is not reported.
  std::ofstream file(path.toStdString(), std::ios::binary | std::ios::trunc);
  file << text;
}

std::string ReadFile(const QString& path) {
  // A file that cannot be opened gives an empty string.
  std::ifstream file(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool SetTime(const QString& path, std::time_t when) {
  // Access and modification time both become `when`.
  const utimbuf times{when, when};
  return ::utime(path.toLocal8Bit().constData(), &times) == 0;
}

QString MakeSoundTableProject(const QString& folder) {
  update_test::CVendorProjects projects(folder.toStdString());
  return QString::fromStdString(projects.SoundTable("snd", {"Hello", "Goodbye"}));
}

QString MakeGrammarProject(const QString& folder) {
  update_test::CVendorProjects projects(folder.toStdString());
  return QString::fromStdString(projects.SingleGrammar("GO"));
}

std::string HexRecords(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kRecordBytes = 16;
  std::string text;
  // No 16-bit upper half equals 0xFFFFFFFF, so the first record always gets a linear address
  // record before it.
  std::uint32_t upper = 0xFFFFFFFF;
  for (std::size_t done = 0; done < bytes.size(); done += kRecordBytes) {
    const std::uint32_t at = address + static_cast<std::uint32_t>(done);
    // A new linear record is written when a 16-byte step crosses a 64 KiB boundary: at 0x3FFF0
    // with 32 bytes, the second line starts at 0x40000, so upper changes from 3 to 4.
    if ((at >> 16) != upper) {
      upper = at >> 16;
      text += flash_test::LinearRecord(static_cast<std::uint16_t>(upper));
    }
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(done);
    const auto to = bytes.begin() + static_cast<std::ptrdiff_t>(std::min(done + kRecordBytes, bytes.size()));
    text += flash_test::DataRecord(static_cast<std::uint16_t>(at), std::vector<std::uint8_t>(from, to));
  }
  return text + flash_test::EndRecord();
}

std::map<std::uint32_t, std::uint8_t> HexBytes(const std::string& text) {
  std::map<std::uint32_t, std::uint8_t> bytes;
  std::istringstream lines(text);
  std::string line;
  std::uint32_t upper = 0;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Lines that are too short or do not start with ':' are skipped, and checksums are not
    // checked.
    if (line.size() < 11 || line[0] != ':') continue;
    auto byte = [&](std::size_t i) {
      return static_cast<std::uint32_t>(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16));
    };
    const std::uint32_t count = byte(0), type = byte(3), at = (byte(1) << 8) | byte(2);
    if (type == 4) upper = (byte(4) << 8) | byte(5);
    if (type == 0)
      for (std::uint32_t i = 0; i < count; ++i) bytes[(upper << 16) + at + i] = static_cast<std::uint8_t>(byte(4 + i));
  }
  return bytes;
}

std::string FirmwareFileText(std::uint32_t address, const std::vector<std::uint8_t>& bytes, bool damage) {
  std::vector<std::string> lines = update_test::SplitHexText(HexRecords(address, bytes));
  // Needs at least two lines, or at() throws std::out_of_range; with no bytes only the end record
  // exists.
  if (damage) lines.at(1).insert(0, "X");
  return update_test::FirmwareFileText("Orvani3", "; Orvani firmware test build", lines);
}

std::vector<std::uint8_t> Pattern(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  // The i >> 8 term shifts each 256-byte block: i=256 with seed 0 gives 7937 & 0xFF = 1, not 0.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 31 + seed + (i >> 8)) & 0xFF);
  return bytes;
}

}  // namespace desk::test
