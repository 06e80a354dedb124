/*
 * Tests ReadHexImage, which reads Intel HEX text and returns the bytes that fall inside the
 * inclusive area from the data address to the end address. The image starts at the data address
 * and runs to the last byte kept, with unwritten bytes in between reading as 0xFF. Record builds
 * well-formed records with an optional checksum offset. Upper builds type 4 records that set the
 * upper 16 address bits. Every fault throws a CPackError whose only argument is the file name.
 */
#include "pack/hex_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "pack/pack_error.h"

namespace pack {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One record with a correct checksum (plus `checksum_error` added to it).
std::string Record(std::uint16_t address, std::uint8_t type, const Bytes& data, int checksum_error = 0) {
    // The record header is the data length, the address high byte, the address low byte and the
    // type.
    Bytes bytes = {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                   static_cast<std::uint8_t>(address), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    // The checksum makes all bytes sum to zero mod 256. For example, Upper(3) gives 02 00 00 04 00
    // 03, which sums to 9, so the checksum is F7. The checksum_error value of 1 leaves a sum of 1.
    bytes.push_back(static_cast<std::uint8_t>(0x100 - (sum & 0xFF) + checksum_error));
    std::string line = ":";
    char digits[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        line += digits;
    }
    return line + "\n";
}

std::string Upper(std::uint16_t upper) {
    // With kData at 0x30000, Upper(3) makes offset 0 the first byte of the area.
    return Record(0, 4, {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)});
}

constexpr std::uint32_t kData = 0x30000;
// The end is inclusive, so 0x30000 to 0x300FF is 256 bytes.
constexpr std::uint32_t kEnd = 0x300FF;  // a 256-byte area
const std::string kEof = ":00000001FF\n";

// `gap` unwritten bytes, then `tail`.
Bytes EndingWith(std::size_t gap, const Bytes& tail) {
    // Builds the expected image: gap bytes of 0xFF, then tail.
    Bytes bytes(gap, 0xFF);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

Bytes Read(const std::string& text) {
    std::istringstream stream(text);
    return ReadHexImage(stream, "out.hex", kData, kEnd);
}

TEST(PackHexImageTest, CopiesRecordsIntoTheArea) {
    const Bytes ff4 = {0xFF, 0xFF, 0xFF, 0xFF};
    const struct {
        const char* what;
        std::string hex;
        Bytes image;
    } cases[] = {
        {"plain", Upper(3) + Record(0, 0, {1, 2}) + Record(2, 0, {3}) + kEof, {1, 2, 3}},
        {"lower-case digits", ":020000040003f7\n:02000000abcd86\n:00000001ff\n", {0xAB, 0xCD}},
        {"CR LF lines", ":020000040003F7\r\n:02000000ABCD86\r\n", {0xAB, 0xCD}},
        {"below the area, even reaching into it", Upper(2) + Record(0xFFFE, 0, {9, 9, 9, 9}) + Upper(3) + Record(4, 0, {5}) + kEof,
         {0xFF, 0xFF, 0xFF, 0xFF, 5}},
        {"0xFF records before a gap are kept", Upper(3) + Record(0, 0, {7}) + Record(1, 0, ff4), {7, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"0xFF records after the first gap are skipped",
         Upper(3) + Record(0, 0, {1}) + Record(8, 0, {2}) + Record(9, 0, ff4) + Record(0x10, 0, ff4), {1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2}},
        {"the gap stays even when records join up again",
         Upper(3) + Record(4, 0, {1}) + Record(5, 0, ff4), {0xFF, 0xFF, 0xFF, 0xFF, 1}},
        {"the last byte of the area", Upper(3) + Record(0xFE, 0, {1, 2}), EndingWith(0xFE, {1, 2})},
        {"other records are checked and ignored",
         Upper(3) + Record(0, 0, {1}) + Record(0, 2, {0x10, 0}) + Record(0, 5, {0, 0, 0, 0}) + Record(0, 4, {0, 0, 0}) + Record(1, 0, {2}) + kEof + Record(2, 0, {3}),
         {1, 2, 3}},
        {"nothing in the area", Upper(0) + Record(0, 0, {1}) + kEof, {}},
        {"an empty file", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.hex), c.image) << c.what;
}

TEST(PackHexImageTest, FaultsStopTheReadNamingTheFile) {
    const struct {
        const char* what;
        std::string hex;
        int code;
    } cases[] = {
        {"an empty line", Upper(3) + "\n" + Record(0, 0, {1}), kErrUnexpectedOutputFormat},
        {"no colon", "020000040003F7\n", kErrUnexpectedOutputFormat},
        {"short header", ":020000\n", kErrUnexpectedOutputFormat},
        {"a data byte missing", ":0200000001FD\n", kErrUnexpectedOutputFormat},
        {"checksum missing", ":0100000001\n", kErrUnexpectedOutputFormat},
        {"not a hex digit", ":02000000G1CD86\n", kErrUnexpectedOutputFormat},
        {"sum of 1", Upper(3) + Record(0, 0, {1, 2}, 1), kErrInvalidOutputChecksum},
        {"at the first address past the area", Upper(3) + Record(0x100, 0, {1}), kErrOutOfDataMemory},
        {"empty record right after the area", Upper(3) + Record(0, 0, Bytes(0xFF, 1)) + Record(0xFF, 0, {2}) + Record(0x100, 0, {}), kErrOutOfDataMemory},
        {"starting inside and running past the end", Upper(3) + Record(0xFE, 0, {1, 2, 3}), kErrOutOfDataMemory},
        {"far above", Upper(0x7FFF) + Record(0, 0, {1}), kErrOutOfDataMemory},
    };
    for (const auto& c : cases) {
        try {
            Read(c.hex);
            ADD_FAILURE() << "no error for " << c.what;
        } catch (const CPackError& error) {
            EXPECT_EQ(error.code(), c.code) << c.what;
            EXPECT_EQ(error.arguments(), std::vector<std::string>{"out.hex"}) << c.what;
        }
    }
}

TEST(PackHexImageTest, AnEndBeforeTheDataAddressLeavesNoRoom) {
    // An end of 0x100 lies below the data address, so nothing can fit. Data below is ignored, but
    // data at the data address throws.
    std::istringstream below(Upper(2) + Record(0, 0, {1}));
    EXPECT_TRUE(ReadHexImage(below, "x.hex", kData, 0x100).empty());
    std::istringstream inside(Upper(3) + Record(0, 0, {1}));
    EXPECT_THROW(ReadHexImage(inside, "x.hex", kData, 0x100), CPackError);
}

// Whatever area the caller names, nothing lands beyond the 1 MB flash: data
// high up is out of memory instead of an image of gigabytes.
TEST(PackHexImageTest, DataBeyondTheFlashIsOutOfMemoryWhateverTheArea) {
    // Address 0xFF00FFF0 lies beyond 1 MB, so it throws even though the area ends at 0xFFFFFFFF.
    std::istringstream high(Upper(0xFF00) + Record(0xFFF0, 0, {1, 2, 3}));
    try {
        ReadHexImage(high, "x.hex", 0, 0xFFFFFFFF);
        ADD_FAILURE() << "no error";
    } catch (const CPackError& error) {
        EXPECT_EQ(error.code(), kErrOutOfDataMemory);
    }
    // This covers 0xFFFFE and 0xFFFFF, the last two bytes below 1 MB. Read from 0xF0000, that
    // makes an image 0x10000 long.
    std::istringstream top(Upper(0xF) + Record(0xFFFE, 0, {1, 2}));
    const Bytes image = ReadHexImage(top, "x.hex", 0xF0000, 0xFFFFFFFF);
    ASSERT_EQ(image.size(), 0x10000u);
    EXPECT_EQ(image[0xFFFE], 1);
    EXPECT_EQ(image[0xFFFF], 2);
}

}  // namespace
}  // namespace pack
