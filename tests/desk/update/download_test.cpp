// Downloads into the simulator's boot loader through koltaflash run as a
// child: the job in this process, and orvanictl's build-data, download and
// update-firmware commands as scripts run them.
#include "desk/update/download_job.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/platform/atomic_file.h"
#include "desk/update/update_texts.h"
#include "firmware_file_writer.h"
#include "flash/hex_reader.h"
#include "recording_update_view.h"
#include "sim/bootloader/boot_loader_personality.h"
#include "sim/simulator.h"
#include "tests/support/temp_folder.h"
#include "vendor_projects.h"

namespace update {
namespace {

// Intel HEX text of `bytes` at `address`, 16 bytes a record.
std::string HexText(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
    // Each data record holds up to 16 bytes, and a type-04 record sets the upper 16 address bits
    // before them.
    std::string text;
    char field[64];
    // The starting value matches no real upper half, so the first data record is always preceded
    // by a type-04 record.
    std::uint32_t upper = 0xFFFFFFFF;
    for (std::size_t done = 0; done < bytes.size(); done += 16) {
        const std::uint32_t at = address + static_cast<std::uint32_t>(done);
        if ((at >> 16) != upper) {
            upper = at >> 16;
            // The 6 is the count byte 0x02 plus the type byte 0x04. For upper 0x0003 the byte sum
            // is 9, so the checksum is 0xF7 and the record reads ":020000040003F7".
            const unsigned checksum = (0x100 - ((6 + (upper >> 8) + (upper & 0xFF)) & 0xFF)) & 0xFF;
            std::snprintf(field, sizeof field, ":02000004%04X%02X\n", upper, checksum);
            text += field;
        }
        // Only the last record can be shorter than 16 bytes. 0x3000 bytes give 768 full records.
        const std::size_t count = std::min<std::size_t>(16, bytes.size() - done);
        // The sum starts with the count and both address bytes. Record type 00 adds nothing to it.
        unsigned sum = static_cast<unsigned>(count) + ((at >> 8) & 0xFF) + (at & 0xFF);
        std::snprintf(field, sizeof field, ":%02X%04X00", static_cast<unsigned>(count), at & 0xFFFF);
        text += field;
        for (std::size_t i = 0; i < count; ++i) {
            std::snprintf(field, sizeof field, "%02X", bytes[done + i]);
            text += field;
            sum += bytes[done + i];
        }
        // The checksum is the two's complement of the low byte of the sum, so all the record's
        // bytes add up to zero modulo 256.
        std::snprintf(field, sizeof field, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += field;
    }
    // The end-of-file record closes every text this function returns.
    return text + ":00000001FF\n";
}

// A fixed seed gives the same bytes on every run, so a failure can be repeated. The cast keeps
// only the low 8 bits of each draw.
std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// code stays -1 when the child did not exit normally. out and err hold the child's standard output
// and standard error as read back from their files.
struct CtlRun {
    int code = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path) {
    std::string text;
    // The outcome of ReadWholeFile is not checked, so the caller gets whatever text it left in the
    // string.
    platform::ReadWholeFile(path, text);
    return text;
}

class DownloadTest : public ::testing::Test {
protected:
    // Builds a simulator on a port file in the test folder, running 100 times faster (time scale
    // 0.01). lineRate is passed through as given.
    void StartSimulator(bool lineRate = false) {
        target_ = std::make_shared<sim::CBootLoaderTarget>();
        sim::SimOptions options;
        options.portsFolder = folder_.File("ports");
        options.portName = "bootsim";
        options.timeScale = 0.01;
        options.lineRate = lineRate;
        options.keepTranscript = false;
        // The factory captures its own copy of the shared target. Every personality the simulator
        // creates then writes the same flash that Flash() reads.
        sim::BootLoaderTargetPtr target = target_;
        options.personalityFactory = [target] { return std::make_unique<sim::CBootLoaderPersonality>(target); };
        simulator_ = std::make_unique<sim::CSimulator>(options);
        std::string error;
        ASSERT_TRUE(simulator_->Start(&error)) << error;
    }
    void TearDown() override {
        // Only a simulator that was created is stopped, because a test may end before
        // StartSimulator ran.
        if (simulator_) simulator_->Stop();
    }

    std::vector<std::uint8_t> Flash() {
        // Takes a copy of the flash bytes inside the target's With call, so the comparison
        // afterwards works on a snapshot.
        return target_->With([](sim::CBootLoaderTarget& t) { return t.flash.Bytes(); });
    }
    // The flash holds exactly what the HEX file says, 0xFF everywhere else.
    void ExpectFlashHolds(const std::string& hexFile) {
        flash::FlashImage image;
        flash::CapturingConsole console;
        flash::HexReadSettings settings;
        // The image is limited to the flash size the HEX reader knows, so a record beyond it makes
        // the read fail rather than grow the image.
        settings.flashLimit = flash::kImageSize;
        ASSERT_EQ(flash::ReadHexImage(hexFile, settings, image, console).code, 0) << console.err;
        const std::vector<std::uint8_t> flash = Flash();
        ASSERT_LE(flash.size(), image.bytes.size());
        // Only the part the flash covers is compared.
        image.bytes.resize(flash.size());
        EXPECT_TRUE(flash == image.bytes) << "flash differs from " << hexFile;
    }

    std::vector<std::string> CtlArguments(std::vector<std::string> args) {
        // Every command gets the orvanictl path and "-p <simulator port>" in front, so no test has
        // to repeat the port.
        args.insert(args.begin(), {std::string(ORVANI_BIN_DIR) + "/orvanictl", "-p", simulator_->PortPath()});
        return args;
    }
    // Starts orvanictl with standard output to a file and standard error to
    // `errFd` (a file or a pipe).
    pid_t Spawn(std::vector<std::string> args, int errFd) {
        // Both the child and Finish use the "out" file, so only one spawned command may run at a
        // time.
        const std::string out = folder_.File("out");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("XDG_CONFIG_HOME", folder_.File("config").c_str(), 1);
            ::setenv("KOLTAPACK_VENDOR_DIR", PACK_STANDIN_VENDOR_DIR, 1);
            // Standard input reads from /dev/null, so a command that tries to read gets end of
            // file instead of blocking on the test's terminal.
            const int in = ::open("/dev/null", O_RDONLY);
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(in, 0);
            ::dup2(outFd, 1);
            ::dup2(errFd, 2);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // The parent returns at once without waiting. The caller must end with Finish so the child
        // is reaped.
        return pid;
    }
    CtlRun Finish(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // After the process ends, the helper waits up to 300 x 10 ms = 3 s for the simulator to
        // see its client leave, so the next command finds the port free.
        WaitUntilClientLeft();
        // A killed or signalled child reports -1, and the files are read only after it has exited.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(folder_.File("out")), ReadFile(folder_.File("err"))};
    }
    CtlRun Ctl(std::vector<std::string> args) {
        // The parent opens and truncates "err", and the child inherits it as descriptor 2. The
        // parent closes its own copy right after the fork.
        const int err = ::open(folder_.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const pid_t pid = Spawn(CtlArguments(std::move(args)), err);
        ::close(err);
        return Finish(pid);
    }
    void WaitUntilClientLeft() {
        for (int i = 0; i < 300 && simulator_->IsClientConnected(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    CTempFolder folder_;
    sim::BootLoaderTargetPtr target_;
    std::unique_ptr<sim::CSimulator> simulator_;
};

TEST_F(DownloadTest, JobFollowsTheLoaderThroughEraseProgramAndVerify) {
    StartSimulator();
    const std::string hexFile = folder_.File("data.hex");
    std::vector<std::uint8_t> bytes = RandomBytes(0x3000, 7);
    // The bytes at 0x1000 to 0x10FF are all set to 0x5A, which puts a run of identical bytes
    // inside the random data.
    std::fill(bytes.begin() + 0x1000, bytes.begin() + 0x1100, 0x5A);  // one uniform block
    ASSERT_TRUE(platform::WriteFileAtomically(hexFile, HexText(0x30000, bytes)));

    update_test::CRecordingUpdateView view;
    platform::CChildRunner runner;
    DownloadRequest request{ORVANI_BIN_DIR, simulator_->PortPath(), hexFile};
    const platform::ResultWord result = RunDownload(request, view, runner);
    // On success the result word is exactly the child-ran bit, and the failure message shows the
    // last status line.
    ASSERT_EQ(result, platform::kChildRanBit) << view.LastStatus();
    EXPECT_EQ(view.headers, std::vector<std::string>{"Downloading custom data to \"" + simulator_->PortPath() + "\"..."});
    EXPECT_EQ(view.statuses.front(), kTextConnection);
    EXPECT_EQ(view.LastStatus(), kTextDataDownloaded);
    EXPECT_GE(view.hides, 1);
    ExpectFlashHolds(hexFile);

    // The bar only moves forward and passes through the three phases in order.
    ASSERT_FALSE(view.positions.empty());
    // reached(low, high) is true when some position lies in (low, high]. Erase, program and verify
    // each own a band of 100, and the last position must equal kProgressRange.
    EXPECT_TRUE(std::is_sorted(view.positions.begin(), view.positions.end()));
    auto reached = [&](int low, int high) {
        return std::any_of(view.positions.begin(), view.positions.end(), [&](int p) { return p > low && p <= high; });
    };
    EXPECT_TRUE(reached(0, 100)) << "erase";
    EXPECT_TRUE(reached(100, 200)) << "program";
    EXPECT_TRUE(reached(200, 300)) << "verify";
    EXPECT_EQ(view.positions.back(), kProgressRange);
}

TEST_F(DownloadTest, LoaderFailureAndCommandLine) {
    StartSimulator();
    update_test::CRecordingUpdateView view;
    platform::CChildRunner runner;
    // The port path does not exist, so the loader cannot open the device and fails.
    DownloadRequest request{ORVANI_BIN_DIR, folder_.File("no-port"), folder_.File("x.hex")};
    const platform::ResultWord result = RunDownload(request, view, runner);
    EXPECT_EQ(result, 0x8000000Au);
    EXPECT_EQ(view.LastStatus(), "Error: cannot open target device (" + folder_.File("no-port") + ")");
    // For this loader result only the connection hint follows the failure text. A system error
    // code also inserts its system message between the two.
    EXPECT_EQ(DownloadFailureText(result), std::string(kTextDownloadFailed) + kTextCheckConnection);
    EXPECT_EQ(DownloadFailureText(platform::kErrorFileNotFound),
              std::string(kTextDownloadFailed) +
                  "\nThe following system error occurred:\nThe system cannot find the file specified." +
                  kTextCheckConnection);

    request.slowTransfer = true;
    // slowTransfer appends "-nofast" after "-c <hex file>". The port and file paths stay separate
    // arguments, so spaces in them need no quoting.
    EXPECT_EQ(LoaderCommand(request), (std::vector<std::string>{std::string(ORVANI_BIN_DIR) + "/koltaflash", "-p",
                                                                folder_.File("no-port"), "-c", folder_.File("x.hex"),
                                                                "-nofast"}));
}

TEST_F(DownloadTest, OrvanictlBuildsCustomDataAndDownloadsIt) {
    StartSimulator();
    update_test::CVendorProjects projects(folder_.File("projects"));
    const std::string sounds = projects.SoundTable("chimes", {"Ding", "Dong"});
    const std::string robot = projects.SingleGrammar("robot");
    // The prefix contains a space, which checks that the path passes through as one argument.
    const std::string prefix = folder_.File("out data");
    const CtlRun build = Ctl({"build-data", "-o", prefix, "--json", sounds, robot});
    ASSERT_EQ(build.code, 0) << build.err;
    // The JSON result names the HEX file as prefix plus ".hex".
    const nlohmann::json result = nlohmann::json::parse(build.out);
    EXPECT_EQ(result.at("hex"), prefix + ".hex");
    ASSERT_GE(result.at("rows").size(), 3u);
    // Row 0 is the table line with index "#", and the sounds that follow are numbered from "0".
    EXPECT_EQ(result["rows"][0], (nlohmann::json{{"index", "#"}, {"label", "SoundTable: SNDTBL_chimes"}}));
    EXPECT_EQ(result["rows"][1], (nlohmann::json{{"index", "0"}, {"label", "SND_Ding"}}));
    EXPECT_NE(build.err.find(kTextBuildSucceeded), std::string::npos) << build.err;

    const CtlRun download = Ctl({"download", prefix + ".hex"});
    ASSERT_EQ(download.code, 0) << download.err;
    ExpectFlashHolds(prefix + ".hex");
    // Plain lines on a pipe: the phases in order, then the outcome.
    const std::size_t erase = download.err.find("Erase sector");
    const std::size_t program = download.err.find("Program block");
    const std::size_t verify = download.err.find("Verify block");
    // npos is the largest size_t, so this chain holds only if all three phase lines were found, in
    // this order.
    EXPECT_TRUE(erase < program && program < verify && verify != std::string::npos) << download.err;
    EXPECT_NE(download.err.find(kTextDataDownloaded), std::string::npos);

    // What scripts rely on for wrong input.
    EXPECT_EQ(Ctl({"build-data", folder_.File("notes.txt")}).code, 2);
    EXPECT_EQ(Ctl({"build-data", sounds, projects.SoundTable("second", {"A"})}).code, 2);
    const CtlRun missing = Ctl({"build-data", "-o", prefix, folder_.File("gone.rsc")});
    // A missing project file gives exit code 1, and standard error carries both the specific text
    // and the general build failure.
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find(kTextNoProjectFile), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("Error: Build failed"), std::string::npos) << missing.err;
    ExpectFlashHolds(prefix + ".hex");  // the earlier output stays as it was
}

TEST_F(DownloadTest, OrvanictlUpdatesTheFirmware) {
    StartSimulator();
    // The records are two concatenated HEX texts: 0x2400 bytes at address 0 and 0x800 bytes at
    // 0x10000, which adds an address record for the upper half 1.
    const std::vector<std::string> records =
        update_test::SplitHexText(HexText(0x0, RandomBytes(0x2400, 3)) + HexText(0x10000, RandomBytes(0x800, 4)));
    const std::string good = folder_.File("main.ORNFW");
    ASSERT_TRUE(platform::WriteFileAtomically(good, update_test::FirmwareFileText("Orvani3", "# Test firmware 3.2", records)));

    const CtlRun check = Ctl({"update-firmware", "--check-only", good});
    EXPECT_EQ(check.code, 0) << check.err;
    // --check-only prints "OK", a tab and the description without its leading "# ".
    EXPECT_EQ(check.out, "OK\tTest firmware 3.2\n");

    const CtlRun update = Ctl({"update-firmware", good});
    ASSERT_EQ(update.code, 0) << update.err;
    EXPECT_NE(update.err.find(kTextFirmwareDownloaded), std::string::npos) << update.err;
    std::string hexPart;
    // The records alone, without the signature and description lines, make a plain HEX file to
    // compare the flash against.
    for (const std::string& line : records) hexPart += line + "\n";
    const std::string hexFile = folder_.File("main.hex");
    ASSERT_TRUE(platform::WriteFileAtomically(hexFile, hexPart));
    ExpectFlashHolds(hexFile);

    // The signature line travels with the image: a file for the other family
    // is refused by the loader before anything is erased.
    const std::string otherFamily = folder_.File("old.ORNFW");
    ASSERT_TRUE(platform::WriteFileAtomically(
        otherFamily, update_test::FirmwareFileText("Orvani", "# Other family", update_test::SplitHexText(HexText(0, {1, 2})))));
    const CtlRun refused = Ctl({"update-firmware", otherFamily});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("Error: target device mismatch (check file signature)"), std::string::npos)
        << refused.err;
    ExpectFlashHolds(hexFile);

    std::string broken = ReadFile(good);
    // find("\n:") + 1 is the colon that starts the first record line. Deleting it breaks that
    // record's format.
    broken.replace(broken.find("\n:") + 1, 1, "");
    ASSERT_TRUE(platform::WriteFileAtomically(folder_.File("broken.ORNFW"), broken));
    const CtlRun invalid = Ctl({"update-firmware", folder_.File("broken.ORNFW")});
    EXPECT_EQ(invalid.code, 1);
    // The row is still printed, with ERR and the description, because the signature line itself is
    // intact.
    EXPECT_EQ(invalid.out, "ERR\tTest firmware 3.2\n");
    EXPECT_NE(invalid.err.find(kTextInvalidFirmwareFormat), std::string::npos);
}

// Ctrl+C while the loader writes: the loader and its group end, the command
// exits 3, and the port is free for the next run at once.
TEST_F(DownloadTest, CtrlCStopsTheDownloadAndFreesThePort) {
    StartSimulator(/*lineRate=*/true);
    const std::string big = folder_.File("big.hex");
    // 0x20000 bytes at the simulated line rate keep the download running long enough to interrupt
    // it during programming.
    ASSERT_TRUE(platform::WriteFileAtomically(big, HexText(0x30000, RandomBytes(0x20000, 9))));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = Spawn(CtlArguments({"download", "--slow", big}), fds[1]);
    ::close(fds[1]);
    std::string err;
    char buffer[256];
    // The loop reads the pipe until a "Program block" line has arrived or the pipe reaches end of
    // file.
    for (ssize_t n; err.find("Program block") == std::string::npos && (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        err.append(buffer, static_cast<std::size_t>(n));
    ASSERT_NE(err.find("Program block"), std::string::npos) << err;
    ::kill(pid, SIGINT);
    // Reading to end of file ends only when every process holding the pipe's write end has closed
    // it, so this loop also waits for those processes.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    const CtlRun cancelled = Finish(pid);
    // A cancel exits with 3, shows the cancel text and prints no "Error:" line.
    EXPECT_EQ(cancelled.code, 3) << err;
    EXPECT_NE(err.find(kTextCanceled), std::string::npos) << err;
    EXPECT_EQ(err.find("Error:"), std::string::npos) << "no error box for a cancel: " << err;

    const std::string small = folder_.File("small.hex");
    ASSERT_TRUE(platform::WriteFileAtomically(small, HexText(0x30000, RandomBytes(0x100, 5))));
    // A download started right after the cancel must succeed, which shows the port was released.
    const CtlRun next = Ctl({"download", small});
    EXPECT_EQ(next.code, 0) << next.err;
}

}  // namespace
}  // namespace update
