// CBridgeRelay: what the bridge does with each byte from the PC, and whether
// the module's bytes go on to the PC. Plain C++ without the processor's
// headers, so the host builds and tests the same code the board runs.
//
//   waiting        the module is not reached; the PC's bytes are dropped
//     0xBB         answered 0xCC, the bridge is armed
//   armed
//     0xDD         answered 0xEE: command relay (9600 baud to the module)
//     0xAA         answered 0xFF: the module is reset into its boot loader and
//                  the bridge relays to it at the boot loader's rate
//     0xBB         answered 0xCC again: the PC retries when an answer came late
//     other        disarms: back where the escape began, and the byte is
//                  handled there (dropped while waiting, relayed in relay)
//   command relay  every byte goes to the module and back, except:
//     "?"          leaves the relay (back to waiting); never sent to the module
//     0xBB         answered 0xCC, armed (a PC that reconnects without having
//                  left finds the bridge as it expects)
//     0xDD         answered 0xEE again (a late answer made the PC retry)
//   boot relay     every byte goes to the module, 0xBB included: the boot
//                  loader's data is binary; only a "?" after a pause of the PC
//                  leaves it (see kBootLeavePauseMs); the module is reset
//                  again so that it runs its program
//
// Why "?", 0xBB and 0xDD are safe to take out of the command relay: a
// command is a letter, a space or "~", and an argument travels as its value
// plus 0x41, values -1 to 31, so every argument byte lies between 0x40 and
// 0x60. No byte the PC sends to the module is 0x3F, 0xBB or 0xDD.
#pragma once

#include <stdint.h>

namespace bridge {

constexpr uint8_t kEscape = 0xBB;
constexpr uint8_t kEscapeAnswer = 0xCC;
constexpr uint8_t kEnterCommandRelay = 0xDD;
constexpr uint8_t kCommandRelayAnswer = 0xEE;
constexpr uint8_t kEnterBootRelay = 0xAA;
constexpr uint8_t kBootRelayAnswer = 0xFF;
constexpr uint8_t kLeaveRelay = '?';

// The loader waits 200 ms before it sends "?" to leave the boot relay. Inside
// a boot loader command the PC sends its bytes back to back, and it waits for
// the module's "A" (a few milliseconds) before a block's data, so a "?" after
// a pause this long can only be the request to leave: no boot loader command
// begins with 0x3F.
constexpr uint16_t kBootLeavePauseMs = 100;

enum class RelayMode : uint8_t { kWaiting, kArmed, kCommandRelay, kBootRelay };

// What the module must go through when the mode changes.
enum class ModuleChange : uint8_t { kNone, kToBootLoader, kToProgram };

// The board's answer to one byte from the PC.
struct RelayStep {
    bool answer = false;    // send answerByte to the PC
    uint8_t answerByte = 0;
    bool forward = false;   // send the PC's byte on to the module
    ModuleChange change = ModuleChange::kNone;
};

class CBridgeRelay {
public:
    explicit CBridgeRelay(RelayMode start = RelayMode::kWaiting) : mode_(start) {}

    // pauseMs: how long the PC was silent before this byte (saturated).
    RelayStep OnPcByte(uint8_t byte, uint16_t pauseMs);
    // Whether a byte from the module goes on to the PC now.
    bool RelaysModuleBytes() const;
    RelayMode Mode() const { return mode_; }

private:
    RelayStep OnRelayByte(uint8_t byte);

    RelayMode mode_;
    RelayMode armedFrom_ = RelayMode::kWaiting;  // where an escape that goes nowhere returns
};

}  // namespace bridge
