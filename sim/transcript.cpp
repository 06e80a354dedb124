/*
 * Records each byte and event on the simulated line into a mutex-guarded vector, and mirrors them
 * as text to an optional append-mode log file. Record and Event store into records_ only while
 * keep_ is set, but they log regardless of it. A caller can record bytes with log false, Retract
 * those that never went out, and Log the rest once sent. Every public method takes mutex_, and the
 * private writers WriteLog and WriteLogLine expect it to be held already. The free functions
 * FormatTranscriptLine, DescribeEvent and DescribeLine only turn records into text and share no
 * state.
 */
#include "sim/transcript.h"

#include <cstdio>

namespace sim {

bool CTranscript::OpenLog(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Append mode keeps earlier runs' lines; on a stream that is already open, open fails and this
    // returns false.
    log_.open(path, std::ios::out | std::ios::app);
    return static_cast<bool>(log_);
}

void CTranscript::KeepEntries(bool keep) {
    std::lock_guard lock(mutex_);
    keep_ = keep;
}

void CTranscript::Record(std::uint64_t timeUs, Direction direction, std::string_view bytes, std::uint32_t baud,
                         bool log) {
    std::lock_guard lock(mutex_);
    if (keep_) {
        // One record per byte, all sharing the call's time and rate, so a 3-byte write gives three
        // kByte records with equal timeUs.
        for (char c : bytes) {
            SimLineRecord record;
            record.timeUs = timeUs;
            record.direction = direction;
            record.byte = static_cast<std::uint8_t>(c);
            record.baud = baud;
            records_.push_back(std::move(record));
        }
    }
    // Logging does not depend on keep_, so with entries off the bytes still reach the log.
    if (log) WriteLog(timeUs, direction, bytes, baud);
}

void CTranscript::Log(std::uint64_t timeUs, Direction direction, std::string_view bytes, std::uint32_t baud) {
    std::lock_guard lock(mutex_);
    WriteLog(timeUs, direction, bytes, baud);
}

void CTranscript::WriteLog(std::uint64_t timeUs, Direction direction, std::string_view bytes, std::uint32_t baud) {
    if (!log_.is_open()) return;
    for (char c : bytes) log_ << FormatTranscriptLine({timeUs, direction, static_cast<std::uint8_t>(c), baud}) << '\n';
    // Flushed after each call so the file is current even if the process ends abruptly.
    log_.flush();
}

void CTranscript::WriteLogLine(std::uint64_t timeUs, std::string_view text) {
    if (!log_.is_open()) return;
    char stamp[32];
    // Same 12.3f column as FormatTranscriptLine, so notes align with byte lines; 12345 us prints "
    // 12.345 ms  ".
    std::snprintf(stamp, sizeof stamp, "%12.3f ms  ", static_cast<double>(timeUs) / 1000.0);
    log_ << stamp << "-- " << text << '\n';
    log_.flush();
}

void CTranscript::Retract(Direction direction, std::size_t count) {
    std::lock_guard lock(mutex_);
    // Walks back from the newest record, skipping events and the other direction; erasing index
    // k-1 leaves lower indices intact. If fewer than count bytes match, it stops at the start
    // having removed them all.
    for (std::size_t k = records_.size(); k > 0 && count > 0; --k) {
        const SimLineRecord& record = records_[k - 1];
        if (record.kind != SimLineRecord::Kind::kByte || record.direction != direction) continue;
        records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(k - 1));
        --count;
    }
}

void CTranscript::Note(std::uint64_t timeUs, std::string_view text) {
    std::lock_guard lock(mutex_);
    WriteLogLine(timeUs, text);
}

void CTranscript::Event(const SimLineRecord& record) {
    std::lock_guard lock(mutex_);
    // Stored only while keeping entries, but always logged as text.
    if (keep_) records_.push_back(record);
    WriteLogLine(record.timeUs, DescribeEvent(record));
}

// Events are left out; only kByte records become entries.
std::vector<SimTranscriptEntry> CTranscript::Entries() const {
    std::lock_guard lock(mutex_);
    std::vector<SimTranscriptEntry> entries;
    for (const SimLineRecord& record : records_) {
        if (record.kind == SimLineRecord::Kind::kByte)
            entries.push_back(SimTranscriptEntry{record.timeUs, record.direction, record.byte, record.baud});
    }
    return entries;
}

std::vector<SimLineRecord> CTranscript::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::string CTranscript::Bytes(Direction direction) const {
    std::lock_guard lock(mutex_);
    std::string bytes;
    for (const SimLineRecord& record : records_) {
        if (record.kind == SimLineRecord::Kind::kByte && record.direction == direction)
            bytes += static_cast<char>(record.byte);
    }
    return bytes;
}

void CTranscript::Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

std::string FormatTranscriptLine(const SimTranscriptEntry& entry) {
    char line[96];
    const char* way = entry.direction == Direction::kToModule ? "PC -> module" : "module -> PC";
    const double ms = static_cast<double>(entry.timeUs) / 1000.0;
    unsigned char b = entry.byte;
    // Printable ASCII 0x20..0x7E also shows the character in quotes; other bytes get hex only.
    if (b >= 0x20 && b < 0x7F) {
        std::snprintf(line, sizeof line, "%12.3f ms  %s  %02X '%c'  (%u)", ms, way, b, b, entry.baud);
    } else {
        std::snprintf(line, sizeof line, "%12.3f ms  %s  %02X  (%u)", ms, way, b, entry.baud);
    }
    return line;
}

std::string DescribeEvent(const SimLineRecord& record) {
    using Kind = SimLineRecord::Kind;
    switch (record.kind) {
        // Bytes have no event text; DescribeLine handles them before calling here.
        case Kind::kByte: return {};
        case Kind::kOpened: return "open " + std::to_string(record.baud);
        case Kind::kClosed: return "close";
        case Kind::kSignals: {
            const SimLineSignals& s = record.lineSignals;
            char text[64];
            std::snprintf(text, sizeof text, "lines rts=%d dtr=%d brk=%d @%u", s.rts ? 1 : 0, s.dtr ? 1 : 0,
                          s.breakOn ? 1 : 0, record.baud);
            return text;
        }
        case Kind::kVanished: return "vanish";
        case Kind::kRegistered: return "register " + record.name;
    }
    return {};
}

std::vector<std::string> DescribeLine(const std::vector<SimLineRecord>& records) {
    std::vector<std::string> lines;
    // Points into records, so it stays valid only because the vector is not changed during the
    // loop.
    const SimLineRecord* run = nullptr;  // first byte of the run being written
    for (const SimLineRecord& record : records) {
        if (record.kind != SimLineRecord::Kind::kByte) {
            run = nullptr;
            lines.push_back(DescribeEvent(record));
            continue;
        }
        // A new line starts after an event or when direction or rate changes: to/9600 0x30,
        // to/9600 0x20, from/9600 0x14 give "to 9600: 30 20" and "from 9600: 14".
        if (run == nullptr || run->direction != record.direction || run->baud != record.baud) {
            run = &record;
            lines.push_back((record.direction == Direction::kToModule ? "to " : "from ") +
                            std::to_string(record.baud) + ":");
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", record.byte);
        lines.back() += hex;
    }
    return lines;
}

}  // namespace sim
