// CHardwareUart: one of the processor's USARTs, 8N1, received and sent
// through interrupts and ring buffers. Both processors place a USART's
// registers alike from its base address (control A, B, C, a reserved byte,
// rate low and high, data), so the base address picks the unit; the board
// file binds the unit's interrupt vectors to OnReceive and OnDataEmpty.
#pragma once

#include <avr/io.h>
#include <stdint.h>

#include "ring_buffer.h"

namespace bridge {

template <uint16_t kBase, uint16_t kRxSize, uint16_t kTxSize>
class CHardwareUart {
public:
    void Begin(uint32_t rate) {
        ControlB() = 0;
        SetRate(rate);
        ControlC() = _BV(UCSZ01) | _BV(UCSZ00);  // 8 data bits, no parity, one stop bit
        ControlB() = _BV(RXCIE0) | _BV(RXEN0) | _BV(TXEN0);
    }

    // The double-speed mode keeps every rate in use close at 16 MHz: 9615
    // baud (+0.2 %), 57143 baud (-0.8 %, the marker start's rate on the
    // ATmega328P) and 117647 baud (+2.1 %, within what a receiver tolerates).
    void SetRate(uint32_t rate) {
        const uint16_t divider = static_cast<uint16_t>((F_CPU + 4 * rate) / (8 * rate) - 1);
        ControlA() = _BV(U2X0);
        RateHigh() = static_cast<uint8_t>(divider >> 8);
        RateLow() = static_cast<uint8_t>(divider);
    }

    bool Get(uint8_t& byte) { return rx_.Get(byte); }
    bool CanPut() const { return !tx_.IsFull(); }
    // Waits for room; the data-empty interrupt makes it.
    void Put(uint8_t byte) {
        while (!tx_.Put(byte)) {
        }
        ControlB() = ControlB() | _BV(UDRIE0);
    }
    // Interrupt side.
    void OnReceive() {
        const bool framingError = ControlA() & _BV(FE0);
        const uint8_t byte = Data();
        // A framing error is noise on the line (or a break): not a byte to relay.
        // A full buffer drops the newest byte; the PC's own time-outs catch it.
        if (!framingError) rx_.Put(byte);
    }
    void OnDataEmpty() {
        uint8_t byte;
        if (tx_.Get(byte)) {
            Data() = byte;
        } else {
            ControlB() = ControlB() & static_cast<uint8_t>(~_BV(UDRIE0));
        }
    }

private:
    static volatile uint8_t& ControlA() { return _SFR_MEM8(kBase + 0); }
    static volatile uint8_t& ControlB() { return _SFR_MEM8(kBase + 1); }
    static volatile uint8_t& ControlC() { return _SFR_MEM8(kBase + 2); }
    static volatile uint8_t& RateLow() { return _SFR_MEM8(kBase + 4); }
    static volatile uint8_t& RateHigh() { return _SFR_MEM8(kBase + 5); }
    static volatile uint8_t& Data() { return _SFR_MEM8(kBase + 6); }

    CRingBuffer<kRxSize> rx_;
    CRingBuffer<kTxSize> tx_;
};

}  // namespace bridge
