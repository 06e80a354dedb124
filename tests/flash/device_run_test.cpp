// The device run against the simulated boot loader.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <fstream>

#include "hex_records.h"
#include "loader_sim_fixture.h"

namespace flash_test {
namespace {

// Builds the progress text of a verify over `blocks` 256-byte blocks from firstBlock. Each block
// gets \rVerify block, a five-digit hex address and 100*(i+1)/blocks percent, so 16 blocks give
// 6%, 12%, 18% and on to 100%. `before` goes ahead of each \r, as -debug needs, and one newline
// ends the text.
std::string VerifyLines(std::uint32_t firstBlock, int blocks, const char* before = "") {
    std::string text;
    for (int i = 0; i < blocks; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%s\rVerify block %05X : %d%%", before,
                      static_cast<unsigned>(firstBlock + i * 0x100), 100 * (i + 1) / blocks);
        text += line;
    }
    return text + "\n";
}

// Unit 0 with a uniform block (F = 1), a full block, and an all-0xFF block between.
std::string SmallImage() {
    // Block 0x000 is sixteen lines of 0x5A, block 0x200 takes each line's byte from its address
    // (the line at 0x210 gives 0x10), and block 0x100 gets one line of 0xFF, written after them.
    std::string hex;
    for (std::uint16_t a = 0; a < 0x100; a += 0x10) hex += DataRecord(a, std::vector<std::uint8_t>(16, 0x5A));
    for (std::uint16_t a = 0x200; a < 0x300; a += 0x10) hex += DataRecord(a, Bytes(16, static_cast<std::uint8_t>(a)));
    hex += DataRecord(0x100, std::vector<std::uint8_t>(16, 0xFF));
    return hex + EndRecord();
}

class DeviceRunTest : public LoaderSimTest {};

TEST_F(DeviceRunTest, NormalRunPrintsExactlyThisAndWritesTheImage) {
    StartSimulator({});
    // The leading line is the file's signature, which the run checks against the module family it
    // finds.
    const std::string hex = folder_.Write("small.hex", "# Orvani3 FW build\n" + SmallImage());
    const LoaderRun run = RunFile(hex);
    ASSERT_EQ(run.exit, 0) << run.err << run.out << TranscriptDump();
    EXPECT_EQ(run.err, "");
    // One sector, 00000, holds all three blocks. Only two are programmed, so progress goes 50%
    // then 100%, and the verify pass walks sixteen blocks from 0.
    EXPECT_EQ(run.out, "Open port '" + simulator_->PortPath() +
                           "'...\n"
                           "Enter bootloader...\n"
                           "Identification...\n"
                           "Found Kolta bootloader...\n"
                           "Found Orvani3 module...\n"
                           "Found code flash 01DA...\n"
                           "Switch to high speed...\n"
                           "Found 1 sectors to be erased...\n"
                           "\rErase sector 00000 : 100%\n"
                           "Found 2 blocks to be programmed...\n"
                           "\rProgram block 00000 : 50%\rProgram block 00200 : 100%\n" +
                           VerifyLines(0, 16));
    const std::vector<std::uint8_t> flash = Flash();
    EXPECT_EQ(flash[0x00], 0x5A);
    EXPECT_EQ(flash[0xFF], 0x5A);
    EXPECT_EQ(flash[0x100], 0xFF);
    EXPECT_EQ(flash[0x210], 0x10);
    // The uniform block: command, F = 1, address 0, checksum, one data byte, its xor.
    EXPECT_NE(simulator_->BytesToModule().find(std::string("\x05\x01\x00\x00\x00\x01\x5A\x5A", 8)), std::string::npos);
    Target([](sim::CBootLoaderTarget& t) {
        EXPECT_EQ(t.uniformBlocks, 1) << "the 0x5A block travels as one byte";
        EXPECT_EQ(t.fullBlocks, 1) << "the 0xFF block is not programmed";
        EXPECT_EQ(t.erasedSectors, std::vector<std::uint32_t>{0});
        EXPECT_EQ(t.speedSwitches, 1);
    });
}

// One data byte in each of the given addresses' 16-byte lines.
std::string Touching(std::initializer_list<std::uint32_t> addresses) {
    // Each address gets a LinearRecord of its upper 16 bits, then a one-byte data record at its
    // lower 16 bits, so 0x1F000 becomes LinearRecord(1) followed by data at 0xF000.
    std::string hex;
    for (std::uint32_t address : addresses) {
        hex += LinearRecord(static_cast<std::uint16_t>(address >> 16));
        hex += DataRecord(static_cast<std::uint16_t>(address), {0x12});
    }
    return hex;
}

TEST_F(DeviceRunTest, ErasePlansFollowEachChipsSectors) {
    struct Case {
        std::uint16_t chip;
        const char* flashLine;
        std::vector<std::uint32_t> erased;
    };
    // The same two bytes, at 0x5000 and 0x1F000, fall in different sectors by chip. The top-boot
    // chip erases from 0x00000 and 0x10000, the bottom-boot chip from 0x04000 and 0x10000, and the
    // unknown chip from the two addresses themselves.
    const Case cases[] = {
        {sim::kChipTopBoot, "Found code flash 01DA...\n", {0x00000, 0x10000}},
        {sim::kChipBottomBoot, "Found code flash 015B...\n", {0x04000, 0x10000}},
        {sim::kChipUnknown, "Found code flash 1F25...\n", {0x05000, 0x1F000}},
    };
    for (const Case& c : cases) {
        sim::BootLoaderConfig config;
        config.chip = c.chip;
        StartSimulator(config);
        const LoaderRun run = RunFile(folder_.Write("two.hex", Touching({0x5000, 0x1F000})));
        ASSERT_EQ(run.exit, 0) << run.err << TranscriptDump();
        EXPECT_NE(run.out.find(c.flashLine), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Found 2 sectors to be erased...\n"), std::string::npos) << run.out;
        Target([&](sim::CBootLoaderTarget& t) { EXPECT_EQ(t.erasedSectors, c.erased) << std::hex << c.chip; });
    }

    // The unknown chip holds 512 KB: data above it does not fit.
    sim::BootLoaderConfig small;
    small.chip = sim::kChipUnknown;
    StartSimulator(small);
    const LoaderRun run = RunFile(folder_.Write("high.hex", Touching({0x80000})));
    EXPECT_EQ(run.exit, 8);
    EXPECT_EQ(run.err, "Error: out of available memory at line 2 in file (" + folder_.File("high.hex") + ")\n");
    Target([](sim::CBootLoaderTarget& t) { EXPECT_TRUE(t.erasedSectors.empty()); });
}

TEST_F(DeviceRunTest, HandshakeAnsweredOnTheThirdAttemptGivesTwoRetryLines) {
    sim::BootLoaderConfig config;
    config.handshakeAnswerAttempt = 3;
    // The target answers only its third handshake, so two retry lines share one line through their
    // \r before Identification starts.
    StartSimulator(config);
    const LoaderRun run = RunFile(folder_.Write("small.hex", SmallImage()));
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("Enter bootloader...\n\rRetry attempt 1\rRetry attempt 2\nIdentification...\n"),
              std::string::npos)
        << run.out;
}

TEST_F(DeviceRunTest, ModuleThatNeverAnswersEndsWithCode11AfterTenRetries) {
    sim::BootLoaderConfig config;
    // 1000 is never reached: the loader gives up after the first attempt and ten retries, eleven
    // handshakes in all.
    config.handshakeAnswerAttempt = 1000;
    StartSimulator(config);
    const LoaderRun run = RunFile(folder_.Write("small.hex", SmallImage()));
    EXPECT_EQ(run.exit, 11);
    EXPECT_EQ(run.err, "Error: cannot enter bootloader\n");
    EXPECT_NE(run.out.find("\rRetry attempt 10\n"), std::string::npos);
    EXPECT_EQ(run.out.find("Retry attempt 11"), std::string::npos);
    Target([](sim::CBootLoaderTarget& t) { EXPECT_EQ(t.handshakeAttempts, 11); });
}

TEST_F(DeviceRunTest, VerifyOnlyComparesWithoutErasingOrProgramming) {
    StartSimulator({});
    const std::string hex = folder_.Write("small.hex", SmallImage());
    ASSERT_EQ(RunFile(hex).exit, 0);
    // Clearing the record of erases lets the checks below show that the verify runs add none.
    Target([](sim::CBootLoaderTarget& t) { t.erasedSectors.clear(); });

    const LoaderRun same = RunFile(hex, {"-verify"});
    EXPECT_EQ(same.exit, 0) << same.err;
    EXPECT_EQ(same.out.find("Erase"), std::string::npos);
    EXPECT_EQ(same.out.find("Program"), std::string::npos);
    EXPECT_EQ(same.out.find("sectors to be erased"), std::string::npos);
    EXPECT_NE(same.out.find("Switch to high speed...\n" + VerifyLines(0, 16)), std::string::npos) << same.out;

    // One byte in block 0x200 is changed. That block is the third of sixteen, so verify stops at
    // 100*3/16 = 18%.
    Target([](sim::CBootLoaderTarget& t) { t.flash.Fill(0x210, {0x00}); });
    const LoaderRun differs = RunFile(hex, {"-verify"});
    EXPECT_EQ(differs.exit, 17);
    EXPECT_EQ(differs.err, "Error: failed verifying block\n");
    EXPECT_NE(differs.out.find("\rVerify block 00200 : 18%\n"), std::string::npos) << differs.out;
    Target([](sim::CBootLoaderTarget& t) {
        EXPECT_TRUE(t.erasedSectors.empty());
        // Verify leaves the changed byte as it found it.
        EXPECT_EQ(t.flash.Read(0x210), 0x00);
    });
}

TEST_F(DeviceRunTest, NoFastKeepsTheOpeningRateAndDebugPutsEachLineOnItsOwn) {
    StartSimulator({});
    // -nofast keeps the line at its opening rate, and -debug puts a newline before each \r so
    // every progress step gets its own line.
    const LoaderRun run = RunFile(folder_.Write("small.hex", SmallImage()), {"-nofast", "-debug"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out.find("Switch to high speed"), std::string::npos);
    Target([](sim::CBootLoaderTarget& t) { EXPECT_EQ(t.speedSwitches, 0); });
    EXPECT_NE(run.out.find("Found 1 sectors to be erased...\n\n\rErase sector 00000 : 100%\n"
                           "Found 2 blocks to be programmed...\n"
                           "\n\rProgram block 00000 : 50%\n\rProgram block 00200 : 100%\n" +
                           VerifyLines(0, 16, "\n")),
              std::string::npos)
        << run.out;
}

TEST_F(DeviceRunTest, DumpWritesTheWholeImageWhateverTheOutcome) {
    StartSimulator({});
    const std::string dump = folder_.File("image.bin");
    ASSERT_EQ(RunFile(folder_.Write("small.hex", SmallImage()), {"-dump", dump}).exit, 0);
    // The dump is 0x100000 bytes however small the image, and bytes the image does not touch read
    // 0xFF.
    ASSERT_EQ(std::filesystem::file_size(dump), 0x100000u);
    std::ifstream in(dump, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 0x5A);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0x210]), 0x10);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0xFFFFF]), 0xFF);

    // A HEX error still dumps what was read up to the bad line.
    const std::string bad = folder_.Write("bad.hex", DataRecord(0x40, {0x77}) + ":0400\n");
    // Removing the first dump makes the size check below depend on this run alone.
    std::filesystem::remove(dump);
    const LoaderRun run = RunFile(bad, {"-dump", dump});
    EXPECT_EQ(run.exit, 6);
    EXPECT_EQ(run.err, "Error: unexpected format at line 2 in input file (" + bad + ")\n");
    ASSERT_EQ(std::filesystem::file_size(dump), 0x100000u);
}

