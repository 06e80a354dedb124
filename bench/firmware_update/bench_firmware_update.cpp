// A firmware update of a 256 KB image as the desktop side runs it (the
// *.ORNFW file checked, its HEX part handed to koltaflash, koltaflash run
// through the child runner with every output line going through the progress
// handler) against koltaflash run alone on the same simulated boot loader
// with its output discarded. Runs alternate; the fastest run of each side is
// compared (the least disturbed by other work on the machine), the medians
// are printed beside it. The simulator answers as fast as it can (no line-rate pacing,
// module times scaled down), so the runner's share is as large as it can be.
// Target: at most 1.03.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "common/platform/atomic_file.h"
#include "common/platform/private_temp_folder.h"
#include "desk/update/download_job.h"
#include "desk/update/firmware_file.h"
#include "sim/bootloader/boot_loader_personality.h"
#include "sim/simulator.h"

// posix_spawn takes the environment explicitly; passing the process's own keeps koltaflash's
// environment the same as the runner's child.
extern char** environ;

namespace {

// 256 KB in 16-byte records gives 16384 data records, plus one extended address record at each of
// the four 64 KB boundaries.
constexpr std::uint32_t kImageBytes = 256 * 1024;
constexpr double kTarget = 1.03;
// With 7 rounds the median is the fourth-fastest run of each side, at sorted index 3.
constexpr int kRounds = 7;

std::uint32_t LineHash(const std::string& line) { return update::FirmwareLineHash(line); }

// The HEX records of a random image, then the firmware file around them.
std::vector<std::string> HexLines() {
    // The fixed seed makes every run of the benchmark write the same image bytes, and so the same
    // signature sum.
    std::mt19937 random(1);
    std::vector<std::string> lines;
    char field[64];
    for (std::uint32_t address = 0; address < kImageBytes; address += 16) {
        // At each 64 KB boundary an extended linear address record sets the upper 16 address bits.
        // Its checksum is the two's complement of 02+00+00+04+upper. For upper 2: 0x100-8 = 0xF8,
        // giving ":020000040002F8".
        if (address % 0x10000 == 0) {
            const unsigned upper = address >> 16;
            std::snprintf(field, sizeof field, ":02000004%04X%02X", upper, (0x100 - (6 + upper)) & 0xFF);
            lines.emplace_back(field);
        }
        // The checksum starts with the byte count 16 and both bytes of the 16-bit address; record
        // type 00 adds nothing. For address 0x10010 these are 16, 0x00 and 0x10, and the record
        // shows address 0010.
        unsigned sum = 16 + ((address >> 8) & 0xFF) + (address & 0xFF);
        std::snprintf(field, sizeof field, ":10%04X00", address & 0xFFFF);
        std::string record = field;
        for (int i = 0; i < 16; ++i) {
            const unsigned byte = random() & 0xFF;
            sum += byte;
            std::snprintf(field, sizeof field, "%02X", byte);
            record += field;
        }
        // The final & 0xFF turns 0x100 into 00 when the sum's low byte is already zero.
        std::snprintf(field, sizeof field, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
        lines.push_back(record + field);
    }
    lines.emplace_back(":00000001FF");
    return lines;
}

// One view serves every round, so its counters add up over all runner updates and are divided by
// kRounds at the end.
class CNullView : public update::IUpdateView {
public:
    void SetHeaderText(const std::string&) override {}
    void SetStatusText(const std::string&) override { ++statuses; }
    void SetProgress(int) override { ++positions; }
    void HideProgress() override {}
    long statuses = 0;
    long positions = 0;
};

// The vector is taken by value, so sorting leaves the caller's timings in run order.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// koltaflash alone: standard output and error to /dev/null.
int RunAlone(const std::string& port, const std::string& hexFile) {
    std::vector<std::string> args = {std::string(ORVANI_BIN_DIR) + "/koltaflash", "-p", port, "-c", hexFile};
    std::vector<char*> argv;
    // argv points into the strings of args, which must stay alive until posix_spawn has returned.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn does no PATH search, so argv[0] has to be the full path under ORVANI_BIN_DIR.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void WaitUntilClientLeft(const sim::CSimulator& simulator) {
    // Waits at most 500 × 10 ms = 5 s and then goes on silently, so that a run never starts while
    // the previous client still holds the simulator.
    for (int i = 0; i < 500 && simulator.IsClientConnected(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

int main() {
    platform::CPrivateTempFolder folder("bench_firmware_update");
    const std::vector<std::string> hexLines = HexLines();
    // The sum covers the comment line and every HEX line but not the signature line itself. It
    // wraps modulo 2^32.
    std::uint32_t sum = LineHash("# Benchmark firmware");
    std::string hexText;
    for (const std::string& line : hexLines) {
        sum += LineHash(line);
        hexText += line + "\n";
    }
    const std::string firmwareFile = folder.File("bench.ORNFW");
    const std::string plainHex = folder.File("plain.hex");
    const std::string signature = "# Orvani3 FW @" + std::to_string(sum ^ update::kFirmwareSumMask) + "\n";
    // The firmware file carries the comment line and the plain file does not. koltaflash alone
    // gets the plain file.
    if (!platform::WriteFileAtomically(firmwareFile, signature + "# Benchmark firmware\n" + hexText) ||
        !platform::WriteFileAtomically(plainHex, signature + hexText)) {
        std::fprintf(stderr, "cannot write the image files\n");
        return 1;
    }

    // Every personality the factory makes shares this one target, so the simulated flash persists
    // across all connections and rounds.
    auto target = std::make_shared<sim::CBootLoaderTarget>();
    sim::SimOptions options;
    options.portsFolder = folder.File("ports");
    options.portName = "bench-boot";
    options.timeScale = 0.001;
    options.keepTranscript = false;
    options.personalityFactory = [target] { return std::make_unique<sim::CBootLoaderPersonality>(target); };
    sim::CSimulator simulator(options);
    std::string error;
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }

    std::vector<double> alone, runner;
    CNullView view;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        // The alone time covers the spawn and the wait for exit. The wait for the client to leave
        // comes after the clock stops and is not counted.
        const int exit = RunAlone(simulator.PortPath(), plainHex);
        alone.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        WaitUntilClientLeft(simulator);
        if (exit != 0) {
            std::fprintf(stderr, "koltaflash alone failed with %d\n", exit);
            return 1;
        }

        // The runner's time includes loading and checking the firmware file with a fresh
        // CFirmwareUpdate each round, as the desktop side does.
        start = std::chrono::steady_clock::now();
        update::CFirmwareUpdate firmware;
        if (!firmware.Load(firmwareFile, view).Valid()) {
            std::fprintf(stderr, "firmware file refused\n");
            return 1;
        }
        platform::CChildRunner child;
        update::DownloadRequest request{ORVANI_BIN_DIR, simulator.PortPath(), firmware.DownloadFile(), false, true};
        const platform::ResultWord result = update::RunDownload(request, view, child);
        runner.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        WaitUntilClientLeft(simulator);
        if (!platform::ChildSucceeded(result)) {
            std::fprintf(stderr, "update through the runner failed: 0x%X\n", result);
            return 1;
        }
    }
    simulator.Stop();

    const double aloneS = Median(alone);
    const double runnerS = Median(runner);
    const double aloneMinS = *std::min_element(alone.begin(), alone.end());
    const double runnerMinS = *std::min_element(runner.begin(), runner.end());
    // Fastest runs are compared: alone 2.000 s and runner 2.050 s give 1.025, within the 1.03
    // target.
    const double ratio = runnerMinS / aloneMinS;
    std::printf("image: %u KB firmware, written and verified, %d rounds each\n", kImageBytes / 1024, kRounds);
    std::printf("koltaflash alone:         min %.3f s (median %.3f s)\n", aloneMinS, aloneS);
    std::printf("update through runner:    min %.3f s (median %.3f s)\n", runnerMinS, runnerS);
    // Integer division gives the per-update average, truncated.
    std::printf("lines handled per update: %ld status texts, %ld bar moves\n", view.statuses / kRounds,
                view.positions / kRounds);
    std::printf("ratio of the medians: %.3f\n", runnerS / aloneS);
    std::printf("ratio runner/alone (fastest runs): %.3f (target <= %.2f) %s\n", ratio, kTarget, ratio <= kTarget ? "OK" : "MISSED");
    return 0;
}
