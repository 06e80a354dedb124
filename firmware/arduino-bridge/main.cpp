// The bridge between the PC and the Orvani module on an Arduino-type board.
// What it answers is in bridge_relay.h; the wiring in board_pins.h.
#include <avr/interrupt.h>

#include "board.h"
#include "bridge_relay.h"
#include "clock.h"
#include "eeprom_marker.h"
#include "module_reset.h"

namespace bridge {

namespace {

void ChangeModule(ModuleChange change) {
    switch (change) {
        case ModuleChange::kNone: return;
        case ModuleChange::kToBootLoader:
            // The module's boot loader listens after a reset; the loader on the
            // PC waits 250 ms before its handshake, time enough for this pulse.
            PulseModuleReset();
            SetModuleRate(kModuleBootRate);
            break;
        case ModuleChange::kToProgram:
            SetModuleRate(kModuleRate);
            PulseModuleReset();
            break;
    }
    // The pulse kept the loop busy; that time is no silence of the PC.
    RestartPcPause();
}

void PassPcBytes(CBridgeRelay& relay) {
    uint8_t byte;
    while (PcLine().Get(byte)) {
        const uint16_t pauseMs = PcPauseMs();
        RestartPcPause();
        const RelayStep step = relay.OnPcByte(byte, pauseMs);
        if (step.answer) PcLine().Put(step.answerByte);
        if (step.forward) PutModuleByte(byte);
        ChangeModule(step.change);
    }
}

void PassModuleBytes(const CBridgeRelay& relay) {
    uint8_t byte;
    // A byte stays with the module line while the PC's buffer is full.
    while (PcLine().CanPut() && GetModuleByte(byte)) {
        if (relay.RelaysModuleBytes()) PcLine().Put(byte);
    }
}

}  // namespace

}  // namespace bridge

int main() {
    using namespace bridge;
    StartClock();
    // Started from the marker, the PC is still at its boot loader's rate
    // (board.h): the relay begins at once, on that rate.
    const bool relayAtOnce = TakeRelayRequest();
    PcLine().Begin(relayAtOnce ? kMarkerPcRate : kPcRate);
    StartModuleLine();
    CBridgeRelay relay(relayAtOnce ? RelayMode::kCommandRelay : RelayMode::kWaiting);
    sei();
    for (;;) {
        PassPcBytes(relay);
        PassModuleBytes(relay);
    }
}
