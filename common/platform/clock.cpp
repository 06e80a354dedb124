/*
 * Routes every time query and sleep of the process through one atomic pointer. The pointer starts
 * at a clock built on std::chrono::steady_clock, and ScopedClock can swap it for another.
 * VirtualClock keeps its own time under a mutex and counts slept time apart from advanced time.
 * ScopedClock puts back the pointer it replaced, so nested installs must end in reverse order.
 */
#include "common/platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

class SystemClock final : public IClock {
public:
    // steady_clock is monotonic, so this never goes backwards when the wall clock is changed.
    std::uint64_t NowMs() override {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void SleepMs(std::uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

SystemClock g_system_clock;
std::atomic<IClock*> g_clock{&g_system_clock};

}  // namespace

IClock& Clock() { return *g_clock.load(std::memory_order_acquire); }

std::uint64_t VirtualClock::NowMs() {
    std::lock_guard lock(mutex_);
    return now_;
}

void VirtualClock::SleepMs(std::uint32_t ms) {
    std::lock_guard lock(mutex_);
    now_ += ms;
    slept_ += ms;
}

// Moves now_ but not slept_, so SleptMs counts only waits the code itself made.
void VirtualClock::Advance(std::uint64_t ms) {
    std::lock_guard lock(mutex_);
    now_ += ms;
}

std::uint64_t VirtualClock::SleptMs() {
    std::lock_guard lock(mutex_);
    return slept_;
}

ScopedClock::ScopedClock(IClock& clock) : previous_(g_clock.exchange(&clock)) {}
ScopedClock::~ScopedClock() { g_clock.store(previous_); }

}  // namespace platform
