// The module's boot loader on its serial line: the handshake and the
// commands, one byte at a time. What carries the bytes (a direct line, the
// maker's adapter, a host board's bridge) is the personality's business.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/bootloader/boot_loader_target.h"

namespace sim {

class IBootReplies {
public:
    virtual ~IBootReplies() = default;
    // Bytes to the PC, afterMs module milliseconds from now.
    virtual void Reply(std::string_view bytes, std::uint32_t afterMs = 0) = 0;
};

class CBootLoaderCore {
public:
    explicit CBootLoaderCore(BootLoaderTargetPtr target) : target_(std::move(target)) {}

    // The module starts its boot loader: it waits for the handshake at 115200 baud.
    void Start();
    // The module runs its program: nothing reaches the boot loader.
    void Stop();
    // A half-received command is forgotten (the client closed the port).
    void Abandon();
    // arrivalRate: the rate the byte was sent at (0: unknown, always heard).
    void OnByte(std::uint8_t byte, std::uint32_t arrivalRate, IBootReplies& out);
    // Between commands (or not yet past the handshake): the next byte starts
    // something new, so a device in front may take bytes that are no command.
    bool BetweenCommands() const {
        return state_ == State::kStopped || state_ == State::kHandshake || state_ == State::kHandshakeClose ||
               (state_ == State::kCommand && command_.empty());
    }
    bool Running() const { return state_ != State::kStopped; }

private:
    enum class State { kStopped, kHandshake, kHandshakeClose, kCommand, kProgramData, kSpeedConfirm };

    void OnHandshakeByte(std::uint8_t byte, IBootReplies& out);
    void OnCommandByte(std::uint8_t byte, IBootReplies& out);
    void OnProgramByte(std::uint8_t byte, IBootReplies& out);
    void Execute(CBootLoaderTarget& t, IBootReplies& out);
    void ReadBlock(CBootLoaderTarget& t, std::uint32_t address, IBootReplies& out);
    void FinishProgram(CBootLoaderTarget& t, IBootReplies& out);
    void Refuse(IBootReplies& out);

    BootLoaderTargetPtr target_;
    State state_ = State::kStopped;
    std::vector<std::uint8_t> command_;
    std::vector<std::uint8_t> data_;
    std::size_t dataExpected_ = 0;
};

}  // namespace sim
