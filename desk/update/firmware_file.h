// Firmware update files (*.ORNFW): a signature line "# Orvani... FW @<sum>",
// a description line, then the firmware as Intel HEX records (blank lines
// allowed). Every line from the second on is hashed by itself (CRC-32,
// reflected, polynomial 0xEDB88320, register starting at 0x12345678, no final
// inversion); the hashes are added, and the sum XOR 0x6B2F93C4 must equal the
// number on the signature line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desk/update/update_view.h"

namespace platform {
class CPrivateTempFolder;
}

namespace update {

inline constexpr std::uint32_t kFirmwareLineHashStart = 0x12345678u;
inline constexpr std::uint32_t kFirmwareSumMask = 0x6B2F93C4u;
inline constexpr std::string_view kFirmwareSignaturePrefix = "# Orvani";
inline constexpr std::string_view kFirmwareSumMarker = " FW @";
// The largest firmware file read: a module's flash is 1 MB, which as Intel
// HEX text is about 3 MB; a larger file holds no firmware image.
inline constexpr std::size_t kMaxFirmwareFileBytes = 16u << 20;
// The description is shown from this character of line 2 on.
inline constexpr std::size_t kFirmwareDescriptionStart = 2;

// The hash of one line (without its line end).
std::uint32_t FirmwareLineHash(std::string_view line);

enum class FirmwareFileState {
    kValid,
    kCannotOpen,         // "Could not open firmware file."
    kInvalidSignature,   // "Invalid signature in update file."
    kInvalidFormat,      // "Invalid format in firmware file."
    kChecksumMismatch,   // "Checksum verification failed."
};

struct FirmwareFileCheck {
    FirmwareFileState state = FirmwareFileState::kCannotOpen;
    // The status text for a failure; empty when valid.
    std::string status;
    // The signature was accepted, so the file has a result row (description).
    bool hasRow = false;
    // Line 2 from its third character on.
    std::string description;
    std::uint32_t expectedSum = 0;
    std::uint32_t computedSum = 0;
    // The signature line and the HEX lines as validated, each with "\n":
    // what koltaflash gets (the description line is left out, it is no
    // record and may hold any text).
    std::string hexText;

    bool Valid() const { return state == FirmwareFileState::kValid; }
    // The result row's index column: "OK" or "ERR".
    const char* IndexText() const { return Valid() ? "OK" : "ERR"; }
};

// Reads and checks a firmware file. Anything but a regular file cannot be
// opened; one larger than kMaxFirmwareFileBytes fails as kInvalidFormat once
// its signature is accepted.
FirmwareFileCheck CheckFirmwareFile(const std::string& path);
// The same for a file's content already read.
FirmwareFileCheck CheckFirmwareText(std::string_view text);

// The project row of a firmware file: its name without folder and extension,
// upper case.
std::string FirmwareProjectName(const std::string& path);

// A checked firmware file ready for koltaflash. Load() checks it and writes
// the validated HEX part into a private temporary folder, so what is flashed
// is exactly what was checked even if the file changes meanwhile. The folder
// goes with the object (or the next Load).
class CFirmwareUpdate {
public:
    CFirmwareUpdate();
    ~CFirmwareUpdate();
    CFirmwareUpdate(const CFirmwareUpdate&) = delete;
    CFirmwareUpdate& operator=(const CFirmwareUpdate&) = delete;

    // Checks `path` and shows "Updating firmware" and its status on the view,
    // the failure's text when the check fails. A valid file sets
    // DownloadFile(). When the checked image cannot be written to the
    // temporary folder the load fails as kCannotOpen (last error set).
    const FirmwareFileCheck& Load(const std::string& path, IUpdateView& view);
    const FirmwareFileCheck& Check() const { return check_; }
    // The temporary HEX file for koltaflash; empty when there is none.
    const std::string& DownloadFile() const { return downloadFile_; }
    // Forgets the file and removes the temporary folder.
    void Clear();

private:
    FirmwareFileCheck check_;
    std::unique_ptr<platform::CPrivateTempFolder> folder_;
    std::string downloadFile_;
};

}  // namespace update
