#include "sim/transcript.h"

#include <cstdio>

namespace sim {

bool CTranscript::OpenLog(const std::string& path) {
    std::lock_guard lock(mutex_);
    log_.open(path, std::ios::out | std::ios::app);
    return static_cast<bool>(log_);
}

void CTranscript::KeepEntries(bool keep) {
    std::lock_guard lock(mutex_);
    keep_ = keep;
}

void CTranscript::Record(std::uint64_t timeUs, Direction direction, std::string_view bytes, bool log) {
    std::lock_guard lock(mutex_);
    if (keep_) {
        for (char c : bytes) entries_.push_back(SimTranscriptEntry{timeUs, direction, static_cast<std::uint8_t>(c)});
    }
    if (log) WriteLog(timeUs, direction, bytes);
}

void CTranscript::Log(std::uint64_t timeUs, Direction direction, std::string_view bytes) {
    std::lock_guard lock(mutex_);
    WriteLog(timeUs, direction, bytes);
}

void CTranscript::WriteLog(std::uint64_t timeUs, Direction direction, std::string_view bytes) {
    if (!log_.is_open()) return;
    for (char c : bytes) log_ << FormatTranscriptLine({timeUs, direction, static_cast<std::uint8_t>(c)}) << '\n';
    log_.flush();
}

void CTranscript::Retract(Direction direction, std::size_t count) {
    std::lock_guard lock(mutex_);
    for (std::size_t k = entries_.size(); k > 0 && count > 0; --k) {
        if (entries_[k - 1].direction != direction) continue;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(k - 1));
        --count;
    }
}

void CTranscript::Note(std::uint64_t timeUs, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (!log_.is_open()) return;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%12.3f ms  ", static_cast<double>(timeUs) / 1000.0);
    log_ << stamp << "-- " << text << '\n';
    log_.flush();
}

std::vector<SimTranscriptEntry> CTranscript::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::string CTranscript::Bytes(Direction direction) const {
    std::lock_guard lock(mutex_);
    std::string bytes;
    for (const SimTranscriptEntry& entry : entries_) {
        if (entry.direction == direction) bytes += static_cast<char>(entry.byte);
    }
    return bytes;
}

void CTranscript::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::string FormatTranscriptLine(const SimTranscriptEntry& entry) {
    char line[80];
    const char* way = entry.direction == Direction::kToModule ? "PC -> module" : "module -> PC";
    unsigned char b = entry.byte;
    if (b >= 0x20 && b < 0x7F) {
        std::snprintf(line, sizeof line, "%12.3f ms  %s  %02X '%c'", static_cast<double>(entry.timeUs) / 1000.0, way, b, b);
    } else {
        std::snprintf(line, sizeof line, "%12.3f ms  %s  %02X", static_cast<double>(entry.timeUs) / 1000.0, way, b);
    }
    return line;
}

}  // namespace sim
