// Writes firmware update files (*.ORNFW) from HEX text for tests. The
// checksum is computed here bit by bit, independently of the reader's table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace update_test {

inline std::uint32_t BitwiseLineHash(std::string_view line) {
    std::uint32_t crc = 0x12345678u;
    for (unsigned char c : line) {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// The sum line 1 must carry for the lines from line 2 on.
inline std::uint32_t FirmwareSum(const std::vector<std::string>& lines) {
    std::uint32_t sum = 0;
    for (const std::string& line : lines) sum += BitwiseLineHash(line);
    return sum ^ 0x6B2F93C4u;
}

inline std::vector<std::string> SplitHexText(const std::string& hex) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < hex.size()) {
        std::size_t end = hex.find('\n', start);
        if (end == std::string::npos) end = hex.size();
        lines.push_back(hex.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// "# Orvani3 FW @<sum>" (or another family word), the description line, the
// HEX lines; `lineEnd` between lines.
inline std::string FirmwareFileText(const std::string& family, const std::string& description,
                                    const std::vector<std::string>& hexLines, const std::string& lineEnd = "\n") {
    std::vector<std::string> hashed = {description};
    hashed.insert(hashed.end(), hexLines.begin(), hexLines.end());
    std::string text = "# " + family + " FW @" + std::to_string(FirmwareSum(hashed)) + lineEnd;
    for (const std::string& line : hashed) text += line + lineEnd;
    return text;
}

}  // namespace update_test
