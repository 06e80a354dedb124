#include "flash/hex_reader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "flash/loader_messages.h"

namespace flash {

namespace {

constexpr const char* kOrvaniMark = " Orvani FW ";
constexpr const char* kOrvani3Mark = " Orvani3 FW ";

enum RecordType : std::uint8_t {
    kDataRecord = 0,
    kEndOfFileRecord = 1,
    kExtendedSegmentAddress = 2,
    kStartSegmentAddress = 3,
    kExtendedLinearAddress = 4,
    kStartLinearAddress = 5,
};

struct Record {
    std::uint8_t count = 0;
    std::uint16_t address = 0;
    std::uint8_t type = 0;
    std::vector<std::uint8_t> data;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads the two hexadecimal digits at pos; false when they are missing or malformed.
bool ReadHexByte(const std::string& line, std::size_t& pos, std::uint8_t& value) {
    if (pos + 2 > line.size()) return false;
    const int high = HexDigit(line[pos]);
    const int low = HexDigit(line[pos + 1]);
    if (high < 0 || low < 0) return false;
    value = static_cast<std::uint8_t>(high * 16 + low);
    pos += 2;
    return true;
}

// Parses ":" count, address, type, data and checksum. Returns 0, or code 6 or 7.
// Characters after the checksum are not looked at.
int ParseRecord(const std::string& line, Record& record) {
    std::size_t pos = 1;
    std::uint8_t field[4];
    for (std::uint8_t& byte : field) {
        if (!ReadHexByte(line, pos, byte)) return kUnexpectedFormat;
    }
    record.count = field[0];
    record.address = static_cast<std::uint16_t>(field[1] << 8 | field[2]);
    record.type = field[3];
    record.data.resize(record.count);
    unsigned sum = field[0] + field[1] + field[2] + field[3];
    for (std::uint8_t& byte : record.data) {
        if (!ReadHexByte(line, pos, byte)) return kUnexpectedFormat;
        sum += byte;
    }
    std::uint8_t checksum = 0;
    if (!ReadHexByte(line, pos, checksum)) return kUnexpectedFormat;
    sum += checksum;
    return (sum & 0xFF) == 0 ? 0 : kInvalidChecksum;
}

// Where the next data records go. A type 4 record sets the upper 16 bits;
// a type 2 record sets a paragraph base (value x 16), as written by tools
// such as objcopy for data between 64 KB and 1 MB. The later one wins.
struct AddressBase {
    std::uint64_t base = 0;
    int segment = 0;  // the 64 KB segment number "-skiph" compares, signed like the upper 16 bits
};

void ApplyAddressRecord(const Record& record, AddressBase& base) {
    if (record.count != 2 || record.address != 0) return;  // other shapes are ignored
    const std::uint16_t value = static_cast<std::uint16_t>(record.data[0] << 8 | record.data[1]);
    if (record.type == kExtendedLinearAddress) {
        base.base = static_cast<std::uint64_t>(value) << 16;
        base.segment = static_cast<std::int16_t>(value);
    } else if (record.type == kExtendedSegmentAddress) {
        base.base = static_cast<std::uint64_t>(value) << 4;
        base.segment = static_cast<int>(base.base >> 16);
    }
}

int SignatureOfComment(const std::string& line, int current) {
    if (line.find(kOrvaniMark) != std::string::npos) return kOrvaniSignature;
    if (line.find(kOrvani3Mark) != std::string::npos) return kOrvani3Signature;
    return current;
}

}  // namespace

HexReadResult ReadHexImage(const std::string& fileName, const HexReadSettings& settings, FlashImage& image,
                           ILoaderConsole& console) {
    HexReadResult result;
    std::ifstream file(fileName);
    // A folder opens like a file here but reads as nothing; it is no HEX file.
    std::error_code ignored;
    if (!file || std::filesystem::is_directory(fileName, ignored)) {
        result.code = kCannotOpenInputFile;
        return result;
    }
    image.Clear();

    AddressBase base;
    Record record;
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '#') {
            result.signature = SignatureOfComment(line, result.signature);
            continue;
        }
        if (line[0] != ':') continue;

        if (const int code = ParseRecord(line, record); code != 0) {
            result.code = code;
            result.line = lineNumber;
            return result;
        }
        if (record.type == kExtendedLinearAddress || record.type == kExtendedSegmentAddress) {
            ApplyAddressRecord(record, base);
            continue;
        }
        if (record.type != kDataRecord) continue;  // end of file and start addresses
        if (base.segment >= settings.skipSegment) continue;

        const std::uint64_t address = base.base + record.address;
        if (record.address + record.count - 1 > 0xFFFF) {
            ReportWarning(console, kCrossingSegment, {.text = fileName, .line = lineNumber});
        }
        const std::uint64_t limit = std::min<std::uint64_t>(settings.flashLimit, kImageSize);
        if (address >= limit || address + record.count > limit) {
            result.code = kOutOfMemory;
            result.line = lineNumber;
            return result;
        }
        if (record.count == 0) continue;  // no data, so no unit to erase
        std::memcpy(image.bytes.data() + address, record.data.data(), record.count);
        // The bytes run on linearly past a 64 KB boundary, so the last byte's
        // unit is that of its real address.
        image.MarkAddress(static_cast<std::uint32_t>(address));
        image.MarkAddress(static_cast<std::uint32_t>(address + record.count - 1));
    }
    if (settings.expectedSignature != kNoSignature && result.signature != kNoSignature &&
        result.signature != settings.expectedSignature) {
        result.code = kTargetDeviceMismatch;
    }
    return result;
}

}  // namespace flash
