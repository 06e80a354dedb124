// A millisecond tick from timer 0 (the same registers on both processors).
#pragma once

#include <stdint.h>

namespace bridge {

void StartClock();
// Milliseconds since the start; wraps after about 65 s, so compare differences.
uint16_t Milliseconds();
void WaitMs(uint16_t ms);

// How long the PC has been silent: restarted for every byte from the PC,
// counted in the tick and held at its largest value instead of wrapping, so a
// PC that was silent for minutes still counts as silent.
void RestartPcPause();
uint16_t PcPauseMs();

}  // namespace bridge
