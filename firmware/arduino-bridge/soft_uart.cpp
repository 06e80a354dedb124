#include "soft_uart.h"

#include <avr/interrupt.h>
#include <avr/io.h>

#include "board_pins.h"

namespace bridge {

namespace {

// Waits until timer 1 has reached the count `at`, which lies less than half
// the counter's range ahead (a 9600-baud byte is 16667 counts).
inline void WaitUntil(uint16_t at) {
    while (static_cast<int16_t>(TCNT1 - at) < 0) {
    }
}

inline void SetTx(bool high) {
    if (high) {
        BRIDGE_SOFT_TX_PORT |= _BV(BRIDGE_SOFT_TX_BIT);
    } else {
        BRIDGE_SOFT_TX_PORT &= static_cast<uint8_t>(~_BV(BRIDGE_SOFT_TX_BIT));
    }
}

inline bool RxHigh() { return BRIDGE_SOFT_RX_PIN & _BV(BRIDGE_SOFT_RX_BIT); }

}  // namespace

void CSoftUart::Begin(uint32_t rate) {
    SetTx(true);  // idle line before the pin drives
    BRIDGE_SOFT_TX_DDR |= _BV(BRIDGE_SOFT_TX_BIT);
    // The pull-up keeps an unconnected module line idle instead of noisy.
    BRIDGE_SOFT_RX_DDR &= static_cast<uint8_t>(~_BV(BRIDGE_SOFT_RX_BIT));
    BRIDGE_SOFT_RX_PORT |= _BV(BRIDGE_SOFT_RX_BIT);
    SetRate(rate);
    TCCR1A = 0;
    TCCR1B = _BV(ICNC1) | _BV(CS10);  // free-running at the clock; capture on the falling edge, filtered
    TIFR1 = _BV(ICF1);
    TIMSK1 = _BV(ICIE1);
}

void CSoftUart::SetRate(uint32_t rate) { bitCycles_ = static_cast<uint16_t>((F_CPU + rate / 2) / rate); }

void CSoftUart::Put(uint8_t byte) {
    const uint16_t bit = bitCycles_;
    const uint8_t sreg = SREG;
    cli();
    uint16_t at = TCNT1;
    SetTx(false);  // start bit
    for (uint8_t i = 0; i < 8; ++i) {
        at += bit;
        WaitUntil(at);
        SetTx(byte & 1);
        byte >>= 1;
    }
    at += bit;
    WaitUntil(at);
    SetTx(true);  // stop bit
    WaitUntil(at + bit);
    SREG = sreg;
}

void CSoftUart::OnStartEdge() {
    const uint16_t bit = bitCycles_;
    uint16_t at = ICR1 + bit + bit / 2;  // the middle of data bit 0
    uint8_t byte = 0;
    for (uint8_t i = 0; i < 8; ++i) {
        WaitUntil(at);
        byte >>= 1;
        if (RxHigh()) byte |= 0x80;
        at += bit;
    }
    WaitUntil(at);  // the middle of the stop bit
    // A low stop bit is a framing error (noise, or the module held in reset).
    if (RxHigh()) rx_.Put(byte);
    // The data bits' falling edges set the capture flag too; they start nothing.
    TIFR1 = _BV(ICF1);
}

}  // namespace bridge
