// The boot loaders of Arduino-type host boards, as the shield transport
// meets them: how each one is recognised on the line, and how it is told to
// start the board's sketch (our bridge software). Every exchange is a yes/no
// on a CTimedLink at its current reply timeout and pacing; the order of the
// probes and the baud rates belong to CShieldProxy.
//
// STK500 version 1 (older ATmega boot loaders, optiboot): each command ends
// with a space and is answered 0x14, its data, 0x10.
// STK500 version 2 (Mega-type boards, the SAMD21 boot loader): framed
// messages, common/serial/stk500v2_message.h.
// AVR109 ("caterina", Leonardo-type boards) and SAM-BA (Due-type boards):
// one-letter commands.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "desk/link/timed_link.h"

namespace shield_boot_loader {

// How long the reset lines stay low, and how long the boot loader gets to
// start after they are raised again.
inline constexpr std::uint32_t kResetPulseMs = 50;
inline constexpr std::uint32_t kResetSettleMs = 150;

// Reset the board into its boot loader: RTS and DTR low, 50 ms, high again,
// 150 ms, purge.
bool ResetBoard(CTimedLink& link);
// Boards with a USB boot loader restart into it when their port is opened at
// 1200 baud and the lines drop: 1200 baud, RTS and DTR low, 50 ms, high. The
// caller closes the port and follows the board to where it reappears.
bool TouchAt1200Baud(CTimedLink& link);

// STK500 version 1: get sync, then sign-on answered "AVR ISP".
bool Stk500v1Check(CTimedLink& link);
// Optiboot: get parameter 0x81 answered with one byte.
bool OptibootCheck(CTimedLink& link);
// Optiboot and STK500 version 1: leave programming (no answer awaited: the
// sketch starts at once).
bool OptibootLeave(CTimedLink& link);
// The EEPROM marker that makes our bridge start in bridge mode at the next
// start of the sketch: the marker bytes must read "BB" (the bridge is
// installed), "Bb" is written and read back, then programming is left.
bool ArmEepromMarker(CTimedLink& link);

// STK500 version 2: get-parameter answered with status 0.
bool Stk500v2Check(CTimedLink& link);
// STK500 version 2: leave programming mode, answered with status 0.
bool Stk500v2Leave(CTimedLink& link);

// AVR109: "!" answered "?", then "S" answered with the loader's name.
bool CaterinaCheck(CTimedLink& link);
// AVR109: exit the boot loader, answered CR.
bool CaterinaLeave(CTimedLink& link);

// SAM-BA: "N" (binary mode), then "#" answered LF CR.
bool SambaCheck(CTimedLink& link);
// SAM-BA: the two register writes that make the board boot from flash and
// reset it into the sketch.
bool SambaBootSketch(CTimedLink& link);

}  // namespace shield_boot_loader
