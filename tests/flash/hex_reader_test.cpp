/*
 * Feeds Intel HEX text through ReadHexImage and inspects the image bytes, the used units, the
 * result code with its failing line, and the console's warnings. Each Read writes its text to the
 * same temporary file and reads it into the fixture's single image_ and console_. The cases cover
 * malformed lines, the flash limit, records crossing a 64K boundary, signatures in comment lines,
 * skipped segments, and segment versus linear addressing.
 */
#include "flash/hex_reader.h"

#include <gtest/gtest.h>

#include "flash/loader_messages.h"
#include "hex_records.h"
#include "temp_folder.h"

namespace flash {
namespace {

using namespace flash_test;

class HexReaderTest : public ::testing::Test {
protected:
    HexReadResult Read(const std::string& content, HexReadSettings settings = {}) {
        const std::string file = folder_.Write("image.hex", content);
        return ReadHexImage(file, settings, image_, console_);
    }
    std::vector<std::uint8_t> ImageBytes(std::uint32_t address, std::size_t count) const {
        return {image_.bytes.begin() + address, image_.bytes.begin() + address + count};
    }
    std::vector<std::uint32_t> UsedUnits() const {
        std::vector<std::uint32_t> units;
        for (std::uint32_t unit = 0; unit < kUnitCount; ++unit) {
            if (image_.UnitUsed(unit)) units.push_back(unit);
        }
        return units;
    }

