// Arduino Mega 2560: the PC on USART0, the module on USART1.
#include <avr/interrupt.h>

#include "board.h"
#include "module_reset.h"

namespace bridge {

namespace {

using CModuleUart = CHardwareUart<kModuleUsartBase, 64, 64>;

// Both lines live in this file's unnamed namespace; the ISRs at the end of the file reach them as
// bridge::g_pc and bridge::g_module.
CPcUart g_pc;
CModuleUart g_module;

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

// USART0 belongs to the PC and USART1 to the module. Each receive vector fills that UART's receive
// buffer, and each data-empty vector drains its send buffer.
ISR(USART0_RX_vect) { bridge::g_pc.OnReceive(); }
ISR(USART0_UDRE_vect) { bridge::g_pc.OnDataEmpty(); }
ISR(USART1_RX_vect) { bridge::g_module.OnReceive(); }
ISR(USART1_UDRE_vect) { bridge::g_module.OnDataEmpty(); }
