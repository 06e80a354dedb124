#include "pack/hex_image.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>

#include "pack/command_line.h"
#include "pack/pack_error.h"

namespace pack {
namespace {

constexpr std::uint8_t kDataRecord = 0x00;
constexpr std::uint8_t kExtendedLinearAddressRecord = 0x04;

struct HexRecord {
    std::uint8_t length = 0;
    std::uint16_t address = 0;
    std::uint8_t type = 0;
    std::vector<std::uint8_t> data;
    bool all_erased = true;  // every data byte is 0xFF
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads bytes as two hex digits each, from the record text after the colon.
class CRecordCursor {
public:
    explicit CRecordCursor(std::string_view text) : text_(text) {}
    std::optional<std::uint8_t> NextByte() {
        if (pos_ + 2 > text_.size()) return std::nullopt;
        const int high = HexDigit(text_[pos_]);
        const int low = HexDigit(text_[pos_ + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        pos_ += 2;
        return static_cast<std::uint8_t>(high * 16 + low);
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Characters after the checksum (a CR of a CR LF file) are ignored.
HexRecord ParseRecord(std::string_view line, const std::string& path) {
    if (line.empty() || line[0] != ':') throw CPackError(kErrUnexpectedOutputFormat, {path});
    CRecordCursor cursor(line.substr(1));
    std::uint8_t header[4];
    for (std::uint8_t& byte : header) {
        const std::optional<std::uint8_t> value = cursor.NextByte();
        if (!value) throw CPackError(kErrUnexpectedOutputFormat, {path});
        byte = *value;
    }
    HexRecord record;
    record.length = header[0];
    record.address = static_cast<std::uint16_t>(header[1] << 8 | header[2]);
    record.type = header[3];
    unsigned sum = header[0] + header[1] + header[2] + header[3];
    for (int i = 0; i < record.length; ++i) {
        const std::optional<std::uint8_t> value = cursor.NextByte();
        if (!value) throw CPackError(kErrUnexpectedOutputFormat, {path});
        record.data.push_back(*value);
        record.all_erased = record.all_erased && *value == 0xFF;
        sum += *value;
    }
    const std::optional<std::uint8_t> checksum = cursor.NextByte();
    if (!checksum) throw CPackError(kErrUnexpectedOutputFormat, {path});
    if (((sum + *checksum) & 0xFF) != 0) throw CPackError(kErrInvalidOutputChecksum, {path});
    return record;
}

class CImageBuilder {
public:
    CImageBuilder(const std::string& path, std::uint32_t data_address, std::uint32_t end_address)
        : path_(path),
          data_address_(data_address),
          // An end below the data address leaves no room: every record in or above it is out of memory.
          // Nothing lies beyond the flash either, whatever the caller asks, so
          // the image never grows past it.
          area_end_(std::min<std::uint64_t>(end_address >= data_address ? std::uint64_t{end_address} + 1 : data_address,
                                            std::max<std::uint64_t>(kFlashSize, data_address))) {}

    void Add(const HexRecord& record) {
        if (record.type == kExtendedLinearAddressRecord) {
            if (record.length == 2 && record.address == 0)
                current_ = static_cast<std::uint32_t>(record.data[0] << 24 | record.data[1] << 16) | (current_ & 0xFFFF);
            return;
        }
        if (record.type == kDataRecord) AddData(record);
    }

    std::vector<std::uint8_t> Take() { return std::move(image_); }

private:
    void AddData(const HexRecord& record) {
        const std::uint32_t address = (current_ & 0xFFFF0000u) | record.address;
        if (address != current_) contiguous_ = false;
        current_ = address;
        if (address < data_address_) return;  // skipped whole, even if it reaches into the area
        if (!contiguous_ && record.all_erased) return;
        // Nothing may land past the end of the area: a record that starts
        // inside and runs past it is as much out of memory as one that starts beyond.
        if (address >= area_end_ || std::uint64_t{address} + record.length > area_end_) throw CPackError(kErrOutOfDataMemory, {path_});
        const std::size_t offset = address - data_address_;
        const std::size_t end = offset + record.length;
        try {
            if (image_.size() < end) image_.resize(end, kUnwrittenByte);
        } catch (const std::bad_alloc&) {
            throw CPackError(kErrOutOfDataMemory, {path_});
        }
        std::copy(record.data.begin(), record.data.end(), image_.begin() + static_cast<std::ptrdiff_t>(offset));
        current_ = address + record.length;
    }

    const std::string& path_;
    const std::uint32_t data_address_;
    const std::uint64_t area_end_;  // one past the last byte of the area
    std::uint32_t current_ = 0;
    bool contiguous_ = true;
    std::vector<std::uint8_t> image_;  // grows to the used length
};

}  // namespace

std::vector<std::uint8_t> ReadHexImage(std::istream& text, const std::string& path, std::uint32_t data_address,
                                       std::uint32_t end_address) {
    CImageBuilder builder(path, data_address, end_address);
    std::string line;
    while (std::getline(text, line)) builder.Add(ParseRecord(line, path));
    return builder.Take();
}

}  // namespace pack
