/*
 * Timer 0 in clear-on-compare mode interrupts once per millisecond. The ISR advances a wrapping
 * millisecond count and a PC pause count that stops at 0xFFFF. The readers copy each 16-bit value
 * with interrupts blocked, because the processor reads it in two byte accesses.
 */
#include "clock.h"

#include <avr/interrupt.h>
#include <avr/io.h>
#include <util/atomic.h>

namespace bridge {

namespace {

// 16 MHz / 64 = 250 kHz; 250 counts are one millisecond.
constexpr uint8_t kTicksPerMs = 250;
static_assert(F_CPU == 16000000UL, "the tick assumes a 16 MHz clock");

volatile uint16_t g_milliseconds = 0;
volatile uint16_t g_pcPauseMs = 0;

uint16_t ReadAtomic(const volatile uint16_t& value) {
    uint16_t copy = 0;
    ATOMIC_BLOCK(ATOMIC_RESTORESTATE) { copy = value; }
    return copy;
}

}  // namespace

void StartClock() {
    TCCR0A = _BV(WGM01);              // clear the count on compare match A
    TCCR0B = _BV(CS01) | _BV(CS00);   // clock / 64
    OCR0A = kTicksPerMs - 1;
    TIMSK0 = _BV(OCIE0A);
}

uint16_t Milliseconds() { return ReadAtomic(g_milliseconds); }

void WaitMs(uint16_t ms) {
    const uint16_t start = Milliseconds();
    // The unsigned difference survives the wrap: with start 65530 and now 4, it gives 10.
    while (static_cast<uint16_t>(Milliseconds() - start) < ms) {
    }
}

void RestartPcPause() {
    ATOMIC_BLOCK(ATOMIC_RESTORESTATE) { g_pcPauseMs = 0; }
}

uint16_t PcPauseMs() { return ReadAtomic(g_pcPauseMs); }

}  // namespace bridge

ISR(TIMER0_COMPA_vect) {
    bridge::g_milliseconds = bridge::g_milliseconds + 1;
    if (bridge::g_pcPauseMs != 0xFFFF) bridge::g_pcPauseMs = bridge::g_pcPauseMs + 1;
}
