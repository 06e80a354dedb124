/*
 * Checks the in-memory image of a mono 16-bit PCM wave file and writing that image to disk. The
 * test compares the 46-byte header byte for byte, then checks that an existing file is replaced
 * whole. Paths that cannot be opened must give kOpenFailed and leave the folder as it was.
 */
#include "blip/wave_file_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "blip_test_support.h"

namespace blip {
namespace {

using test::CScratchFolder;
using test::ReadBytes;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(WaveFileWriterTest, ImageHasTheFortySixByteHeaderThenTheSamples) {
  // The samples show little-endian two's complement storage: -2 becomes FE FF and 0x1234 becomes
  // 34 12.
  const std::int16_t samples[] = {1, -2, 0x1234};
  const std::vector<std::uint8_t> expected = {
      'R', 'I', 'F', 'F', 0x2C, 0x00, 0x00, 0x00,  // file length - 8 = 46 + 6 - 8
      'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
      0x12, 0x00, 0x00, 0x00,  // format chunk of 18 bytes
      0x01, 0x00,              // PCM
      0x01, 0x00,              // mono
      0x22, 0x56, 0x00, 0x00,  // 22050 samples per second
      0x44, 0xAC, 0x00, 0x00,  // 44100 bytes per second
      0x02, 0x00,              // block alignment
      0x10, 0x00,              // 16 bits per sample
      0x00, 0x00,              // no extra format bytes
      'd', 'a', 't', 'a', 0x06, 0x00, 0x00, 0x00,
      0x01, 0x00, 0xFE, 0xFF, 0x34, 0x12};
  EXPECT_THAT(WaveFileImage(22050, samples), ElementsAreArray(expected));
  // The image has 52 bytes; without the 6 sample bytes that leaves the 46-byte header.
  EXPECT_EQ(kWaveHeaderSize, expected.size() - 6);
}

TEST(WaveFileWriterTest, WritesTheImageAndReplacesAnOlderFile) {
  CScratchFolder folder;
  const std::string path = (folder / "tok_001.wav").string();
  test::WriteBytes(path, {'o', 'l', 'd'});
  const std::int16_t samples[] = {100, -100};

  // The three-byte "old" file must be replaced by the full image, not appended to.
  ASSERT_EQ(WriteWaveFile(path, 8000, samples), WaveWriteResult::kWritten);
  EXPECT_EQ(ReadBytes(path), WaveFileImage(8000, samples));
  EXPECT_THAT(folder.Entries(), ElementsAre("tok_001.wav"));  // no temporary left over
}

TEST(WaveFileWriterTest, UnwritablePlacesFailToOpenAndLeaveNothingBehind) {
  CScratchFolder folder;
  test::WriteBytes(folder / "plain", {'x'});
  std::filesystem::create_directory(folder / "taken.wav");
  const std::int16_t samples[] = {1};
  const std::string places[] = {
      (folder / "missing" / "tok_000.wav").string(),  // no such folder
      (folder / "plain" / "tok_000.wav").string(),    // "folder" is a file
      (folder / "taken.wav").string(),                // a folder has the name
  };
  // A missing parent folder, a parent that is a file, and a name taken by a folder all report
  // kOpenFailed.
  for (const std::string& path : places) {
    EXPECT_EQ(WriteWaveFile(path, 22050, samples), WaveWriteResult::kOpenFailed) << path;
  }
  // No file is created anywhere, and "plain" still holds its single byte.
  EXPECT_THAT(folder.Entries(), ElementsAre("plain", "taken.wav"));
  EXPECT_THAT(ReadBytes(folder / "plain"), ElementsAre('x'));
}

}  // namespace
}  // namespace blip
