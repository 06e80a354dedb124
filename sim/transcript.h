// Every byte on the simulated line, both ways, with its time; optionally
// also written to a log file as it happens.
#pragma once

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class Direction { kToModule, kFromModule };

struct SimTranscriptEntry {
    std::uint64_t timeUs = 0;     // wall-clock microseconds since the simulator started
    Direction direction = Direction::kToModule;
    std::uint8_t byte = 0;
};

class CTranscript {
public:
    CTranscript() = default;
    CTranscript(const CTranscript&) = delete;
    CTranscript& operator=(const CTranscript&) = delete;

    // Starts writing to a log file (appending); false when it cannot be opened.
    bool OpenLog(const std::string& path);
    // Off: bytes go to the log only.
    void KeepEntries(bool keep);
    // Keeps the bytes, and writes them to the log unless `log` is false.
    void Record(std::uint64_t timeUs, Direction direction, std::string_view bytes, bool log = true);
    // Takes back the last `count` bytes of a direction (recorded but not sent).
    void Retract(Direction direction, std::size_t count);
    // Writes bytes to the log only (those recorded with log false, once sent).
    void Log(std::uint64_t timeUs, Direction direction, std::string_view bytes);
    // A text line in the log only (events: client closed, port vanished, ...).
    void Note(std::uint64_t timeUs, std::string_view text);

    std::vector<SimTranscriptEntry> Entries() const;
    // All bytes of one direction, in order.
    std::string Bytes(Direction direction) const;
    void Clear();

private:
    void WriteLog(std::uint64_t timeUs, Direction direction, std::string_view bytes);  // lock held

    mutable std::mutex mutex_;
    std::vector<SimTranscriptEntry> entries_;
    bool keep_ = true;
    std::ofstream log_;
};

// One log line: "   12.345 ms  PC -> module  62 'b'".
std::string FormatTranscriptLine(const SimTranscriptEntry& entry);

}  // namespace sim
