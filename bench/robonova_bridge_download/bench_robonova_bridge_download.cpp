// Downloading a 32 KB bridge program to the simulated MR-C3024 controller in
// line-rate mode (every byte costs 10 bits at the line's rate, both ways),
// compared with the least time the line needs.
//
// The download is stop-and-wait per block: "?" out, "!" back, then the 128
// bytes and their sum. The lower bound is the sum over all bytes, both
// directions, of 10 bits at the rate in force (the start command and "run"
// with their echoes at 9600 baud, everything between at 115200), plus the
// one prescribed pause: a second after the controller's final "E". What
// the run takes above the bound is the proxy's and the line's overhead.
// Target: at most 1.15.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "desk/link/robonova_proxy.h"
#include "sim/host/mrc3024_personality.h"
#include "sim/simulator.h"

namespace {

constexpr std::uint16_t kProgramBytes = 32 * 1024;
constexpr double kTarget = 1.15;
constexpr double kBitsPerByte = 10.0;
constexpr double kControllerBaud = 9600.0;
constexpr double kDownloadBaud = 115200.0;
constexpr double kPrescribedPausesS = CRoboNovaProxy::kDownloadEndPauseMs / 1000.0;
// Bytes at the controller's rate at each end: the start command and "run",
// each with its echo.
constexpr std::size_t kSlowBytesAtEachEnd = 2;

void WriteDownloadFile(const std::string& path) {
    std::mt19937 random(7);
    std::string file(CRoboNovaProxy::kFileCountOffset, '\0');
    file += static_cast<char>(0);  // no entries to skip
    file += static_cast<char>(0);
    file += static_cast<char>(kProgramBytes & 0xFF);
    file += static_cast<char>(kProgramBytes >> 8);
    for (std::uint32_t i = 0; i < kProgramBytes; ++i) file += static_cast<char>(random() & 0xFF);
    std::ofstream(path, std::ios::binary) << file;
}

double LineLowerBoundS(const std::vector<sim::SimTranscriptEntry>& entries) {
    double seconds = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool slow = i < kSlowBytesAtEachEnd || i + kSlowBytesAtEachEnd >= entries.size();
        seconds += kBitsPerByte / (slow ? kControllerBaud : kDownloadBaud);
    }
    return seconds;
}

}  // namespace

int main() {
    const std::string folder = (std::filesystem::temp_directory_path() / "bench_robonova_bridge_download").string();
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/bridge.rbd";
    WriteDownloadFile(file);

    sim::SimOptions options;
    options.portsFolder = folder + "/ports";
    options.portName = "bench-mrc3024";
    options.lineRate = true;
    options.personalityFactory = [] { return sim::MakeMrc3024Personality(); };
    sim::CSimulator simulator(options);
    std::string error;
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }
    CRoboNovaProxy proxy(nullptr, folder + "/Config.ini");
    if (!proxy.OpenPort(simulator.PortPath()) || !proxy.Detect()) {
        std::fprintf(stderr, "the controller was not found (error %u)\n", platform::LastError());
        return 1;
    }
    simulator.ClearTranscript();
    const auto start = std::chrono::steady_clock::now();
    const bool done = proxy.UpdateBridge(file, nullptr);
    const double wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const platform::ErrorCode failure = platform::LastError();
    proxy.ClosePort();
    const std::vector<sim::SimTranscriptEntry> transcript = simulator.Transcript();
    simulator.Stop();
    std::filesystem::remove_all(folder);
    if (!done) {
        std::fprintf(stderr, "the download failed (error %u)\n", failure);
        return 1;
    }

    const double lineS = LineLowerBoundS(transcript);
    const double boundS = lineS + kPrescribedPausesS;
    const double ratio = wallS / boundS;
    const int blocks = (kProgramBytes + CRoboNovaProxy::kBlockLength - 1) / CRoboNovaProxy::kBlockLength;
    std::printf("program: %u bytes in %d blocks of %d at 115200 baud (line-rate mode)\n", kProgramBytes, blocks,
                CRoboNovaProxy::kBlockLength);
    std::printf("bytes exchanged: %zu\n", transcript.size());
    std::printf("line time: %.3f s, prescribed pause: %.3f s, lower bound: %.3f s\n", lineS, kPrescribedPausesS,
                boundS);
    std::printf("wall time: %.3f s, above the bound per block: %.0f us\n", wallS, (wallS - boundS) * 1e6 / blocks);
    std::printf("ratio wall/bound: %.3f (target <= %.2f) %s\n", ratio, kTarget, ratio <= kTarget ? "OK" : "MISSED");
    std::printf("ratio without the pause: %.3f\n", (wallS - kPrescribedPausesS) / lineS);
    return 0;
}
