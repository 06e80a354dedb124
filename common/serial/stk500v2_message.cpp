/*
 * Frames STK500 version 2 messages for sending and checks answers one byte at a time as they
 * arrive. BuildMessage writes the header, the body and an xor checksum into one vector.
 * ReceiveAnswer pulls bytes from a callable through a small state machine, keeps a running xor,
 * and stops at the first byte that does not match what the request implies.
 */
#include "common/serial/stk500v2_message.h"

namespace stk500v2 {

// Example: kLeaveProgrammingMode with an empty body gives size 1 and the bytes 1B 01 00 01 0E 11,
// whose xor is 04, so seven bytes go out in all.
std::vector<std::uint8_t> BuildMessage(std::uint8_t command, const std::vector<std::uint8_t>& body) {
    // The size field counts the command byte as well as the body, so it is at least 1.
    const std::size_t size = body.size() + 1;
    std::vector<std::uint8_t> message;
    // Six header bytes (start, sequence, two size bytes, token, command), the body and one
    // checksum byte make size + 6 in all.
    message.reserve(size + 6);
    for (std::uint8_t byte : {kStart, kSequence, static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size),
                              kToken, command}) {
        message.push_back(byte);
    }
    for (std::uint8_t byte : body) message.push_back(byte);
    std::uint8_t sum = 0;
    for (std::uint8_t byte : message) sum ^= byte;
    message.push_back(sum);
    return message;
}

AnswerStatus ReceiveAnswer(const ReceiveByteFunction& receive, std::uint8_t command, std::size_t bodyLength,
                           std::vector<std::uint8_t>& body) {
    enum class State { kStart, kSequence, kSizeHigh, kSizeLow, kToken, kCommand, kBody, kChecksum };
    State state = State::kStart;
    std::uint8_t sum = 0;
    std::size_t size = 0;
    // Clearing first means a failed answer leaves body holding only the bytes that came before the
    // failure.
    body.clear();
    body.reserve(bodyLength);
    for (;;) {
        std::uint8_t byte = 0;
        if (!receive(byte)) return AnswerStatus::kNoByte;
        switch (state) {
            case State::kStart:
                if (byte != kStart) return AnswerStatus::kBadStart;
                state = State::kSequence;
                break;
            case State::kSequence:
                if (byte != kSequence) return AnswerStatus::kBadSequence;
                state = State::kSizeHigh;
                break;
            case State::kSizeHigh:
                size = static_cast<std::size_t>(byte) << 8;
                state = State::kSizeLow;
                break;
            case State::kSizeLow:
                size |= byte;
                // The size must be exactly bodyLength + 1, so an answer of any other length is
                // rejected before any of its body is read.
                if (size != bodyLength + 1) return AnswerStatus::kBadSize;
                state = State::kToken;
                break;
            case State::kToken:
                if (byte != kToken) return AnswerStatus::kBadToken;
                state = State::kCommand;
                break;
            case State::kCommand:
                if (byte != command) return AnswerStatus::kBadCommand;
                // When no body is expected, the byte after the command is already the checksum.
                state = bodyLength > 0 ? State::kBody : State::kChecksum;
                break;
            case State::kBody:
                body.push_back(byte);
                if (body.size() == bodyLength) state = State::kChecksum;
                break;
            case State::kChecksum:
                // The checksum byte is compared before it would be folded into sum, so sum is the
                // xor of every earlier byte, the same rule BuildMessage uses.
                return byte == sum ? AnswerStatus::kOk : AnswerStatus::kBadChecksum;
        }
        sum ^= byte;
    }
}

}  // namespace stk500v2
