// Every byte on the simulated line, both ways, with its time and the line
// rate it crossed at, and the events around them (the client opening and
// closing the port, its modem lines and break, the port leaving and coming
// back); optionally also written to a log file as it happens.
#pragma once

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/line_signals.h"

namespace sim {

enum class Direction { kToModule, kFromModule };

struct SimTranscriptEntry {
    std::uint64_t timeUs = 0;     // wall-clock microseconds since the simulator started
    Direction direction = Direction::kToModule;
    std::uint8_t byte = 0;
    std::uint32_t baud = 0;       // the line rate in force when it crossed; 0 when unknown
};

// One thing that happened on the line, in order.
struct SimLineRecord {
    enum class Kind {
        kByte,        // a byte (direction, byte, baud)
        kOpened,      // a client opened the port (baud)
        kClosed,      // the client closed it, or the port went away under it
        kSignals,     // RTS, DTR or break changed (signals, baud)
        kVanished,    // the port's registration was removed
        kRegistered,  // the port was registered (again) under `name`
    };
    Kind kind = Kind::kByte;
    std::uint64_t timeUs = 0;
    Direction direction = Direction::kToModule;
    std::uint8_t byte = 0;
    std::uint32_t baud = 0;
    SimLineSignals lineSignals;
    std::string name;
};

class CTranscript {
public:
    CTranscript() = default;
    CTranscript(const CTranscript&) = delete;
    CTranscript& operator=(const CTranscript&) = delete;

    // Starts writing to a log file (appending); false when it cannot be opened.
    bool OpenLog(const std::string& path);
    // Off: bytes and events go to the log only.
    void KeepEntries(bool keep);
    // Keeps the bytes, and writes them to the log unless `log` is false.
    void Record(std::uint64_t timeUs, Direction direction, std::string_view bytes, std::uint32_t baud,
                bool log = true);
    // Takes back the last `count` bytes of a direction (recorded but not sent).
    void Retract(Direction direction, std::size_t count);
    // Writes bytes to the log only (those recorded with log false, once sent).
    void Log(std::uint64_t timeUs, Direction direction, std::string_view bytes, std::uint32_t baud);
    // A text line in the log only (personalities' remarks, faults, ...).
    void Note(std::uint64_t timeUs, std::string_view text);
    // An event (any kind but kByte); also a line in the log.
    void Event(const SimLineRecord& record);

    // The bytes only.
    std::vector<SimTranscriptEntry> Entries() const;
    // Bytes and events.
    std::vector<SimLineRecord> Records() const;
    // All bytes of one direction, in order.
    std::string Bytes(Direction direction) const;
    void Clear();

private:
    void WriteLog(std::uint64_t timeUs, Direction direction, std::string_view bytes, std::uint32_t baud);  // lock held
    void WriteLogLine(std::uint64_t timeUs, std::string_view text);  // lock held

    mutable std::mutex mutex_;
    std::vector<SimLineRecord> records_;
    bool keep_ = true;
    std::ofstream log_;
};

// One log line: "   12.345 ms  PC -> module  62 'b'  (9600)".
std::string FormatTranscriptLine(const SimTranscriptEntry& entry);

// The line's story in short lines, for tests and people: consecutive bytes of
// one direction at one rate make one line, "to 57600: 30 20" or
// "from 57600: 14 10" (hexadecimal); events read "open 9600",
// "lines rts=1 dtr=0 brk=0 @1200", "close", "vanish", "register NAME".
std::vector<std::string> DescribeLine(const std::vector<SimLineRecord>& records);
// One event as DescribeLine writes it ("" for a byte).
std::string DescribeEvent(const SimLineRecord& record);

}  // namespace sim
