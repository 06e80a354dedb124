// The line between a host board and the module behind it, as the module
// personality sees it: the module's own serial port at 9600 baud, with no
// modem lines, that never leaves the bus and has nowhere else to hand over
// to. Time, outcomes and the stored contents are the outer line's. Each host
// decides where the module's replies go (straight to the PC, a mailbox, a
// queue the host program reads), so SendAt and CancelPendingReplies stay
// with it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sim/personality.h"

namespace sim {

class CModuleLineBehindHost : public ISimLine {
public:
    static constexpr std::uint32_t kModuleRate = 9600;

    void Use(ISimLine& outer) { outer_ = &outer; }

    std::uint64_t NowMs() const override { return outer_->NowMs(); }
    std::uint32_t BaudRate() const override { return kModuleRate; }
    std::optional<SimOutcome> TakeOutcome(OutcomeTarget target) override { return outer_->TakeOutcome(target); }
    SimModuleState& State() override { return outer_->State(); }
    void SwitchTo(std::unique_ptr<CSimPersonality>) override { Note("left its program"); }
    void Note(std::string_view text) override { outer_->Note("module: " + std::string(text)); }
    SimLineSignals LineSignals() const override { return {}; }
    void Reenumerate(const std::string&, std::uint32_t) override {}
    std::string PortName() const override { return outer_->PortName(); }
    void SetPortIdentity(const std::string&, const std::string&) override {}

protected:
    ISimLine& Outer() const { return *outer_; }

private:
    ISimLine* outer_ = nullptr;
};

}  // namespace sim
