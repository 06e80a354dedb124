// Files the custom data page works on, for its tests, the screenshots and the benchmark:
// vendor projects with their outputs (as the stand-in vendor tools expect them), HEX
// records and firmware update files, in the shapes the GUI tests want (QString paths, whole
// images) over the update and loader tests' own writers.
#pragma once

#include <ctime>

#include <QtCore/QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace desk::test {

// Seconds since the epoch well before any build: outputs older than a project that
// changed, or a stale HEX file.
inline constexpr std::time_t kLongAgo = 946684800;  // 2000-01-01

void WriteFile(const QString& path, const std::string& text);
std::string ReadFile(const QString& path);
// Sets the file's access and modification time; false when it cannot.
bool SetTime(const QString& path, std::time_t when);

// "snd.qxp" in `folder` with snd.h (SND_Hello 0, SND_Goodbye 1) and snd.mco, older than both.
QString MakeSoundTableProject(const QString& folder);
// "GO.rsc" in `folder` with a trigger grammar (hello), a command grammar (go, stop) and the
// acoustic model, older than them.
QString MakeGrammarProject(const QString& folder);

// Intel HEX records of `bytes` at `address` (16 bytes a line, linear address records).
std::string HexRecords(std::uint32_t address, const std::vector<std::uint8_t>& bytes);
// The bytes a HEX text puts where (data records only).
std::map<std::uint32_t, std::uint8_t> HexBytes(const std::string& text);
// A firmware update file of the Orvani3 family (what the simulator's boot loader is) for
// `bytes` at `address`, described as "Orvani firmware test build", with a matching checksum; `damage` puts a character before one record's ":".
std::string FirmwareFileText(std::uint32_t address, const std::vector<std::uint8_t>& bytes, bool damage = false);
// Bytes that differ from their neighbours and from 0xFF runs.
std::vector<std::uint8_t> Pattern(std::size_t size, unsigned seed);

}  // namespace desk::test
