// The module's reset pin, the same way on every board (see board_pins.h).
#pragma once

#include "board.h"
#include "clock.h"

namespace bridge {

// Released: an input without pull-up, so a 3.3 V module is never driven high.
inline void ReleaseModuleReset() {
    BRIDGE_RESET_PORT &= static_cast<uint8_t>(~_BV(BRIDGE_RESET_BIT));
    BRIDGE_RESET_DDR &= static_cast<uint8_t>(~_BV(BRIDGE_RESET_BIT));
}

inline void PulseModuleReset() {
    BRIDGE_RESET_DDR |= _BV(BRIDGE_RESET_BIT);  // output, low
    WaitMs(kModuleResetPulseMs);
    ReleaseModuleReset();
}

}  // namespace bridge