TEST_F(DeviceRunTest, SignatureOfAnotherFamilyIsRefusedBeforeAnythingIsWritten) {
    sim::BootLoaderConfig orvani;
    orvani.family = sim::BootFamily::kOrvani;
    StartSimulator(orvani);
    // A file signature for another family. The mismatch comes after the code flash is identified,
    // and before the module line and any erase.
    const LoaderRun run = RunFile(folder_.Write("o3.hex", "# Orvani3 FW \n" + SmallImage()));
    EXPECT_EQ(run.exit, 19);
    EXPECT_EQ(run.err, "Error: target device mismatch (check file signature)\n");
    EXPECT_EQ(run.out.find("Found Orvani3 module"), std::string::npos);
    EXPECT_NE(run.out.find("Found code flash 01DA...\n"), std::string::npos);
    Target([](sim::CBootLoaderTarget& t) { EXPECT_TRUE(t.erasedSectors.empty()); });
}

// Sets up the config's other family on the unknown chip, with flash at 0x1FFF0 holding 0x01 0x05,
// which the run reports as version 1.05.
class NimbrelVersionTest : public DeviceRunTest {
protected:
    void SetUp() override {
        sim::BootLoaderConfig config;
        config.family = sim::BootFamily::kNimbrelSonwick;
        config.chip = sim::kChipUnknown;
        StartSimulator(config);
        Target([](sim::CBootLoaderTarget& t) { t.flash.Fill(0x1FFF0, {0x01, 0x05}); });
    }
    std::string UserProgram(std::uint8_t major, std::uint8_t minor) {
        // LinearRecord(2) moves the image to 0x20000, so its last two bytes, the version to
        // compare, land at 0x2FFF0 and 0x2FFF1.
        return folder_.Write("user.hex", LinearRecord(2) + DataRecord(0x0000, Bytes(16, 1)) +
                                             DataRecord(0xFFF0, {major, minor}) + EndRecord());
    }
};

