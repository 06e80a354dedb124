#include "eeprom_marker.h"

#include <avr/eeprom.h>

namespace bridge {

bool TakeRelayRequest() {
    uint8_t* const address = reinterpret_cast<uint8_t*>(kMarkerAddress);
    const MarkerStart start = CheckMarker(eeprom_read_byte(address), eeprom_read_byte(address + 1));
    if (start != MarkerStart::kWait) {
        // update, not write: a byte that already holds its value is not worn again.
        eeprom_update_byte(address, kMarkerIdle[0]);
        eeprom_update_byte(address + 1, kMarkerIdle[1]);
    }
    return start == MarkerStart::kRelayWriteIdle;
}

}  // namespace bridge
