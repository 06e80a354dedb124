/*
 * Turns each PC byte into a RelayStep with a state machine over mode_. OnPcByte dispatches on the
 * mode. OnRelayByte handles command-relay bytes and is reused when an escape that goes nowhere
 * falls back to command relay. RelaysModuleBytes reads the same state to decide whether module
 * bytes reach the PC. armedFrom_ remembers where an escape began, so a stray byte returns there.
 */
#include "bridge_relay.h"

namespace bridge {

namespace {

RelayStep Answer(uint8_t byte) {
    RelayStep step;
    step.answer = true;
    step.answerByte = byte;
    return step;
}

RelayStep Forward() {
    RelayStep step;
    step.forward = true;
    return step;
}

}  // namespace

RelayStep CBridgeRelay::OnPcByte(uint8_t byte, uint16_t pauseMs) {
    switch (mode_) {
        case RelayMode::kWaiting:
            if (byte == kEscape) {
                armedFrom_ = RelayMode::kWaiting;
                mode_ = RelayMode::kArmed;
                return Answer(kEscapeAnswer);
            }
            return RelayStep();
        case RelayMode::kArmed:
            if (byte == kEscape) return Answer(kEscapeAnswer);
            if (byte == kEnterCommandRelay) {
                mode_ = RelayMode::kCommandRelay;
                return Answer(kCommandRelayAnswer);
            }
            if (byte == kEnterBootRelay) {
                mode_ = RelayMode::kBootRelay;
                RelayStep step = Answer(kBootRelayAnswer);
                step.change = ModuleChange::kToBootLoader;
                return step;
            }
            // An unexpected byte after the escape disarms. For example, 0x41 armed from command
            // relay returns to command relay and is forwarded, while armed from waiting it is
            // dropped.
            mode_ = armedFrom_;
            return mode_ == RelayMode::kCommandRelay ? OnRelayByte(byte) : RelayStep();
        case RelayMode::kCommandRelay: return OnRelayByte(byte);
        case RelayMode::kBootRelay:
            // A "?" that arrives without the pause is boot loader data and is forwarded. Leaving
            // sends the module through kToProgram, a reset into its program.
            if (byte == kLeaveRelay && pauseMs >= kBootLeavePauseMs) {
                mode_ = RelayMode::kWaiting;
                RelayStep step;
                step.change = ModuleChange::kToProgram;
                return step;
            }
            return Forward();
    }
    return RelayStep();
}

RelayStep CBridgeRelay::OnRelayByte(uint8_t byte) {
    switch (byte) {
        case kLeaveRelay: mode_ = RelayMode::kWaiting; return RelayStep();
        case kEscape:
            armedFrom_ = RelayMode::kCommandRelay;
            mode_ = RelayMode::kArmed;
            return Answer(kEscapeAnswer);
        case kEnterCommandRelay: return Answer(kCommandRelayAnswer);
        default: return Forward();
    }
}

// Armed from command relay still passes the module's replies to the PC. Armed from waiting passes
// nothing.
bool CBridgeRelay::RelaysModuleBytes() const {
    return mode_ == RelayMode::kCommandRelay || mode_ == RelayMode::kBootRelay ||
           (mode_ == RelayMode::kArmed && armedFrom_ == RelayMode::kCommandRelay);
}

}  // namespace bridge
