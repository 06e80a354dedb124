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
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/full_read_bench.h"
#include "desk/link/shield_proxy.h"
#include "sim/host/arduino_board_personality.h"

namespace {

constexpr int kRuns = 3;
constexpr double kTarget = 1.1;
// The reply delay the PC asks of the module through a bridge ("y" with 1 ms).
constexpr double kReplyDelayMs = 1.0;

// Every command and every pull gets one reply.
double Replies(const std::string& toModule) {
    return static_cast<double>(std::count_if(toModule.begin(), toModule.end(), [](char c) {
        return c == bench::kPull || bench::IsCommandCharacter(static_cast<unsigned char>(c));
    }));
}

}  // namespace

int main() {
    sim::SimOptions options;
    options.personalityFactory = [] {
        sim::ArduinoBoardOptions board;
        board.bootLoader = sim::BoardBootLoader::kOptiboot;
        return std::make_unique<sim::CArduinoBoardPersonality>(board);
    };
    const std::vector<bench::FullReadRun> runs = bench::MeasureFullReads(options, kRuns, [](CProgramData& data) {
        return data.module.CurrentTransport() == &data.module.Transports().Shield();
    });
    if (runs.empty()) return 1;
    const bench::FullReadRun& first = runs.front();
    const double bytes = static_cast<double>(first.toModule.size()) + first.fromModule;
    const double pausesMs = bench::PrescribedPausesMs(first.toModule, CShieldProxy::kConnectedSendPacingMs, true) +
                            kReplyDelayMs * Replies(first.toModule);
    const double strict = bench::LineMs(bytes) + pausesMs;
    const double bound = bench::LineMs(first.fromModule + bench::Pulls(first.toModule)) + pausesMs;
    bench::PrintFullReadReport({"through an Arduino Uno's bridge", "board", "lower", bytes, strict, bound, kTarget},
                               runs);
    return 0;
}
