// The firmware update file (*.ORNFW) reader on any file: it answers one of
// its states with the matching status text, hands the loader only what it
// checked, and reads the same from the file as from its text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "desk/update/firmware_file.h"
#include "desk/update/update_texts.h"
#include "fuzz_input_file.h"

namespace {

// The line hash bit by bit, as the format describes it, against the table.
std::uint32_t BitwiseLineHash(std::string_view line) {
    std::uint32_t crc = update::kFirmwareLineHashStart;
    for (char c : line) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

bool StatusMatches(const update::FirmwareFileCheck& check) {
    using update::FirmwareFileState;
    switch (check.state) {
        case FirmwareFileState::kValid: return check.status.empty();
        case FirmwareFileState::kCannotOpen: return check.status == update::kTextCannotOpenFirmware;
        case FirmwareFileState::kInvalidSignature: return check.status == update::kTextInvalidSignature;
        case FirmwareFileState::kInvalidFormat: return check.status == update::kTextInvalidFirmwareFormat;
        case FirmwareFileState::kChecksumMismatch: return check.status == update::kTextChecksumFailed;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (update::FirmwareLineHash(text) != BitwiseLineHash(text)) std::abort();

    const update::FirmwareFileCheck check = update::CheckFirmwareText(text);
    if (!StatusMatches(check)) std::abort();
    if (check.state == update::FirmwareFileState::kCannotOpen) std::abort();  // the text was there
    if (check.hasRow != (check.state != update::FirmwareFileState::kInvalidSignature)) std::abort();
    if (!check.Valid() && !check.hexText.empty()) std::abort();
    if (check.Valid()) {
        if ((check.computedSum ^ update::kFirmwareSumMask) != check.expectedSum) std::abort();
        // The signature line, then records only: each a line of its own that
        // begins with ":".
        if (!text.starts_with(update::kFirmwareSignaturePrefix) || check.hexText.back() != '\n') std::abort();
        std::string_view rest(check.hexText);
        rest.remove_prefix(rest.find('\n') + 1);
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            if (end == 0 || end == std::string_view::npos || rest[0] != ':') std::abort();
            rest.remove_prefix(end + 1);
        }
    }

    CFuzzInputFile file(data, size);
    if (!file.Ok()) return 0;
    const update::FirmwareFileCheck fromFile = update::CheckFirmwareFile(file.Path());
    if (fromFile.state != check.state || fromFile.hexText != check.hexText || fromFile.description != check.description)
        std::abort();
    (void)update::FirmwareProjectName(std::string(text));
    return 0;
}
