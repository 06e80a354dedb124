/*
 * Runs the bridge sketch as a small state machine that is fed one PC byte at a time. Escape bytes
 * move it between waiting, relaying to the module personality, and relaying to the module's boot
 * loader core. CModuleSide wraps the module personality on its own 9600-baud line and forwards its
 * replies to whatever line the latest call passed in, so each entry point first calls Use. Start
 * must run before bytes arrive, because the EEPROM marker it reads can put the sketch straight
 * into module relay.
 */
#include "sim/host/bridge_sketch.h"

#include "sim/host/module_line_behind_host.h"
#include "sim/module_personality.h"

namespace sim {

namespace {

// Each of the escape, module-relay and boot-pass bytes gets its own one-byte answer, sent before
// the state changes.
constexpr std::uint8_t kEscape = 0xBB;
constexpr std::uint8_t kEscapeAnswer = 0xCC;
constexpr std::uint8_t kModuleRelay = 0xDD;
constexpr std::uint8_t kModuleRelayAnswer = 0xEE;
constexpr std::uint8_t kBootPass = 0xAA;
constexpr std::uint8_t kBootPassAnswer = 0xFF;
// Leaves a relay only when the far side is idle; otherwise it is relayed as an ordinary byte.
constexpr std::uint8_t kLeaveRelay = '?';
// The module's own line, whatever the PC's side runs at.

std::string One(std::uint8_t byte) { return std::string(1, static_cast<char>(byte)); }

}  // namespace

// The module behind the bridge: the module personality on a line of its own
// (9600 baud), whose replies the sketch passes on to the PC.
class CBridgeSketch::CModuleSide final : public CModuleLineBehindHost {
public:
    explicit CModuleSide(const Faults& faults) : faults_(faults), module_(MakeModulePersonality()) {}

    CSimPersonality& Module() { return *module_; }

    // The silent-module switch drops every module reply here, so the module still changes its own
    // state but the PC hears nothing.
    void SendAt(std::uint64_t atMs, std::string_view bytes) override {
        if (faults_.silentModule) return;
        Outer().SendAt(atMs, bytes);
    }
    void CancelPendingReplies() override { Outer().CancelPendingReplies(); }

private:
    // Refers to the owning sketch's faults_, so a switch flipped later through FaultSwitches takes
    // effect on the next reply.
    const Faults& faults_;
    std::unique_ptr<CSimPersonality> module_;
};

// faults_ is declared before module_, so the reference handed to CModuleSide binds to an already
// built member.
CBridgeSketch::CBridgeSketch(BootLoaderTargetPtr bootTarget) : module_(std::make_unique<CModuleSide>(faults_)) {
    if (bootTarget) boot_ = std::make_unique<CBootLoaderCore>(std::move(bootTarget));
}

CBridgeSketch::~CBridgeSketch() = default;

void CBridgeSketch::Start(BoardEeprom* eeprom, ISimLine& line) {
    // A restart ends any boot-loader pass-through that was still running.
    if (boot_) boot_->Stop();
    state_ = State::kWaiting;
    startedFromMarker_ = false;
    // Without an EEPROM, or with one shorter than two bytes, the sketch simply waits for the
    // escape.
    if (eeprom == nullptr || eeprom->size() < 2) return;
    BoardEeprom& e = *eeprom;
    // The marker is consumed: it is rewritten to idle, so the next start waits for the escape
    // again unless the PC sets it anew.
    if (e[0] == kMarkerFirst && e[1] == kMarkerRelay) {
        e[1] = kMarkerIdle;
        startedFromMarker_ = true;
        state_ = State::kModuleRelay;
        line.Note("bridge: marker found, relaying to the module");
    } else if (e[0] != kMarkerFirst || e[1] != kMarkerIdle) {
        // First start on this board.
        e[0] = kMarkerFirst;
        e[1] = kMarkerIdle;
    }
}

void CBridgeSketch::OnByte(std::uint8_t byte, ISimLine& line) {
    // Both adapters are pointed at the current line so that replies produced by this byte go out
    // on it.
    module_->Use(line);
    bootReplies_.Use(line);
    switch (state_) {
        case State::kWaiting:
        case State::kEscaped:
            // The escape is taken in both waiting and escaped states, so a repeated 0xBB is
            // answered again.
            if (byte == kEscape) {
                // With the fault on, the state is left as it was, so an earlier escape still
                // counts.
                if (faults_.silentEscape) {
                    line.Note("fault: the bridge does not answer the escape");
                    return;
                }
                line.Send(One(kEscapeAnswer));
                state_ = State::kEscaped;
            } else if (byte == kModuleRelay && state_ == State::kEscaped) {
                line.Send(One(kModuleRelayAnswer));
                state_ = State::kModuleRelay;
            } else if (byte == kBootPass && state_ == State::kEscaped && boot_) {
                // The bridge resets the module into its boot loader and relays from now on.
                line.Send(One(kBootPassAnswer));
                boot_->Start();
                state_ = State::kBootRelay;
            } else {
                // Any other byte, including 0xDD or 0xAA without a preceding escape, cancels the
                // escape.
                state_ = State::kWaiting;
            }
            return;
        case State::kModuleRelay:
            // The module counts as between exchanges when it has no deadline pending.
            if (byte == kLeaveRelay && !module_->Module().NextDeadlineMs()) {
                state_ = State::kWaiting;
                return;
            }
            module_->Module().OnByte(byte, *module_);
            return;
        case State::kBootRelay:
            if (byte == kLeaveRelay && boot_->BetweenCommands()) {
                boot_->Stop();
                state_ = State::kWaiting;
                return;
            }
            // The bridge talks to the module at the module's own rate, whatever the PC set.
            boot_->OnByte(byte, 0, bootReplies_);
            return;
    }
}

// Only the module personality's deadline is reported.
std::optional<std::uint64_t> CBridgeSketch::NextDeadlineMs() const { return module_->Module().NextDeadlineMs(); }

void CBridgeSketch::OnTimer(ISimLine& line) {
    module_->Use(line);
    module_->Module().OnTimer(*module_);
}

void CBridgeSketch::OnClientClosed(ISimLine& line) {
    module_->Use(line);
    module_->Module().OnClientClosed(*module_);
    // The boot loader core is abandoned in whatever state it was, after the module has seen the
    // close.
    if (boot_) boot_->Abandon();
}

}  // namespace sim