    TempFolder folder_;
    FlashImage image_;
    CapturingConsole console_;
};

TEST_F(HexReaderTest, MalformedLinesStopWithTheirCodeAndLineNumber) {
    const std::string good = DataRecord(0, Bytes(4, 1));
    std::string badSum = DataRecord(0x10, Bytes(4, 1));
    // badSum ends in a newline, so this flips the low bit of the checksum's last digit: four bytes
    // at 0x10 sum to 0x1E, so checksum E2 becomes E3, and the line still parses but fails its
    // checksum.
    badSum[badSum.size() - 2] ^= 1;
    struct Case {
        std::string line;
        int code;
    };
    const Case cases[] = {
        {":1000", 6},                       // fields missing
        {":04000000010203", 6},             // data and checksum missing
        {":0400000001020304", 6},           // checksum missing
        {":04000000010G0304F2", 6},         // not hexadecimal
        {badSum.substr(0, badSum.size() - 1), 7},
    };
    for (const Case& c : cases) {
        const HexReadResult result = Read("# comment\n\n" + good + "junk line\n" + c.line + "\n" + good);
        EXPECT_EQ(result.code, c.code) << c.line;
        EXPECT_EQ(result.line, 5) << c.line;
        EXPECT_EQ(ImageBytes(0, 4), Bytes(4, 1)) << "what was read before stays";
    }
    HexReadSettings settings;
    EXPECT_EQ(ReadHexImage(folder_.File("missing.hex"), settings, image_, console_).code, kCannotOpenInputFile);
    // An empty name gives the folder's own path, which cannot be opened as a file.
    EXPECT_EQ(ReadHexImage(folder_.File(""), settings, image_, console_).code, kCannotOpenInputFile) << "a folder";
}

TEST_F(HexReaderTest, FlashLimitIsTheLastAddressThatFits) {
    const std::string seven = LinearRecord(7);
    // Linear base 0x70000 plus 0xFFF0 and 16 bytes ends at 0x7FFFF, the last address under the
    // default limit; starting one byte later puts the last byte at 0x80000 and stops the read.
    EXPECT_EQ(Read(seven + DataRecord(0xFFF0, Bytes(16, 0))).code, 0);
    EXPECT_EQ(ImageBytes(0x7FFF0, 16), Bytes(16, 0));

    const HexReadResult over = Read(seven + DataRecord(0xFFF1, Bytes(16, 0)));
    EXPECT_EQ(over.code, kOutOfMemory);
    EXPECT_EQ(over.line, 2);
    EXPECT_EQ(Read(LinearRecord(8) + DataRecord(0, Bytes(1, 0))).code, kOutOfMemory);

    HexReadSettings big;
    big.flashLimit = 0x100000;
    EXPECT_EQ(Read(LinearRecord(8) + DataRecord(0, Bytes(1, 0)), big).code, 0);
    EXPECT_EQ(Read(LinearRecord(0x10) + DataRecord(0, Bytes(1, 0)), big).code, kOutOfMemory);
}

TEST_F(HexReaderTest, RecordAcrossA64KBoundaryWarnsAndRunsOnLinearly) {
    const HexReadResult result = Read(LinearRecord(0) + DataRecord(0xFFF8, Bytes(16, 0x40)) + EndRecord());
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(console_.err, "Warning: crossing segment boundary at line 2 in file (" + folder_.File("image.hex") + ")\n");
    EXPECT_EQ(ImageBytes(0xFFF8, 16), Bytes(16, 0x40));
    // The record runs from 0xFFF8 to 0x10007 straight on in the image instead of wrapping to the
    // start of segment 0, so byte 0 keeps its 0xFF.
    EXPECT_EQ(image_.bytes[0], 0xFF) << "nothing wraps to the segment's start";
    // The last byte lies in unit 0x10, which must be erased and verified too.
    EXPECT_EQ(UsedUnits(), (std::vector<std::uint32_t>{0xF, 0x10}));
}

TEST_F(HexReaderTest, SignatureIsCheckedAfterTheWholeFile) {
    const std::string body = DataRecord(0, Bytes(8, 1)) + LinearRecord(1) + DataRecord(0x20, Bytes(8, 9));
    HexReadSettings orvani;
    orvani.expectedSignature = kOrvaniSignature;

    // The signature is taken from comment lines, and the mismatch is reported only after the last
    // record, at 0x10020 under LinearRecord(1), is in the image.
    const HexReadResult mismatch = Read("# built for Orvani3 FW 1.2\n" + body, orvani);
    EXPECT_EQ(mismatch.code, kTargetDeviceMismatch);
    EXPECT_EQ(ImageBytes(0x10020, 8), Bytes(8, 9)) << "read to the end before refusing";

    EXPECT_EQ(Read(body, orvani).code, 0) << "no signature: any module";
    EXPECT_EQ(Read("# for Orvani FW 3\n" + body, orvani).code, 0);
    EXPECT_EQ(Read("# Orvani FW \n" + body + "# Orvani3 FW \n", orvani).code, kTargetDeviceMismatch)
        << "the last signature line wins";
    EXPECT_EQ(Read("# Orvani3 FW \n" + body).code, 0) << "Nimbrel/Sonwick checks nothing";
}

TEST_F(HexReaderTest, SkipHighIgnoresSegmentsFromTheLimit) {
    HexReadSettings settings;
    settings.skipSegment = 2;
    const std::string file = DataRecord(0, {1}) + LinearRecord(1) + DataRecord(0, {2}) + LinearRecord(2) +
                             DataRecord(0, {3}) + LinearRecord(3) + DataRecord(0, {4}) + LinearRecord(0) +
                             DataRecord(1, {5});
    // With skipSegment 2, data under linear bases 2 and 3 is dropped but reading goes on, so the
    // return to base 0 still stores 5 at address 1.
    EXPECT_EQ(Read(file, settings).code, 0);
    EXPECT_EQ(image_.bytes[0], 1);
    EXPECT_EQ(image_.bytes[1], 5);
    EXPECT_EQ(image_.bytes[0x10000], 2);
    EXPECT_EQ(image_.bytes[0x20000], 0xFF);
    EXPECT_EQ(image_.bytes[0x30000], 0xFF);
    EXPECT_EQ(UsedUnits(), (std::vector<std::uint32_t>{0, 0x10}));
}

TEST_F(HexReaderTest, SegmentAddressRecordsPlaceDataAboveTheFirst64K) {
    HexReadSettings settings;
    settings.flashLimit = 0x100000;
    const std::string file = SegmentRecord(0x1000) + DataRecord(0x0010, {0xA1}) + SegmentRecord(0x2345) +
                             DataRecord(0x0001, {0xA2}) + LinearRecord(5) + DataRecord(0x0002, {0xA3}) +
                             HexRecord(3, 0, {0, 0, 0, 0}) + HexRecord(5, 0, {0, 0, 1, 0}) + EndRecord() +
                             "\r\n:01000300a25a\r\n";
    // Segment records shift their value by four bits, so 0x1000 gives 0x10000 and 0x2345 gives
    // 0x23450. Type 3 and 5 records leave the image alone. The last line's checksum 5A balances
    // 01+00+03+00+A2, and its byte lands at 0x50003 under the linear base that is still in effect.
    EXPECT_EQ(Read(file, settings).code, 0);
    EXPECT_EQ(image_.bytes[0x10010], 0xA1);
    EXPECT_EQ(image_.bytes[0x23451], 0xA2);
    EXPECT_EQ(image_.bytes[0x50002], 0xA3);
    EXPECT_EQ(image_.bytes[0x50003], 0xA2) << "lower-case digits, CRLF, data after the end record";
    EXPECT_EQ(UsedUnits(), (std::vector<std::uint32_t>{0x10, 0x23, 0x50}));
}

}  // namespace
}  // namespace flash
