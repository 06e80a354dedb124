// bench_shield_full_read: wall time of a full read of the demo module (the
// group reader, then the command reader over every row) through an Arduino
// Uno running the bridge, against the simulator in line-rate mode at 9600
// baud, as a multiple of the line's lower bound plus the pauses the protocol
// prescribes for this link.
//
// The prescribed pauses through the bridge: the 5 ms pacing before every
// byte the PC sends, the pulling spaces included (the bridge takes one byte
// at a time); the 50 ms pause after the first argument of "c", "d", "e",
// "g", "n", "p", "t" and "u"; and the module's reply delay of 1 ms, which the
// PC sets through a bridge, before every reply.
// The line: every byte takes 10 bit times. The bound lets bytes travel while
// the PC pauses, except where the protocol forbids it: every reply comes
// after its delay and crosses the line before the PC sends again, and every
// pulling space crosses the line before its value can come back.
// Target: at most 1.1.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "desk/link/drumo_proxy.h"
#include "desk/link/shield_proxy.h"
#include "desk/model/connection.h"
#include "desk/model/full_read.h"
#include "desk/model/program_data.h"
#include "sim/host/arduino_board_personality.h"
#include "sim/module_state_json.h"
#include "sim/simulator.h"
#include "tests/support/recording_user_interface.h"

namespace {

constexpr int kRuns = 3;
constexpr double kBaud = 9600.0;
constexpr double kBitsPerByte = 10.0;
constexpr double kTarget = 1.1;
constexpr char kPull = ' ';
// The reply delay the PC asks of the module through a bridge ("y" with 1 ms).
constexpr double kReplyDelayMs = 1.0;

std::string TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvani-bench-shield-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

bool IsCommandCharacter(unsigned char c) { return (c >= 'a' && c <= 'z') || c == '~'; }
bool IsArgumentCharacter(unsigned char c) { return c >= 0x40 && c <= 0x60; }
bool PausesAfterFirstArgument(unsigned char c) {
    return std::string_view("cdegnptu").find(static_cast<char>(c)) != std::string_view::npos;
}

double LineMs(double bytes) { return bytes * kBitsPerByte * 1000.0 / kBaud; }

// The pacing and the 50 ms pauses for the bytes the PC sent.
double PrescribedPausesMs(const std::string& toModule) {
    double ms = 0;
    for (std::size_t k = 0; k < toModule.size(); ++k) {
        const auto c = static_cast<unsigned char>(toModule[k]);
        ms += CShieldProxy::kConnectedSendPacingMs;
        if (IsCommandCharacter(c) && PausesAfterFirstArgument(c) && k + 1 < toModule.size() &&
            IsArgumentCharacter(static_cast<unsigned char>(toModule[k + 1])))
            ms += CDrumoProxy::kArgumentPauseMs;
    }
    return ms;
}

// Every command and every pull gets one reply.
double Replies(const std::string& toModule) {
    return static_cast<double>(std::count_if(toModule.begin(), toModule.end(), [](char c) {
        return c == kPull || IsCommandCharacter(static_cast<unsigned char>(c));
    }));
}

}  // namespace

int main() {
    const std::string folder = TempFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    sim::SimModuleState state;
    std::string error;
    const std::string demo = std::string(ORVANI_SOURCE_DIR) + "/data/demo-module.json";
    if (!sim::LoadModuleState(demo, state, &error)) {
        std::fprintf(stderr, "%s: %s\n", demo.c_str(), error.c_str());
        return 1;
    }
    sim::SimOptions options;
    options.portsFolder = folder + "/ports";
    options.lineRate = true;
    options.personalityFactory = [] {
        sim::ArduinoBoardOptions board;
        board.bootLoader = sim::BoardBootLoader::kOptiboot;
        return std::make_unique<sim::CArduinoBoardPersonality>(board);
    };
    sim::CSimulator simulator(options, state);
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }

    CRecordingUserInterface ui;
    CProgramData data(ui);
    CWorkerWaiter waiter;
    CProgramWorkers workers(data);
    workers.SetNotify(&waiter);
    IConnectionFrontEnd frontEnd;
    std::vector<double> wallMs, boundMs, strictMs, bytes;
    for (int run = 0; run < kRuns; ++run) {
        ConnectionState connection;
        if (!ConnectModule(data, simulator.PortPath(), connection, frontEnd) ||
            data.module.CurrentTransport() != &data.module.Transports().Shield()) {
            std::fprintf(stderr, "no module behind the bridge on %s\n", simulator.PortPath().c_str());
            return 1;
        }
        simulator.ClearTranscript();
        const auto start = std::chrono::steady_clock::now();
        const bool complete = ReadAllContents(workers, waiter, 0);
        const auto end = std::chrono::steady_clock::now();
        if (!complete || ui.MessageCount() != 0) {
            std::fprintf(stderr, "the read did not complete\n");
            return 1;
        }
        const std::string toModule = simulator.BytesToModule();
        const double fromModule = static_cast<double>(simulator.BytesFromModule().size());
        const double n = static_cast<double>(toModule.size()) + fromModule;
        bytes.push_back(n);
        wallMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        const double pulls = static_cast<double>(std::count(toModule.begin(), toModule.end(), kPull));
        const double pausesMs = PrescribedPausesMs(toModule) + kReplyDelayMs * Replies(toModule);
        strictMs.push_back(LineMs(n) + pausesMs);
        boundMs.push_back(LineMs(fromModule + pulls) + pausesMs);
        DisconnectModule(data, connection, frontEnd, [&] { workers.StopReaders(); });
    }
    simulator.Stop();
    std::filesystem::remove_all(folder);

    std::vector<double> sorted = wallMs;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double bound = boundMs.front();
    const double strict = strictMs.front();
    std::printf("Full read of the demo module (group reader, then command reader over every row),\n"
                "through an Arduino Uno's bridge, simulator in line-rate mode at 9600 baud\n");
    std::printf("bytes on the line: %.0f (PC -> board and back)\n", bytes.front());
    std::printf("strict bound: %.1f ms (every byte after its pause); lower bound: %.1f ms\n", strict, bound);
    std::printf("wall time over %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n", kRuns, sorted.front(), median,
                sorted.back());
    const double ratio = median / bound;
    std::printf("ratio against the strict bound: %.3f\n", median / strict);
    std::printf("ratio (median / lower bound): %.3f (target <= %.2f) %s\n", ratio, kTarget,
                ratio <= kTarget ? "ok" : "ABOVE TARGET");
    return 0;
}
