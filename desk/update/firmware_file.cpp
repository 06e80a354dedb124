#include "desk/update/firmware_file.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>

#include "common/platform/atomic_file.h"
#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "common/platform/private_temp_folder.h"
#include "desk/update/update_texts.h"

namespace update {
namespace {

constexpr std::uint32_t kCrcPolynomial = 0xEDB88320u;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ kCrcPolynomial : value >> 1;
        table[i] = value;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Lines as a text reader gives them: "\n" ends a line, a "\r" before it is
// part of the line end, and a last line without an end still counts.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The unsigned 32-bit decimal number at the start of `text`; nullopt when
// there is none or it does not fit (no such file is valid).
std::optional<std::uint32_t> ReadSum(std::string_view text) {
    std::uint64_t value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(text[digits] - '0');
        if (value > 0xFFFFFFFFull) return std::nullopt;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

FirmwareFileCheck Failed(FirmwareFileCheck check, FirmwareFileState state, const char* status) {
    check.state = state;
    check.status = status;
    check.hexText.clear();
    return check;
}

}  // namespace

std::uint32_t FirmwareLineHash(std::string_view line) {
    std::uint32_t crc = kFirmwareLineHashStart;
    for (char c : line) crc = (crc >> 8) ^ kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFF];
    return crc;
}

FirmwareFileCheck CheckFirmwareText(std::string_view text) {
    FirmwareFileCheck check;
    const std::vector<std::string_view> lines = SplitLines(text);
    const std::string_view signature = lines.empty() ? std::string_view() : lines[0];
    const std::size_t marker = signature.size() >= kFirmwareSignaturePrefix.size()
                                   ? signature.find(kFirmwareSumMarker, kFirmwareSignaturePrefix.size())
                                   : std::string_view::npos;
    if (signature.substr(0, kFirmwareSignaturePrefix.size()) != kFirmwareSignaturePrefix ||
        marker == std::string_view::npos)
        return Failed(check, FirmwareFileState::kInvalidSignature, kTextInvalidSignature);

    const std::optional<std::uint32_t> expected = ReadSum(signature.substr(marker + kFirmwareSumMarker.size()));
    check.expectedSum = expected.value_or(0);
    check.hasRow = true;
    // A file that ends after its signature has an empty description line.
    const std::string_view description = lines.size() > 1 ? lines[1] : std::string_view();
    if (description.size() > kFirmwareDescriptionStart)
        check.description = std::string(description.substr(kFirmwareDescriptionStart));

    std::uint32_t sum = lines.size() > 1 ? FirmwareLineHash(description) : 0;
    check.hexText.assign(signature).append("\n");
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (!line.empty() && line.front() != ':')
            return Failed(check, FirmwareFileState::kInvalidFormat, kTextInvalidFirmwareFormat);
        sum += FirmwareLineHash(line);
        if (!line.empty()) check.hexText.append(line).append("\n");
    }
    check.computedSum = sum;
    if (!expected || (sum ^ kFirmwareSumMask) != *expected)
        return Failed(check, FirmwareFileState::kChecksumMismatch, kTextChecksumFailed);
    check.state = FirmwareFileState::kValid;
    return check;
}

FirmwareFileCheck CheckFirmwareFile(const std::string& path) {
    // Only a regular file is read: a pipe would block the reader until
    // something writes to it, and a device such as /dev/zero never ends.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(platform::NativePath(path), ec);
    if (ec) {
        platform::SetLastError(platform::ErrorFromErrorCode(ec));
        return Failed({}, FirmwareFileState::kCannotOpen, kTextCannotOpenFirmware);
    }
    if (!std::filesystem::is_regular_file(status)) {
        platform::SetLastError(platform::kErrorAccessDenied);
        return Failed({}, FirmwareFileState::kCannotOpen, kTextCannotOpenFirmware);
    }
    std::ifstream file(platform::NativePath(path), std::ios::binary);
    if (!file) {
        platform::SetLastErrorFromErrno();
        return Failed({}, FirmwareFileState::kCannotOpen, kTextCannotOpenFirmware);
    }
    // One byte more than any firmware file holds tells a file that is too
    // large, however large it is (it may also grow while it is read).
    std::string text;
    std::array<char, 64 * 1024> chunk;
    while (text.size() <= kMaxFirmwareFileBytes && file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        platform::SetLastErrorFromErrno();
        return Failed({}, FirmwareFileState::kCannotOpen, kTextCannotOpenFirmware);
    }
    if (text.size() <= kMaxFirmwareFileBytes) return CheckFirmwareText(text);
    // Its signature and description are still shown, but what follows is
    // more than a module's flash and no firmware image.
    text.resize(kMaxFirmwareFileBytes);
    FirmwareFileCheck check = CheckFirmwareText(text);
    if (check.state == FirmwareFileState::kInvalidSignature || check.state == FirmwareFileState::kInvalidFormat)
        return check;
    return Failed(check, FirmwareFileState::kInvalidFormat, kTextInvalidFirmwareFormat);
}

std::string FirmwareProjectName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

CFirmwareUpdate::CFirmwareUpdate() = default;
CFirmwareUpdate::~CFirmwareUpdate() = default;

void CFirmwareUpdate::Clear() {
    check_ = {};
    downloadFile_.clear();
    folder_.reset();
}

const FirmwareFileCheck& CFirmwareUpdate::Load(const std::string& path, IUpdateView& view) {
    Clear();
    view.SetHeaderText(kTextUpdatingHeader);
    view.SetStatusText(kTextUpdatingStatus);
    check_ = CheckFirmwareFile(path);
    if (!check_.Valid()) {
        view.SetStatusText(check_.status);
        return check_;
    }
    auto folder = std::make_unique<platform::CPrivateTempFolder>("orvani-firmware");
    const std::string hexFile = folder->Valid() ? folder->File(FirmwareProjectName(path) + ".hex") : std::string();
    if (hexFile.empty() || !platform::WriteFileAtomically(hexFile, check_.hexText)) {
        // The file itself is sound, but it cannot be handed to the loader.
        check_ = Failed(check_, FirmwareFileState::kCannotOpen, kTextCannotOpenFirmware);
        view.SetStatusText(check_.status);
        return check_;
    }
    folder_ = std::move(folder);
    downloadFile_ = hexFile;
    return check_;
}

}  // namespace update
