// Our bridge software on a host board, as the PC meets it: it waits for the
// escape 0xBB (answer 0xCC); then 0xDD (answer 0xEE) starts relaying to the
// module, or 0xAA (answer 0xFF) resets the module into its boot loader and
// relays to that. "?" while the module (or its boot loader) is between
// exchanges ends the relay, back to waiting for the escape.
//
// At start it looks at its EEPROM marker: "Bb" (left there by the PC through
// the board's boot loader) means the PC wants the module straight away: the
// sketch writes "BB" back and relays at once, on the rate the PC already has.
#pragma once

#include <memory>
#include <optional>

#include "sim/bootloader/boot_loader_core.h"
#include "sim/bootloader/line_replies.h"
#include "sim/host/board_boot_loader.h"
#include "sim/personality.h"

namespace sim {

class CBridgeSketch {
public:
    enum class State { kWaiting, kEscaped, kModuleRelay, kBootRelay };

    // Faults of the bridge: it never answers the escape; the module behind
    // it never answers.
    struct Faults {
        bool silentEscape = false;
        bool silentModule = false;
    };

    // bootTarget: the module's boot loader for the pass-through; without one
    // 0xAA is not answered.
    explicit CBridgeSketch(BootLoaderTargetPtr bootTarget = nullptr);
    ~CBridgeSketch();
    CBridgeSketch(const CBridgeSketch&) = delete;
    CBridgeSketch& operator=(const CBridgeSketch&) = delete;

    // The sketch starts (power-up, reset, the boot loader handing over).
    // eeprom: the board's, or nothing for a board without one.
    void Start(BoardEeprom* eeprom, ISimLine& line);
    void OnByte(std::uint8_t byte, ISimLine& line);
    std::optional<std::uint64_t> NextDeadlineMs() const;
    void OnTimer(ISimLine& line);
    void OnClientClosed(ISimLine& line);

    State CurrentState() const { return state_; }
    // Set when the last start found the marker.
    bool StartedFromMarker() const { return startedFromMarker_; }
    Faults& FaultSwitches() { return faults_; }

private:
    class CModuleSide;

    State state_ = State::kWaiting;
    bool startedFromMarker_ = false;
    Faults faults_;
    std::unique_ptr<CModuleSide> module_;
    std::unique_ptr<CBootLoaderCore> boot_;
    CLineReplies bootReplies_;
};

// The EEPROM marker bytes.
inline constexpr std::uint8_t kMarkerFirst = 'B';
inline constexpr std::uint8_t kMarkerIdle = 'B';
inline constexpr std::uint8_t kMarkerRelay = 'b';

}  // namespace sim
