// Arduino Uno / Nano: the PC on the USART, the module on the software UART.
#include <avr/interrupt.h>

#include "board.h"
#include "module_reset.h"
#include "soft_uart.h"

namespace bridge {

namespace {

CPcUart g_pc;
CSoftUart g_module;

}  // namespace

CPcUart& PcLine() { return g_pc; }

void StartModuleLine() {
    ReleaseModuleReset();
    g_module.Begin(kModuleRate);
}

void SetModuleRate(uint32_t rate) { g_module.SetRate(rate); }
bool GetModuleByte(uint8_t& byte) { return g_module.Get(byte); }
void PutModuleByte(uint8_t byte) { g_module.Put(byte); }

}  // namespace bridge

ISR(USART_RX_vect) { bridge::g_pc.OnReceive(); }
ISR(USART_UDRE_vect) { bridge::g_pc.OnDataEmpty(); }
ISR(TIMER1_CAPT_vect) { bridge::g_module.OnStartEdge(); }
