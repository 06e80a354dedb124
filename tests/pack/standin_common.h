// Shared parts of the stand-in vendor tools used by the data builder's tests.
// They imitate only what the builder relies on: the files they write.
//
// KOLTAPACK_STANDIN_FAIL="step:mode[,step:mode...]" makes a step misbehave;
// steps are "mkmco", "link", "reimage"; modes:
//   nowrite   write nothing and exit 1
//   malformed cut one record short
//   checksum  make one record's checksum sum to 1
//   pastend   add a data record at the first address after the area
//   overrun   add a record that starts in the area's last bytes and runs past it
//   emptyline put an empty line between two records
//   lowercase write the hex digits in lower case (not a failure)
//   hexdir    (link) make the HEX output a folder, fresh but not readable as a file
// KOLTAPACK_STANDIN_LOG=<file> appends one line per run: the arguments, tab-separated.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace standin {

inline bool HasFailure(const std::string& step, const std::string& mode) {
    const char* setting = std::getenv("KOLTAPACK_STANDIN_FAIL");
    if (!setting) return false;
    std::stringstream list(setting);
    std::string item;
    while (std::getline(list, item, ','))
        if (item == step + ":" + mode) return true;
    return false;
}

inline void LogRun(int argc, char** argv) {
    const char* log = std::getenv("KOLTAPACK_STANDIN_LOG");
    if (!log) return;
    std::ofstream file(log, std::ios::app);
    for (int i = 0; i < argc; ++i) file << (i ? "\t" : "") << argv[i];
    file << "\n";
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline bool WriteFile(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    return static_cast<bool>(file);
}

// "02FFFFh" -> 0x2FFFF.
inline std::uint32_t ParseHexSuffixed(const std::string& text) { return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 16)); }

// Writes Intel HEX records for blocks of bytes at absolute addresses.
class CHexWriter {
public:
    explicit CHexWriter(const std::string& step) : step_(step), lower_case_(HasFailure(step, "lowercase")) {}

    void AddBlock(std::uint32_t address, const std::string& bytes) {
        constexpr std::size_t kRecordBytes = 16;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const std::uint32_t at = address + static_cast<std::uint32_t>(done);
            if ((at >> 16) != upper_ || !upper_written_) {
                upper_ = at >> 16;
                upper_written_ = true;
                Record(0, 4, std::string{static_cast<char>(upper_ >> 8), static_cast<char>(upper_ & 0xFF)});
            }
            std::size_t count = std::min<std::size_t>(kRecordBytes, bytes.size() - done);
            count = std::min<std::size_t>(count, 0x10000 - (at & 0xFFFF));  // no record crosses 64 KiB
            Record(static_cast<std::uint16_t>(at & 0xFFFF), 0, bytes.substr(done, count));
            done += count;
        }
    }

    std::string Finish() {
        Record(0, 1, "");
        return text_;
    }

private:
    void Record(std::uint16_t address, std::uint8_t type, const std::string& data) {
        std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                                           static_cast<std::uint8_t>(address & 0xFF), type};
        for (char c : data) bytes.push_back(static_cast<std::uint8_t>(c));
        unsigned sum = 0;
        for (std::uint8_t b : bytes) sum += b;
        std::uint8_t checksum = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
        const bool data_record = type == 0;
        if (data_record && ++data_records_ == 2 && HasFailure(step_, "checksum")) checksum = static_cast<std::uint8_t>(checksum + 1);
        bytes.push_back(checksum);
        if (data_record && data_records_ == 2 && HasFailure(step_, "emptyline")) text_ += "\n";
        std::string line = ":";
        char digits[3];
        for (std::uint8_t b : bytes) {
            std::snprintf(digits, sizeof digits, lower_case_ ? "%02x" : "%02X", b);
            line += digits;
        }
        if (data_record && data_records_ == 2 && HasFailure(step_, "malformed")) line.resize(line.size() - 3);
        text_ += line + "\n";
    }

    std::string step_;
    bool lower_case_;
    std::string text_;
    std::uint32_t upper_ = 0;
    bool upper_written_ = false;
    int data_records_ = 0;
};

}  // namespace standin