TEST_F(NimbrelVersionTest, MismatchEndsWith18BeforeAnyErase) {
    const LoaderRun run = RunFile(UserProgram(0x01, 0x06));
    EXPECT_EQ(run.exit, 18);
    EXPECT_EQ(run.err, "Error: firmware version mismatch (found 1.05, expected 1.06)\n");
    EXPECT_NE(run.out.find("Found Nimbrel/Sonwick module...\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("erased"), std::string::npos);
    Target([](sim::CBootLoaderTarget& t) {
        EXPECT_TRUE(t.erasedSectors.empty());
        // 0x20000, the image's first byte, still holds 0xFF: nothing was written.
        EXPECT_EQ(t.flash.Read(0x20000), 0xFF);
    });
}

TEST_F(NimbrelVersionTest, MatchingVersionIsReportedAndWritten) {
    const LoaderRun run = RunFile(UserProgram(0x01, 0x05));
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("User program matches firmware version (1.05)\nSwitch to high speed...\n"),
              std::string::npos)
        << run.out;
    // The minor byte of the version lands at 0x2FFF1 once the image is written.
    EXPECT_EQ(Flash()[0x2FFF1], 0x05);
}

TEST_F(DeviceRunTest, DeviceFaultsEndWithTheirCodes) {
    struct Case {
        const char* name;
        std::function<void(sim::BootLoaderConfig&)> fault;
        int exit;
        const char* err;
        const char* lastLine;
    };
    // Every case writes four 256-byte blocks at 0x10000 over flash filled with 0x3C, so an
    // unerased block cannot read back right. A refused step ends its progress line with no
    // percent, while the skipped erase fails at 6%, the first of sixteen verified blocks.
    const Case cases[] = {
        {"erase refused", [](sim::BootLoaderConfig& c) { c.failEraseAt = {0x10000}; }, 15,
         "Error: failed erasing sector\n", "\rErase sector 10000 \n"},
        {"program refused", [](sim::BootLoaderConfig& c) { c.failProgramAt = {0x10100}; }, 16,
         "Error: failed programming block\n", "\rProgram block 10100 \n"},
        {"read refused", [](sim::BootLoaderConfig& c) { c.failReadAt = {0x10200}; }, 17,
         "Error: failed verifying block\n", "\rVerify block 10200 \n"},
        // Programming over old data only clears bits, so the block reads back wrong.
        {"erase silently skipped", [](sim::BootLoaderConfig& c) { c.ignoreEraseAt = {0x10000}; }, 17,
         "Error: failed verifying block\n", "\rVerify block 10000 : 6%\n"},
    };
    std::string hex;
    for (std::uint16_t a = 0; a < 0x400; a += 0x10) hex += DataRecord(a, Bytes(16, static_cast<std::uint8_t>(a)));
    // The LinearRecord goes first so that every data line sits at 0x10000 or above.
    hex = LinearRecord(1) + hex;
    for (const Case& c : cases) {
        sim::BootLoaderConfig config;
        c.fault(config);
        StartSimulator(config);
        Target([](sim::CBootLoaderTarget& t) { t.flash.Fill(0x10000, std::vector<std::uint8_t>(0x400, 0x3C)); });
        const LoaderRun run = RunFile(folder_.Write("faulty.hex", hex));
        EXPECT_EQ(run.exit, c.exit) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        // Checks that out ends with lastLine; the size test keeps the offset from going below
        // zero.
        EXPECT_TRUE(run.out.size() >= std::strlen(c.lastLine) &&
                    run.out.compare(run.out.size() - std::strlen(c.lastLine), std::string::npos, c.lastLine) == 0)
            << c.name << ": " << run.out;
    }
}

TEST_F(DeviceRunTest, AdoptedDescriptorIsUsedAsTheCallerSetItUp) {
    StartSimulator({});
    // The test opens the line and sets it up itself, raw at 115200, and hands the loader only its
    // descriptor number.
    const int fd = ::open(simulator_->DevicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    cfmakeraw(&tio);
    cfsetspeed(&tio, B115200);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);

    // -p :<number> names a descriptor that is already open, so no Open port line is printed.
    const LoaderRun run = Run({"-p", ":" + std::to_string(fd), "-c", folder_.Write("small.hex", SmallImage())});
    ASSERT_EQ(run.exit, 0) << run.err << TranscriptDump();
    // rfind at position 0 checks that out starts with Enter bootloader.
    EXPECT_EQ(run.out.rfind("Enter bootloader...\n", 0), 0u) << "no \"Open port\" line: " << run.out;
    EXPECT_EQ(Flash()[0x210], 0x10);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the adopted descriptor is closed at the end";
}

TEST_F(DeviceRunTest, DescriptorsThatAreNotOpenAreRefusedBeforeAnythingIsSent) {
    StartSimulator({});
    const std::string hex = folder_.Write("small.hex", SmallImage());
    // dup followed by close gives a descriptor number that is known not to be open.
    const int closed = ::dup(0);
    ::close(closed);
    // A closed descriptor, 0, a number too large, a number with a stray letter and a path that
    // does not exist all end with code 10 and echo the port as given.
    for (const std::string& port : {":" + std::to_string(closed), std::string(":0"), std::string(":0xFFFFFFFF"),
                                    std::string(":x1"), simulator_->PortPath() + "-missing"}) {
        const LoaderRun run = Run({"-p", port, "-c", hex});
        EXPECT_EQ(run.exit, 10) << port;
        EXPECT_EQ(run.err, "Error: cannot open target device (" + port + ")\n");
    }
    EXPECT_EQ(simulator_->BytesToModule(), "");
}

TEST_F(DeviceRunTest, MakersAdapterSwitchesToHighSpeedFromVersion0x11) {
    for (std::uint8_t version : {std::uint8_t{0x11}, std::uint8_t{0x10}}) {
        sim::BootLoaderConfig config;
        config.adapterVersion = version;
        // The board-kind table maps this identifier to 23.
        StartSimulator(config, Front::kMakersAdapter, "USB\\VID_3A7C&PID_2010&REV_0110");
        const LoaderRun run = RunFile(folder_.Write("small.hex", SmallImage()));
        ASSERT_EQ(run.exit, 0) << run.err << TranscriptDump();
        EXPECT_EQ(run.out.find("Switch to high speed...\n") != std::string::npos, version == 0x11) << run.out;
        Target([&](sim::CBootLoaderTarget& t) {
            EXPECT_EQ(t.speedSwitches, version == 0x11 ? 1 : 0);
        });
        std::string sent = simulator_->BytesToModule();
        // Polls up to 200 times every 10 ms, two seconds in all, for the module's last byte to
        // come through.
        for (int i = 0; i < 200 && sent.back() != '3'; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sent = simulator_->BytesToModule();
        }
        EXPECT_EQ(sent.substr(0, 4), "12{}") << "version, boot, handshake";
        EXPECT_EQ(sent.back(), '3') << "the module runs its program again";
        EXPECT_EQ(Flash()[0x210], 0x10);
    }
    // An adapter that reports no version of the known range is not entered.
    sim::BootLoaderConfig odd;
    odd.adapterVersion = 0x20;
    // With version 0x20 the loader ends with code 11, and this identifier maps to 24 in the
    // board-kind table.
    StartSimulator(odd, Front::kMakersAdapter, "USB\\VID_3A7C&PID_2012");
    const LoaderRun run = RunFile(folder_.Write("small.hex", SmallImage()));
    EXPECT_EQ(run.exit, 11);
}

TEST_F(DeviceRunTest, HostBoardIsTakenPastItsBootLoaderIntoTheBridge) {
    // The board-kind table maps this identifier to 14.
    StartSimulator({}, Front::kHostBoard, "USB\\VID_2341&PID_0036&REV_0001");
    const LoaderRun run = RunFile(folder_.Write("small.hex", SmallImage()));
    ASSERT_EQ(run.exit, 0) << run.err << TranscriptDump();
    EXPECT_EQ(run.out.find("Switch to high speed"), std::string::npos) << "never through a host board";
    // The last byte may still be on its way through the pseudo-terminal.
    std::string sent = simulator_->BytesToModule();
    // Same two-second poll, waiting for the byte that leaves the bridge.
    for (int i = 0; i < 200 && sent.back() != '?'; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sent = simulator_->BytesToModule();
    }
    EXPECT_EQ(sent.substr(0, 3), "!SE") << "AVR109 probe, then leave its boot loader";
    EXPECT_EQ(sent.substr(3, 4), "\xBB\xAA{}");
    EXPECT_EQ(sent.back(), '?') << "leaves the bridge";
    EXPECT_EQ(Flash()[0x210], 0x10);
    // The target's count confirms there was no speed switch on the host board path.
    Target([](sim::CBootLoaderTarget& t) { EXPECT_EQ(t.speedSwitches, 0); });
}

}  // namespace
}  // namespace flash_test
