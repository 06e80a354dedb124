// The marker in EEPROM bytes 0 and 1. The bridge keeps "BB" there. A PC that
// can talk to the board's own boot loader (STK500 version 1) but whose
// boot-loader exit would not leave the bridge reachable writes "Bb" through
// the boot loader instead; the bridge then starts straight in command relay
// and puts "BB" back, so the next plain start waits for the escape again.
#pragma once

#include <stdint.h>

namespace bridge {

constexpr uint16_t kMarkerAddress = 0;
constexpr uint8_t kMarkerIdle[2] = {'B', 'B'};
constexpr uint8_t kMarkerRelayRequest[2] = {'B', 'b'};

enum class MarkerStart : uint8_t {
    kWait,            // "BB": a plain start
    kWriteIdle,       // anything else (an erased EEPROM at the first start, or
                      // another program's data): write "BB" and wait
    kRelayWriteIdle,  // "Bb": the PC asked for the relay; write "BB", relay at once
};

// Pure, so the host tests it.
inline MarkerStart CheckMarker(uint8_t first, uint8_t second) {
    if (first == kMarkerIdle[0] && second == kMarkerIdle[1]) return MarkerStart::kWait;
    if (first == kMarkerRelayRequest[0] && second == kMarkerRelayRequest[1]) return MarkerStart::kRelayWriteIdle;
    return MarkerStart::kWriteIdle;
}

// Reads the marker, puts "BB" back when needed, and answers whether the
// bridge starts in command relay. Board only.
bool TakeRelayRequest();

}  // namespace bridge
