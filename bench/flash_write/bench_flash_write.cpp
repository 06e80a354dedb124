// Writing and verifying a 256 KB image with koltaflash against the simulated
// boot loader in line-rate mode (every byte costs 10 bits at the line's
// rate, both ways), compared with the least time the line needs for the
// bytes the protocol exchanges.
//
// The protocol is stop-and-wait (each command waits for its answer), so the
// line's lower bound is the sum over all bytes, both directions, of 10 bits
// at the rate in force: 115200 baud until the set-speed command switches to
// 230400. The module's own erase and program times are scaled down to almost
// nothing, so what remains above the bound is the loader's and the line's
// overhead. Target: at most 1.15.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "flash/loader.h"
#include "sim/bootloader/boot_loader_personality.h"
#include "sim/simulator.h"

namespace {

constexpr std::uint32_t kImageBytes = 256 * 1024;
constexpr double kTarget = 1.15;
constexpr double kBitsPerByte = 10.0;
constexpr double kOpenBaud = 115200.0;
constexpr double kHighBaud = 230400.0;
// Fixed pauses of the loader that are no line time: the RTS pulse at opening
// (2 x 50 ms) and the settle before the handshake (250 ms).
constexpr double kFixedPausesS = 0.35;

std::string WriteHexFile(const std::string& path) {
    std::mt19937 random(1);
    std::ofstream out(path);
    char line[80];
    for (std::uint32_t address = 0; address < kImageBytes; address += 16) {
        if (address % 0x10000 == 0) {
            const unsigned upper = address >> 16;
            std::snprintf(line, sizeof line, ":02000004%04X%02X\n", upper, (0x100 - (6 + upper)) & 0xFF);
            out << line;
        }
        unsigned sum = 16 + ((address >> 8) & 0xFF) + (address & 0xFF);
        std::snprintf(line, sizeof line, ":10%04X00", address & 0xFFFF);
        std::string record = line;
        for (int i = 0; i < 16; ++i) {
            const unsigned byte = random() & 0xFF;
            sum += byte;
            std::snprintf(line, sizeof line, "%02X", byte);
            record += line;
        }
        std::snprintf(line, sizeof line, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        out << record << line;
    }
    out << ":00000001FF\n";
    return path;
}

class SimulatorPorts final : public flash::IPortDirectory {
public:
    explicit SimulatorPorts(const sim::CSimulator& simulator) : simulator_(simulator) {}
    std::vector<std::string> ListPorts() override { return {simulator_.PortPath()}; }
    std::optional<std::string> HardwareId(const std::string&) override { return std::nullopt; }

private:
    const sim::CSimulator& simulator_;
};

// Line time of the transcript: bytes before the set-speed confirmation at
// the opening rate, the rest at the high rate.
double LineLowerBoundS(const std::vector<sim::SimTranscriptEntry>& entries, std::size_t& bytes) {
    std::vector<std::uint8_t> sent;
    std::size_t switchIndex = entries.size();
    for (std::size_t i = 0; i < entries.size() && switchIndex == entries.size(); ++i) {
        if (entries[i].direction != sim::Direction::kToModule) continue;
        sent.push_back(entries[i].byte);
        const std::size_t n = sent.size();
        if (n >= 4 && sent[n - 4] == 0x0D && sent[n - 3] == 0x00 && sent[n - 2] == 0x00 && sent[n - 1] == 0x00) {
            switchIndex = i;
        }
    }
    bytes = entries.size();
    double seconds = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        seconds += kBitsPerByte / (i < switchIndex ? kOpenBaud : kHighBaud);
    }
    return seconds;
}

}  // namespace

int main() {
    const std::string folder = (std::filesystem::temp_directory_path() / "bench_flash_write").string();
    std::filesystem::create_directories(folder);
    const std::string hex = WriteHexFile(folder + "/image.hex");

    auto target = std::make_shared<sim::CBootLoaderTarget>();
    sim::SimOptions options;
    options.portsFolder = folder + "/ports";
    options.portName = "bench-boot";
    options.lineRate = true;
    options.timeScale = 0.001;
    options.personalityFactory = [target] { return std::make_unique<sim::CBootLoaderPersonality>(target); };
    sim::CSimulator simulator(options);
    std::string error;
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }
    SimulatorPorts ports(simulator);
    flash::CapturingConsole console;
    flash::LoaderEnvironment environment{console, flash::SystemSerialFactory(), ports};

    const auto start = std::chrono::steady_clock::now();
    const int exit = flash::RunLoader({"-p", simulator.PortPath(), "-c", hex}, environment);
    const double wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulator.Stop();
    std::filesystem::remove_all(folder);
    if (exit != 0) {
        std::fprintf(stderr, "koltaflash failed with %d: %s", exit, console.err.c_str());
        return 1;
    }

    std::size_t bytes = 0;
    const std::vector<sim::SimTranscriptEntry> transcript = simulator.Transcript();
    const double boundS = LineLowerBoundS(transcript, bytes);
    const double ratio = wallS / boundS;
    // Each change of direction is one turnaround (the sender waits for the
    // answer); what the run takes above the bound is spent there.
    std::size_t turnarounds = 0;
    for (std::size_t i = 1; i < transcript.size(); ++i) {
        if (transcript[i].direction != transcript[i - 1].direction) ++turnarounds;
    }
    std::printf("image: %u KB written and verified at 230400 baud (line-rate mode)\n", kImageBytes / 1024);
    std::printf("bytes exchanged: %zu\n", bytes);
    std::printf("line lower bound: %.3f s\n", boundS);
    std::printf("wall time: %.3f s (of which fixed loader pauses %.2f s)\n", wallS, kFixedPausesS);
    std::printf("turnarounds: %zu, time above the bound per turnaround: %.0f us\n", turnarounds,
                (wallS - boundS) * 1e6 / static_cast<double>(turnarounds ? turnarounds : 1));
    std::printf("ratio wall/bound: %.3f (target <= %.2f) %s\n", ratio, kTarget, ratio <= kTarget ? "OK" : "MISSED");
    return 0;
}
