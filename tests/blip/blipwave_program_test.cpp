// Runs the real blipwave program as a child process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "blip/command_line.h"
#include "blip_test_support.h"

namespace blip {
namespace {

using test::BlipwavePath;
using test::ChildResult;
using test::CScratchFolder;
using test::ReadBytes;
using test::ReadLittleEndian;
using test::RunProgram;
using test::WaveSamples;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The arguments with "ROOT" replaced by the root inside the folder.
std::vector<std::string> WithRoot(std::vector<std::string> args, const CScratchFolder& folder) {
  // Each literal "ROOT" becomes the scratch folder joined with "tok", so every output file lands
  // inside the folder where Entries() can see it; args is taken by value and returned rewritten.
  for (std::string& arg : args) {
    if (arg == "ROOT") arg = (folder / "tok").string();
  }
  return args;
}

// Bytes in a file of `samples` 16-bit samples: the 46-byte header plus two bytes each, so 14239
// samples give 46 + 28478 = 28524.
std::size_t FileSize(int samples) { return 46 + 2 * static_cast<std::size_t>(samples); }

// Every rejected line must fail the same way: exit code 1, standard output exactly the usage text,
// and nothing created in the folder. The empty list covers running with no arguments.
TEST(BlipwaveProgramTest, RejectedCommandLinesPrintTheUsageAndExitWithOne) {
  const std::vector<std::vector<std::string>> rejected = {
      {},
      {"4", "0", "1"},                     // fewer than four arguments
      {"6", "0", "1", "ROOT"},             // bits neither 4 nor 8
      {"four", "0", "1", "ROOT"},          // not a number reads as 0
      {"4", "3", "2", "ROOT"},             // first after last
      {"4", "-1", "2", "ROOT"},            // first below 0
      {"4", "0", "16", "ROOT"},            // beyond the largest 4-bit token
      {"8", "0", "256", "ROOT"},           // beyond the largest 8-bit token
      {"8", "0", "0", "ROOT", "-r"},       // dangling option
      {"8", "0", "0", "ROOT", "r", "8000"},  // option without "-"
      {"8", "0", "0", "ROOT", "-x", "1"},  // unknown letter
      {"8", "0", "0", "ROOT", "-R", "8000"},  // letters are lower case
      {"8", "0", "0", "ROOT", "-", "8000"},   // no letter at all
      {"8", "0", "0", "ROOT", "-r", "88201"},
      {"8", "0", "0", "ROOT", "-u", "21"},
      {"8", "0", "0", "ROOT", "-u", "-1"},
      {"8", "0", "0", "ROOT", "-d", "21"},
      {"8", "0", "0", "ROOT", "-d", "-1"},
      {"8", "0", "0", "ROOT", "-r", "0"},  // no rate, no samples
      {"8", "0", "0", "ROOT", "-r", "-8000"},
      {"8", "0", "0", "ROOT", "-r", "99999999999"},  // beyond int
      {"8", "0", "0", "ROOT", "-a", "6", "-u"},
  };
  // A fresh folder for each case, so the empty-folder check covers only that case's run.
  for (const std::vector<std::string>& args : rejected) {
    CScratchFolder folder;
    const std::vector<std::string> full = WithRoot(args, folder);
    const ChildResult result = RunProgram(BlipwavePath(), full);
    // The arguments are printed before ROOT is replaced, so a failure names the case without the
    // temporary path.
    const std::string shown = ::testing::PrintToString(args);
    EXPECT_EQ(result.exitCode, 1) << shown;
    EXPECT_EQ(result.output, kUsageText) << shown;
    EXPECT_THAT(folder.Entries(), IsEmpty()) << shown;
  }
}

// The whole text is compared, leading blank line and the tab in the -a line included, so any
// change in wording or spacing fails.
TEST(BlipwaveProgramTest, UsageTextIsByteForByte) {
  const ChildResult result = RunProgram(BlipwavePath(), {});
  EXPECT_EQ(result.output,
            "\nblipwave <num_bits> <first_token_#> <last_token_#> <wavfile_root_name> [options]\n"
            "\n<num_bits> must be 4 or 8.\n"
            "The token number will be appended to the wave file root name\n"
            "\noptions:\n"
            "-r rate     specify sample rate (default is 22050)\n"
            "-u nnn      specify rampup time in msec (default is 1)\n"
            "-d nnn      specify rampdown time in msec (default is 1)\n"
            "-a nnn\t\tamplitude: attenuation from full scale (default is 0,\n"
            "            -a 6 would mean half scale.\n");
}

// With no options, the range 0 to 15 at 4 bits gives one file per token, each holding 14239
// samples at the default 22050 rate, and nothing on standard output.
TEST(BlipwaveProgramTest, WritesOneFilePerTokenOfTheRange) {
  CScratchFolder folder;
  const ChildResult result = RunProgram(BlipwavePath(), WithRoot({"4", "0", "15", "ROOT"}, folder));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_THAT(result.output, IsEmpty());

  const std::vector<std::string> entries = folder.Entries();
  // Entries() is sorted, and the three-digit zero padding makes text order match token order, so
  // entries[token] names that token's file.
  ASSERT_EQ(entries.size(), 16u);
  for (int token = 0; token <= 15; ++token) {
    char name[32];
    std::snprintf(name, sizeof name, "tok_%03d.wav", token);
    EXPECT_EQ(entries[token], name);
    const std::vector<std::uint8_t> file = ReadBytes(folder / name);
    ASSERT_EQ(file.size(), FileSize(14239)) << name;
    // Offset 4 holds the RIFF length, which is the file size minus 8; offset 24 holds the sample
    // rate; offset 42 holds the data byte count, at two bytes per sample.
    EXPECT_EQ(ReadLittleEndian(file, 4, 4), file.size() - 8) << name;
    EXPECT_EQ(ReadLittleEndian(file, 24, 4), 22050u) << name;
    EXPECT_EQ(ReadLittleEndian(file, 42, 4), 2u * 14239) << name;
  }
}

TEST(BlipwaveProgramTest, OptionsShapeTheFiles) {
  struct Case {
    std::vector<std::string> args;
    const char* file;
    std::uint32_t rate;
    int samples;
    int peakAtLeast;
    int peakAtMost;
    int firstSample;  // of the first tone
  };
  // 8 bits at the default rate give 24231 samples and -r 88200 gives 96899. "-rate 8000" acts as
  // -r and gives 5171. -a 6 caps the peak at 16422. -u 0 makes the first sample 27269 instead of
  // 0. -a -20 with 20 ms ramps drives the peak to 32767 or 32768.
  const Case cases[] = {
      {{"8", "0", "0", "ROOT"}, "tok_000.wav", 22050, 24231, 32600, 32767, 0},
      {{"8", "7", "7", "ROOT", "-r", "88200"}, "tok_007.wav", 88200, 96899, 32600, 32767, 0},
      // Only the letter after "-" counts.
      {{"4", "2", "2", "ROOT", "-rate", "8000"}, "tok_002.wav", 8000, 5171, 30000, 32767, 0},
      {{"4", "6", "6", "ROOT", "-a", "6"}, "tok_006.wav", 22050, 14239, 16300, 16422, 0},
      {{"4", "6", "6", "ROOT", "-u", "0"}, "tok_006.wav", 22050, 14239, 32600, 32767, 27269},
      {{"4", "6", "6", "ROOT", "-a", "-20", "-u", "20", "-d", "20"}, "tok_006.wav", 22050, 14239,
       32767, 32768, 0},
  };
  for (const Case& c : cases) {
    CScratchFolder folder;
    const std::string shown = ::testing::PrintToString(c.args);
    const ChildResult result = RunProgram(BlipwavePath(), WithRoot(c.args, folder));
    ASSERT_EQ(result.exitCode, 0) << shown << result.output;
    // Exactly one file is written, named for the single token of the range.
    ASSERT_THAT(folder.Entries(), ElementsAre(c.file)) << shown;
    const std::vector<std::uint8_t> file = ReadBytes(folder / c.file);
    ASSERT_EQ(file.size(), FileSize(c.samples)) << shown;
    EXPECT_EQ(ReadLittleEndian(file, 24, 4), c.rate) << shown;
    const std::vector<std::int16_t> samples = WaveSamples(file);
    int peak = 0;
    // The magnitude is taken in int, so a clipped -32768 counts as 32768, which the -a -20 case
    // allows.
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GE(peak, c.peakAtLeast) << shown;
    EXPECT_LE(peak, c.peakAtMost) << shown;
    // With the default 1 ms ramp-up, the first sample is 0 because each tone's ramp starts at
    // zero.
    EXPECT_EQ(samples[0], c.firstSample) << shown;
  }
}

// The root's parent "plain" is a regular file, so the first output cannot be opened. The program
// must print the error line with the exact path, exit with 1, and create nothing beside "plain".
TEST(BlipwaveProgramTest, OutputFolderThatIsAFileGivesTheErrorLine) {
  CScratchFolder folder;
  test::WriteBytes(folder / "plain", {'x'});
  const std::string root = (folder / "plain" / "tok").string();
  const ChildResult result = RunProgram(BlipwavePath(), {"4", "0", "3", root});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "\nError: unable to open " + root + "_000.wav for writing.\n");
  EXPECT_THAT(folder.Entries(), ElementsAre("plain"));
}

TEST(BlipwaveProgramTest, FailureMidwayKeepsTheFilesAlreadyWritten) {
  CScratchFolder folder;
  // Earlier runs' files and this run's first files must all survive the
  // failure at token 2, where a folder holds the name.
  const std::string root = (folder / "tok").string();
  // A first run writes tok_005.wav alone; its bytes are kept to show that the failing second run
  // leaves that file untouched.
  ASSERT_EQ(RunProgram(BlipwavePath(), {"4", "5", "5", root}).exitCode, 0);
  const std::vector<std::uint8_t> earlier = ReadBytes(folder / "tok_005.wav");
  // A folder named tok_002.wav makes the third file of the second run impossible to open.
  std::filesystem::create_directory(folder / "tok_002.wav");

  const ChildResult result = RunProgram(BlipwavePath(), {"4", "0", "5", root});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "\nError: unable to open " + root + "_002.wav for writing.\n");
  // tok_000 and tok_001 are complete and the folder tok_002.wav remains. tok_003 and tok_004 never
  // appear, because the program stops at the first file it cannot open.
  EXPECT_THAT(folder.Entries(), ElementsAre("tok_000.wav", "tok_001.wav", "tok_002.wav",
                                            "tok_005.wav"));
  EXPECT_EQ(ReadBytes(folder / "tok_000.wav").size(), FileSize(14239));
  EXPECT_EQ(ReadBytes(folder / "tok_001.wav").size(), FileSize(14239));
  EXPECT_EQ(ReadBytes(folder / "tok_005.wav"), earlier);
}

