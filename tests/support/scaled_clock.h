// CScaledClock: the PC side's clock for a test against the simulator when
// the code under test paces itself (polls every 50 ms, waits 1.5 s): its
// waits pass at the simulator's time scale, so they keep their proportion to
// the module's durations while the test runs as fast as the module does.
#pragma once

#include <chrono>
#include <thread>

#include "common/platform/clock.h"

class CScaledClock final : public platform::IClock {
public:
    // scale: real time per clock time, as the simulator's time scale.
    explicit CScaledClock(double scale) : scale_(scale > 0 ? scale : 1.0) {}

    std::uint64_t NowMs() override {
        const auto real = std::chrono::steady_clock::now() - start_;
        return static_cast<std::uint64_t>(std::chrono::duration<double, std::milli>(real).count() / scale_);
    }
    void SleepMs(std::uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms * scale_));
    }

private:
    double scale_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
