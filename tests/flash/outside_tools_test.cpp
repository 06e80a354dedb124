// HEX files written by widely used tools end up in the flash byte for byte,
// over a flash that held other data before.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <random>

#include "loader_sim_fixture.h"

// Declared here so that posix_spawnp can hand the test process's own environment, including its
// PATH, to the spawned tool.
extern char** environ;

namespace flash_test {
namespace {

// The image starts inside the first 64 KB sector and ends at 0x0F808 + 0x22A31 = 0x32239
// (exclusive). That is why the test expects the sectors 0x00000, 0x10000, 0x20000 and 0x30000 to
// be erased.
constexpr std::uint32_t kStart = 0x0F808;  // data runs across 0x10000, 0x20000 and 0x30000
constexpr std::uint32_t kLength = 0x22A31;
// This value fills the whole flash before the run, so a byte the loader never rewrote can be told
// apart from an erased 0xFF.
constexpr std::uint8_t kOldData = 0xA7;

// Searches PATH for args[0] and waits for it. The result is true only for a normal exit with
// status 0; a tool that cannot be spawned gives false, and the test then skips.
bool RunTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // posix_spawnp takes non-const char pointers. The strings stay alive for the whole call
    // because args is held by reference.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Random bytes with a uniform block, an all-0xFF block and a short 0xFF run inside.
std::vector<std::uint8_t> Payload() {
    // The fixed seed makes every run produce the same payload, so a failing address can be
    // reproduced.
    std::mt19937 random(7);
    std::vector<std::uint8_t> data(kLength);
    for (std::uint8_t& byte : data) byte = static_cast<std::uint8_t>(random());
    // Offsets into the payload that land the blocks at the absolute addresses 0x14000 and 0x21000.
    // For example, 0x21000 - 0x0F808 = 0x117F8.
    const std::uint32_t uniform = 0x14000 - kStart, erased = 0x21000 - kStart;
    std::fill(data.begin() + uniform, data.begin() + uniform + 0x100, 0x00);
    std::fill(data.begin() + erased, data.begin() + erased + 0x100, 0xFF);
    // Payload offset 0x5000 is absolute 0x14808. It gives 16 bytes of 0xFF in the middle of random
    // data, next to the 0x00 block.
    std::fill(data.begin() + 0x5000, data.begin() + 0x5010, 0xFF);
    return data;
}

// Pairs the name, which also becomes the test-name suffix, with a function that builds the tool's
// command line from the binary input and the HEX output path.
struct Tool {
    const char* name;
    std::vector<std::string> (*command)(const std::string& bin, const std::string& hex);
};

// Both commands shift the raw binary so that its first byte sits at kStart in the Intel HEX
// output.
const Tool kTools[] = {
    {"objcopy",
     [](const std::string& bin, const std::string& hex) {
         return std::vector<std::string>{"objcopy", "-I", "binary", "-O", "ihex", "--change-addresses",
                                         std::to_string(kStart), bin, hex};
     }},
    {"srec_cat",
     [](const std::string& bin, const std::string& hex) {
         return std::vector<std::string>{"srec_cat", bin, "-binary", "-offset", std::to_string(kStart), "-o", hex,
                                         "-intel"};
     }},
};

class OutsideToolsTest : public LoaderSimTest, public ::testing::WithParamInterface<Tool> {};

TEST_P(OutsideToolsTest, FlashEqualsTheImageAfterARun) {
    const std::vector<std::uint8_t> payload = Payload();
    const std::string bin = folder_.File("payload.bin");
    std::ofstream(bin, std::ios::binary).write(reinterpret_cast<const char*>(payload.data()), payload.size());
    const std::string hex = folder_.File("payload.hex");
    // A tool that is missing or fails makes the test skip rather than fail.
    if (!RunTool(GetParam().command(bin, hex))) GTEST_SKIP() << GetParam().name << " is not installed";

    StartSimulator({});
    Target([](sim::CBootLoaderTarget& t) { t.flash.Fill(0, std::vector<std::uint8_t>(t.flash.Size(), kOldData)); });
    const LoaderRun run = RunFile(hex);
    ASSERT_EQ(run.exit, 0) << run.err << run.out;
    EXPECT_EQ(run.err.find("Error"), std::string::npos);

    const std::vector<std::uint8_t> flash = Flash();
    // Expected contents: 0xFF everywhere and the payload at kStart. Erased sectors that the
    // payload does not cover, such as 0x00000..0x0F807, must read 0xFF.
    std::vector<std::uint8_t> expected(flash.size(), 0xFF);
    std::copy(payload.begin(), payload.end(), expected.begin() + kStart);
    // Sectors the image touches hold exactly the image; the others keep what they had.
    const std::vector<std::uint32_t> erased = Target([](sim::CBootLoaderTarget& t) { return t.erasedSectors; });
    EXPECT_EQ(erased, (std::vector<std::uint32_t>{0x00000, 0x10000, 0x20000, 0x30000}));
    // The comparison runs up to 0x40000, the end of the last touched sector. ASSERT stops at the
    // first mismatch and reports its address in hex.
    for (std::uint32_t address = 0; address < 0x40000; ++address) {
        ASSERT_EQ(flash[address], expected[address]) << std::hex << "at 0x" << address;
    }
    // The first byte of the next sector must still hold the old data, because that sector was
    // never erased.
    EXPECT_EQ(flash[0x40000], kOldData);
    Target([](sim::CBootLoaderTarget& t) { EXPECT_GE(t.uniformBlocks, 1); });
}

INSTANTIATE_TEST_SUITE_P(Tools, OutsideToolsTest, ::testing::ValuesIn(kTools),
                         [](const ::testing::TestParamInfo<Tool>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flash_test
