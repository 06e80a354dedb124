// The board's two lines. board_atmega328p.cpp and
// board_atmega2560.cpp implement it; the build compiles the one that matches
// the processor.
#pragma once

#include <stdint.h>

#include "board_pins.h"
#include "uart.h"

namespace bridge {

// The PC talks at 9600 baud once the board's boot loader has handed over.
constexpr uint32_t kPcRate = 9600;
// A start from the EEPROM marker (eeprom_marker.h) is the one exception. The
// PC wrote the marker through the board's old STK500 boot loader (the
// ATmegaBOOT of Duemilanove and Nano boards), then told it to leave, and
// takes no further step: it goes on talking at that boot loader's rate, so
// the bridge must meet it there. That rate is 57600 baud on ATmega328P
// boards; an ATmega168 build would use 19200, that boot loader's rate on
// those boards. The Mega's boot loader speaks STK500 version 2, through which
// the PC never writes the marker (it leaves it and sends the escape at 9600):
// a marker found there keeps 9600, where the PC's escape will look.
#if defined(__AVR_ATmega328P__)
constexpr uint32_t kMarkerPcRate = 57600;
#else
constexpr uint32_t kMarkerPcRate = kPcRate;
#endif
// The module's command protocol.
constexpr uint32_t kModuleRate = 9600;
// The module's boot loader listens at 115200 baud after a reset; the PC stays
// at 9600, so the bridge buffers the module's faster replies (a 256-byte block
// read arrives in 23 ms and leaves to the PC in 270 ms).
constexpr uint32_t kModuleBootRate = 115200;
// Long enough for the module to take a reset, short beside the 250 ms the
// loader waits before its boot loader handshake.
constexpr uint16_t kModuleResetPulseMs = 50;

// Module bytes can arrive in a burst 12 times faster than they leave to the
// PC: the send buffer to the PC takes most of a block read.
using CPcUart = CHardwareUart<kPcUsartBase, 64, 256>;
CPcUart& PcLine();

// 9600 baud, reset released.
void StartModuleLine();
void SetModuleRate(uint32_t rate);
bool GetModuleByte(uint8_t& byte);
void PutModuleByte(uint8_t byte);

}  // namespace bridge
