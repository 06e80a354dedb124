// CSoftUart: a software UART, 8N1, for a processor whose USART serves the PC.
// Timer 1 runs free at the processor clock and times every bit against
// absolute counts, so loop overhead never adds up over a byte.
//
// Receive is interrupt-driven: the start bit's falling edge on the capture pin
// (ICP1) latches the count in hardware and raises the capture interrupt,
// which samples the eight data bits in their middles and the stop bit, and
// queues the byte. The interrupt lasts about one byte (1 ms at 9600 baud,
// 87 us at 115200); the PC's USART holds two bytes meanwhile.
//
// Send waits for each bit with interrupts off (one byte: 1 ms at 9600 baud),
// so the edges stay exact at 115200 too. The line is half duplex: a byte the
// module sends while the board sends is lost. The module answers commands and
// never talks while a command is being sent, so this costs nothing.
#pragma once

#include <stdint.h>

#include "ring_buffer.h"

namespace bridge {

class CSoftUart {
public:
    void Begin(uint32_t rate);
    void SetRate(uint32_t rate);
    bool Get(uint8_t& byte) { return rx_.Get(byte); }
    void Put(uint8_t byte);
    // The capture interrupt.
    void OnStartEdge();

private:
    volatile uint16_t bitCycles_ = 0;
    CRingBuffer<64> rx_;
};

}  // namespace bridge
