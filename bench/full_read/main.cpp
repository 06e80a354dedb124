// bench_full_read: wall time of a full read of the demo module (the group
// reader, then the command reader over every row) against the simulator in
// line-rate mode at 9600 baud, as a multiple of the line's lower bound plus
// the pauses the protocol prescribes.
//
// The prescribed pauses: the 2 ms pacing before every command and argument
// byte (the pulling spaces are not paced) and the 50 ms pause after the first
// argument of "c", "d", "e", "g", "n", "p", "t" and "u".
// The line: every byte takes 10 bit times. Two bounds are printed:
// - strict: every byte after its pause, one after another (as on a port
//   whose flush waits until the byte has left);
// - overlapping: bytes may travel while the PC pauses (the simulator's
//   pseudo-terminal lets the writer go on at once, and the module answers a
//   command while the PC still waits out its 50 ms), so only the pulls (a
//   space out, a value back, strictly one after the other) add line time to
//   the pauses. Nothing can beat this one; the ratio is taken against it.
// Target: at most 1.3.
#include <cstdio>
#include <vector>

#include "bench/support/full_read_bench.h"
#include "desk/link/timed_link.h"

namespace {

constexpr int kRuns = 3;
constexpr double kTarget = 1.3;

}  // namespace

int main() {
    const std::vector<bench::FullReadRun> runs =
        bench::MeasureFullReads(sim::SimOptions{}, kRuns, [](CProgramData&) { return true; });
    if (runs.empty()) return 1;
    const bench::FullReadRun& first = runs.front();
    const double bytes = static_cast<double>(first.toModule.size()) + first.fromModule;
    const double pausesMs = bench::PrescribedPausesMs(first.toModule, CTimedLink::kDefaultSendPacingMs, false);
    const double strict = bench::LineMs(bytes) + pausesMs;
    const double bound = bench::LineMs(2.0 * bench::Pulls(first.toModule)) + pausesMs;  // a space out, a value back
    bench::PrintFullReadReport({"direct link", "module", "overlapping", bytes, strict, bound, kTarget},
                               runs);
    return 0;
}