// soxi prints one property per call and line; the test is skipped where it is absent. The cases
// cover 4 bits at the default rate and 8 bits at 44100, which gives 48453 samples.
TEST(BlipwaveProgramTest, AnOutsideReaderSeesSixteenBitMonoPcm) {
  const char* soxi = "/usr/bin/soxi";
  if (!std::filesystem::exists(soxi)) GTEST_SKIP() << "soxi (Debian sox) is not installed";
  CScratchFolder folder;
  const std::string root = (folder / "tok").string();
  struct Case {
    std::vector<std::string> args;
    std::string file;
    std::string rate;
    std::string samples;
  };
  const Case cases[] = {
      {{"4", "9", "9", root}, root + "_009.wav", "22050", "14239"},
      {{"8", "200", "200", root, "-r", "44100"}, root + "_200.wav", "44100", "48453"},
  };
  // Both cases share one folder; their file names differ, so neither run touches the other's file.
  for (const Case& c : cases) {
    ASSERT_EQ(RunProgram(BlipwavePath(), c.args).exitCode, 0);
    const std::pair<const char*, std::string> expectations[] = {
        {"-t", "wav\n"},  {"-c", "1\n"}, {"-b", "16\n"}, {"-e", "Signed Integer PCM\n"},
        {"-r", c.rate + "\n"}, {"-s", c.samples + "\n"}};
    for (const auto& [option, expected] : expectations) {
      const ChildResult info = RunProgram(soxi, {option, c.file});
      EXPECT_EQ(info.exitCode, 0) << option;
      EXPECT_EQ(info.output, expected) << c.file << " " << option;
    }
  }
}

}  // namespace
}  // namespace blip
