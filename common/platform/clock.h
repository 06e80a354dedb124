// Time as the program sees it: a monotonic millisecond clock and sleep.
//
// Every wait of the system goes through here, so tests can install a
// VirtualClock and exercise long waits (a 10 s port follow, a 40 s reset)
// without sleeping.
#pragma once

#include <cstdint>
#include <mutex>

namespace platform {

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary fixed point; never goes backwards.
    virtual std::uint64_t NowMs() = 0;
    virtual void SleepMs(std::uint32_t ms) = 0;
};

// The clock in force for the whole process (the real one unless a test
// installed another).
IClock& Clock();
inline std::uint64_t NowMs() { return Clock().NowMs(); }
inline void SleepMs(std::uint32_t ms) { Clock().SleepMs(ms); }

// A clock whose time moves only when something sleeps on it or a test
// advances it. Thread-safe.
class VirtualClock final : public IClock {
public:
    std::uint64_t NowMs() override;
    void SleepMs(std::uint32_t ms) override;
    void Advance(std::uint64_t ms);
    // Total time slept through this clock (what a test asserts on).
    std::uint64_t SleptMs();

private:
    std::mutex mutex_;
    std::uint64_t now_ = 0;
    std::uint64_t slept_ = 0;
};

// Installs a clock for the lifetime of this object (tests only).
class ScopedClock {
public:
    explicit ScopedClock(IClock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    IClock* previous_;
};

}  // namespace platform
