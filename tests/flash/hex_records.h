// Intel HEX records for tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace flash_test {

// Builds one record line: count, big-endian address, type, data, then a checksum that makes all
// the bytes sum to zero modulo 256.
inline std::string HexRecord(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t>& data) {
    std::string line = ":";
    char pair[3];
    unsigned sum = 0;
    auto put = [&](std::uint8_t byte) {
        std::snprintf(pair, sizeof pair, "%02X", byte);
        line += pair;
        sum += byte;
    };
    put(static_cast<std::uint8_t>(data.size()));
    put(static_cast<std::uint8_t>(address >> 8));
    put(static_cast<std::uint8_t>(address));
    put(type);
    for (std::uint8_t byte : data) put(byte);
    // When the sum's low byte is 0 this gives 0x100, which the cast turns into checksum 00.
    put(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
    return line + "\n";
}

inline std::string DataRecord(std::uint16_t address, const std::vector<std::uint8_t>& data) {
    return HexRecord(0, address, data);
}
inline std::string LinearRecord(std::uint16_t upper) {
    // Type 4 carries the upper 16 bits of a linear address, high byte first.
    return HexRecord(4, 0, {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)});
}
inline std::string SegmentRecord(std::uint16_t paragraph) {
    return HexRecord(2, 0, {static_cast<std::uint8_t>(paragraph >> 8), static_cast<std::uint8_t>(paragraph)});
}
// Count 0, address 0, type 1: the sum is 1, so the checksum is FF.
inline std::string EndRecord() { return ":00000001FF\n"; }

inline std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t first, std::uint8_t step = 1) {
    std::vector<std::uint8_t> bytes(count);
    // Values wrap modulo 256, so Bytes(4, 0xFE) gives FE FF 00 01.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i * step);
    return bytes;
}

}  // namespace flash_test
