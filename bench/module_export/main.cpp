// bench_module_export: wall time of ExportCommand of one command against the
// simulated module on a paced 9600-baud line, as a multiple of the line's
// lower bound for the same bytes plus the pauses the protocol prescribes.
//
// The lower bound: every byte of the exchange (both ways, counted from the
// simulator's transcript) takes 10 bit times, one after another (each value
// is pulled with a space and answered before the next pull), plus the 2 ms
// pacing before each command byte and the two 50 ms pauses after the group
// and the index. Target: at most 1.15.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desk/link/drumo_proxy.h"
#include "desk/module/voice_module.h"
#include "sim/simulator.h"
#include "tests/support/recording_user_interface.h"

namespace {

constexpr int kRuns = 5;
constexpr double kBaud = 9600.0;
constexpr double kBitsPerByte = 10.0;
constexpr double kTarget = 1.15;
// "~" with 23, group, index: four paced bytes, 50 ms after the group and
// after the index.
constexpr double kCommandBytes = 4.0;
constexpr double kPrescribedPausesMs =
    kCommandBytes * CTimedLink::kDefaultSendPacingMs + 2.0 * CDrumoProxy::kArgumentPauseMs;

std::string TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvani-bench-export-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

double LineMs(std::size_t bytes) { return static_cast<double>(bytes) * kBitsPerByte * 1000.0 / kBaud; }

}  // namespace

int main() {
    const std::string folder = TempFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    sim::SimOptions options;
    options.portsFolder = folder + "/ports";
    options.lineRate = true;
    sim::SimModuleState state = sim::DefaultModuleState();
    sim::SimCommand command;
    command.label = "LIGHT";
    command.trainings = 2;
    command.data = sim::MakeTrainingData(1, 0, command.label, command.trainings);
    state.groups[1].commands.push_back(command);
    sim::CSimulator simulator(options, state);
    std::string error;
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }

    CRecordingUserInterface ui;
    CVoiceModule module(ui);
    CDrumoProxy& direct = module.Transports().Direct();
    direct.SetSettingsFile(folder + "/Settings.ini");
    if (!direct.OpenPort(simulator.PortPath()) || !direct.Detect()) {
        std::fprintf(stderr, "no module on %s\n", simulator.PortPath().c_str());
        return 1;
    }
    module.SetCurrentTransport(&direct);
    if (!module.EnterControl()) {
        std::fprintf(stderr, "control mode: %s\n", module.MessageText().c_str());
        return 1;
    }

    std::vector<double> wallMs;
    std::vector<double> boundMs;
    std::size_t bytes = 0;  // both ways, in one export
    for (int run = 0; run < kRuns; ++run) {
        simulator.ClearTranscript();
        std::string digits;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = module.ExportCommand(1, 0, digits);
        const auto end = std::chrono::steady_clock::now();
        if (!ok || digits.size() != 516) {
            std::fprintf(stderr, "export failed: %s\n", module.MessageText().c_str());
            return 1;
        }
        bytes = simulator.BytesToModule().size() + simulator.BytesFromModule().size();
        wallMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        boundMs.push_back(LineMs(bytes) + kPrescribedPausesMs);
    }
    module.LeaveControl();
    direct.ClosePort();
    module.SetCurrentTransport(nullptr);
    simulator.Stop();
    std::filesystem::remove_all(folder);

    std::vector<double> sorted = wallMs;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double bound = boundMs.front();
    std::printf("ExportCommand of one command, direct link, simulator in line-rate mode at 9600 baud\n");
    std::printf("bytes on the line: %zu (PC -> module and back)\n", bytes);
    std::printf("lower bound: %.1f ms (bytes %.1f ms + prescribed pauses %.1f ms)\n", bound,
                bound - kPrescribedPausesMs, kPrescribedPausesMs);
    std::printf("wall time over %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n", kRuns, sorted.front(), median,
                sorted.back());
    const double ratio = median / bound;
    std::printf("ratio (median / bound): %.3f (target <= %.2f) %s\n", ratio, kTarget,
                ratio < 1.0 ? "ok, see note" : ratio <= kTarget ? "ok" : "ABOVE TARGET");
    if (ratio < 1.0) {
        // The simulator paces both directions, but it takes a byte in as soon
        // as the kernel hands it over and starts its answer from there, so a
        // little of each pull's two byte times overlaps. Below 1 therefore
        // means the export itself adds no measurable time to the line's.
        std::printf("note: below 1, the simulated line overlaps part of each pull's byte times; "
                    "the export adds no measurable overhead\n");
    }
    return 0;
}
