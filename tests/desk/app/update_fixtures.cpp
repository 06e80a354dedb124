#include "update_fixtures.h"

#include <utime.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "desk/update/firmware_file.h"

namespace desk::test {

void WriteFile(const QString& path, const std::string& text) {
  std::ofstream file(path.toStdString(), std::ios::binary | std::ios::trunc);
  file << text;
}

std::string ReadFile(const QString& path) {
  std::ifstream file(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool SetTime(const QString& path, std::time_t when) {
  const utimbuf times{when, when};
  return ::utime(path.toLocal8Bit().constData(), &times) == 0;
}

QString MakeSoundTableProject(const QString& folder) {
  const QString base = folder + QStringLiteral("/snd");
  WriteFile(base + ".qxp", "QuickSynthesis project\n");
  WriteFile(base + ".h", "extern far cdata SNDTBL_snd;\n#define SND_Hello 0\n#define SND_Goodbye 1\n");
  WriteFile(base + ".mco", std::string(200, 'S'));
  SetTime(base + ".qxp", kLongAgo);
  return base + ".qxp";
}

QString MakeGrammarProject(const QString& folder) {
  const QString at = folder + QStringLiteral("/");
  WriteFile(at + "go.rsc", "QuickT2SI project\n");
  WriteFile(at + "trig_rscGram_GO.mco", std::string(120, 'T'));
  WriteFile(at + "trig_rscApp_GO.h",
            "extern far cdata nn_trig_go;\nextern far cdata gsearch_trig_go;\n#define G_trig_go_nota (1)\n"
            "#define G_trig_go_hello_robot (2)\n");
  WriteFile(at + "comm_rscGram_GO.mco", std::string(150, 'C'));
  WriteFile(at + "comm_rscApp_GO.h",
            "extern far cdata nn_comm_go;\nextern far cdata gsearch_comm_go;\n#define G_comm_go_nota (1)\n"
            "#define G_comm_go_left (2)\n#define G_comm_go_right (3)\n");
  WriteFile(at + "rscNet_GO.mco", std::string(300, 'N'));
  SetTime(at + "go.rsc", kLongAgo);
  return at + "go.rsc";
}

std::string HexRecords(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kRecordBytes = 16;
  std::string text;
  auto record = [&](std::uint16_t at, std::uint8_t type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> all = {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(at >> 8),
                                     static_cast<std::uint8_t>(at), type};
    all.insert(all.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t b : all) sum += b;
    all.push_back(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
    char digits[3];
    text += ':';
    for (std::uint8_t b : all) {
      std::snprintf(digits, sizeof digits, "%02X", b);
      text += digits;
    }
    text += '\n';
  };
  std::uint32_t upper = 0xFFFFFFFF;
  for (std::size_t done = 0; done < bytes.size(); done += kRecordBytes) {
    const std::uint32_t at = address + static_cast<std::uint32_t>(done);
    if ((at >> 16) != upper) {
      upper = at >> 16;
      record(0, 4, {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)});
    }
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(done);
    const auto to = bytes.begin() + static_cast<std::ptrdiff_t>(std::min(done + kRecordBytes, bytes.size()));
    record(static_cast<std::uint16_t>(at), 0, std::vector<std::uint8_t>(from, to));
  }
  record(0, 1, {});
  return text;
}

std::map<std::uint32_t, std::uint8_t> HexBytes(const std::string& text) {
  std::map<std::uint32_t, std::uint8_t> bytes;
  std::istringstream lines(text);
  std::string line;
  std::uint32_t upper = 0;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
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
  std::string body = "; Orvani firmware test build\n" + HexRecords(address, bytes);
  std::uint32_t sum = 0;
  std::istringstream lines(body);
  std::string line;
  while (std::getline(lines, line)) sum += update::FirmwareLineHash(line);
  if (damage) body.insert(body.find("\n:", body.find("\n:") + 1) + 1, "X");
  return "# Orvani FW @" + std::to_string(sum ^ update::kFirmwareSumMask) + "\n" + body;
}

std::vector<std::uint8_t> Pattern(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 31 + seed + (i >> 8)) & 0xFF);
  return bytes;
}

}  // namespace desk::test
