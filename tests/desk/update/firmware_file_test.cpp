// Firmware update files: signature, description, records and checksum.
#include "desk/update/firmware_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/platform/atomic_file.h"
#include "desk/update/update_texts.h"
#include "firmware_file_writer.h"
#include "recording_update_view.h"
#include "tests/support/temp_folder.h"

namespace update {
namespace {

using update_test::FirmwareFileText;

// An address record for upper half 0, one 4-byte data record at 0x0010, and the end-of-file
// record.
const std::vector<std::string> kRecords = {":020000040000FA", ":0400100001020304E2", ":00000001FF"};

TEST(FirmwareFileTest, LineHashMatchesTheFormat) {
    // The empty line hashes to the start value 0x12345678 because no byte is processed.
    EXPECT_EQ(FirmwareLineHash(""), 0x12345678u);
    EXPECT_EQ(FirmwareLineHash("abc"), 0x5DD2AF4Du);
    // The table-based hash must match the bit-by-bit one, including bytes 0x80 and 0xFF, which
    // would differ if a char were sign-extended.
    for (const char* line : {"# Version 2.1", ":0400100001020304E2", "\xFF\x80 high bytes"})
        EXPECT_EQ(FirmwareLineHash(line), update_test::BitwiseLineHash(line)) << line;
}

TEST(FirmwareFileTest, ChecksTheFile) {
    const std::string valid = FirmwareFileText("Orvani3", "# Version 2.1 (test)", kRecords);
    std::vector<std::string> withBlank = kRecords;
    // A blank line is inserted after the first record. The cases expect it to be accepted.
    withBlank.insert(withBlank.begin() + 1, "");
    std::vector<std::string> lostColon = kRecords;
    // The data record loses its leading ':'.
    lostColon[1] = lostColon[1].substr(1);
    std::string wrongSum = valid;
    // The first digit after '@' is swapped between '1' and '2', so the stored sum no longer
    // matches.
    wrongSum.replace(wrongSum.find('@') + 1, 1, wrongSum[wrongSum.find('@') + 1] == '1' ? "2" : "1");

    const struct {
        const char* what;
        std::string text;
        FirmwareFileState state;
        bool hasRow;
    } cases[] = {
        {"valid", valid, FirmwareFileState::kValid, true},
        {"CR LF line ends", FirmwareFileText("Orvani3", "# Version 2.1 (test)", kRecords, "\r\n"),
         FirmwareFileState::kValid, true},
        {"blank line among the records", FirmwareFileText("Orvani", "# x", withBlank), FirmwareFileState::kValid,
         true},
        {"record without its colon", FirmwareFileText("Orvani", "# x", lostColon), FirmwareFileState::kInvalidFormat,
         true},
        {"wrong checksum", wrongSum, FirmwareFileState::kChecksumMismatch, true},
        {"checksum that is no number", "# Orvani FW @abc\n# x\n", FirmwareFileState::kChecksumMismatch, true},
        {"checksum beyond 32 bits", "# Orvani FW @99999999999\n# x\n", FirmwareFileState::kChecksumMismatch, true},
        {"signature without the marker", "# OrvaniFW @123\n# x\n", FirmwareFileState::kInvalidSignature, false},
        {"marker before the signature ends", " FW @1 # Orvani\n# x\n", FirmwareFileState::kInvalidSignature, false},
        {"wrong signature case", "# ORVANI FW @1\n# x\n", FirmwareFileState::kInvalidSignature, false},
        {"empty file", "", FirmwareFileState::kInvalidSignature, false},
    };
    // hasRow is true whenever the signature line is accepted, even when the checksum or records
    // are bad. IndexText is "OK" only for a valid file.
    for (const auto& c : cases) {
        const FirmwareFileCheck check = CheckFirmwareText(c.text);
        EXPECT_EQ(check.state, c.state) << c.what;
        EXPECT_EQ(check.hasRow, c.hasRow) << c.what;
        EXPECT_STREQ(check.IndexText(), c.state == FirmwareFileState::kValid ? "OK" : "ERR") << c.what;
    }
    EXPECT_EQ(CheckFirmwareText(valid).description, "Version 2.1 (test)");
    EXPECT_EQ(CheckFirmwareText(FirmwareFileText("Orvani", "# x", lostColon)).status, kTextInvalidFirmwareFormat);
    EXPECT_EQ(CheckFirmwareText(wrongSum).status, kTextChecksumFailed);
    // Without a space after '#' the signature is refused.
    EXPECT_EQ(CheckFirmwareText("#Orvani FW @1").status, kTextInvalidSignature);
}

// Only a regular file of firmware size is read: a pipe with no writer would
// block the program, /dev/zero would fill its memory.
TEST(FirmwareFileTest, RefusesWhatIsNoFirmwareFile) {
    CTempFolder folder;
    const std::string pipe = folder.File("pipe.ORNFW");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A FIFO with no writer, /dev/zero and a directory each give kCannotOpen with the same status
    // text.
    for (const std::string& path : {pipe, std::string("/dev/zero"), folder.Path()}) {
        const FirmwareFileCheck check = CheckFirmwareFile(path);
        EXPECT_EQ(check.state, FirmwareFileState::kCannotOpen) << path;
        EXPECT_EQ(check.status, kTextCannotOpenFirmware) << path;
    }

    // Sound records, but more of them than any module holds: the row is
    // shown, the file refused.
    std::string huge = FirmwareFileText("Orvani", "# big", kRecords);
    const std::string record = ":0400100001020304E2\n";
    huge.reserve(kMaxFirmwareFileBytes + record.size());
    while (huge.size() <= kMaxFirmwareFileBytes) huge += record;
    const std::string path = folder.File("huge.ORNFW");
    ASSERT_TRUE(platform::WriteFileAtomically(path, huge));
    const FirmwareFileCheck check = CheckFirmwareFile(path);
    EXPECT_EQ(check.state, FirmwareFileState::kInvalidFormat);
    EXPECT_TRUE(check.hasRow);
    EXPECT_EQ(check.description, "big");
    // The row and description are still filled in, but no HEX text is kept for a file over the
    // size limit.
    EXPECT_TRUE(check.hexText.empty());
    ASSERT_TRUE(platform::WriteFileAtomically(path, "# OrvaniFW @1\n" + huge));
    // With a bad signature line in front, the state is kInvalidSignature instead of
    // kInvalidFormat.
    EXPECT_EQ(CheckFirmwareFile(path).state, FirmwareFileState::kInvalidSignature);
}

// What the loader gets is the signature line and the records that were
// checked, without the description (no record) and blank lines; it lives in
// a private folder as long as the update object holds it.
TEST(FirmwareFileTest, LoadWritesTheCheckedImageForTheLoader) {
    CTempFolder folder;
    std::vector<std::string> withBlank = kRecords;
    withBlank.insert(withBlank.begin() + 1, "");
    // The description starts with ':' like a record, yet it must still be left out of the loader's
    // file.
    const std::string text = FirmwareFileText("Orvani3", ":not a record, a description", withBlank);
    const std::string path = folder.File("main_v21.ORNFW");
    ASSERT_TRUE(platform::WriteFileAtomically(path, text));

    update_test::CRecordingUpdateView view;
    CFirmwareUpdate update;
    const FirmwareFileCheck& check = update.Load(path, view);
    ASSERT_TRUE(check.Valid()) << check.status;
    EXPECT_EQ(view.headers, std::vector<std::string>{kTextUpdatingHeader});
    EXPECT_EQ(FirmwareProjectName(path), "MAIN_V21");
    std::string loaderText;
    ASSERT_TRUE(platform::ReadWholeFile(update.DownloadFile(), loaderText));
    // The loader's file holds the signature line and then the three records, each ended by "\n".
    // The description and the blank line are dropped.
    EXPECT_EQ(loaderText, text.substr(0, text.find('\n') + 1) + kRecords[0] + "\n" + kRecords[1] + "\n" + kRecords[2] +
                              "\n");
    const std::string downloadFile = update.DownloadFile();
    // Clear deletes the file that DownloadFile named.
    update.Clear();
    EXPECT_FALSE(std::filesystem::exists(downloadFile));

    // A failed check leaves nothing to download and says why.
    const FirmwareFileCheck& missing = update.Load(folder.File("missing.ORNFW"), view);
    EXPECT_EQ(missing.state, FirmwareFileState::kCannotOpen);
    EXPECT_EQ(view.LastStatus(), kTextCannotOpenFirmware);
    // After a failed Load the download path is empty, so nothing can be downloaded.
    EXPECT_TRUE(update.DownloadFile().empty());
}

}  // namespace
}  // namespace update
