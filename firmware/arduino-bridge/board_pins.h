// Where the module is wired, per processor. The PC is always on USART0 (the
// board's USB serial converter, Arduino pins D0 and D1).
//
// Arduino Uno / Nano (ATmega328P): the only USART belongs to the PC, so the
// module gets a software UART.
//   D8  PB0  module TX -> board   software UART receive; the pin is timer 1's
//                                 capture input, so the start edge is timed by
//                                 the hardware, not by interrupt latency
//   D9  PB1  board -> module RX   software UART send
//   D4  PD4  module reset         open drain: driven low for a pulse, else
//                                 released (the module's own pull-up holds it)
//
// Arduino Mega 2560 (ATmega2560):
//   D18 PD3  TX1 -> module RX     USART1
//   D19 PD2  RX1 <- module TX     USART1
//   D4  PG5  module reset         open drain, as on the Uno
#pragma once

#include <avr/io.h>
#include <stdint.h>

#if defined(__AVR_ATmega328P__)

#define BRIDGE_RESET_DDR DDRD
#define BRIDGE_RESET_PORT PORTD
#define BRIDGE_RESET_BIT PD4

#define BRIDGE_SOFT_RX_PIN PINB
#define BRIDGE_SOFT_RX_PORT PORTB
#define BRIDGE_SOFT_RX_DDR DDRB
#define BRIDGE_SOFT_RX_BIT PB0  // ICP1
#define BRIDGE_SOFT_TX_PORT PORTB
#define BRIDGE_SOFT_TX_DDR DDRB
#define BRIDGE_SOFT_TX_BIT PB1

#elif defined(__AVR_ATmega2560__)

#define BRIDGE_RESET_DDR DDRG
#define BRIDGE_RESET_PORT PORTG
#define BRIDGE_RESET_BIT PG5

constexpr uint16_t kModuleUsartBase = 0xC8;  // USART1

#else
#error "the bridge knows the ATmega328P and the ATmega2560"
#endif

constexpr uint16_t kPcUsartBase = 0xC0;  // USART0 on both
