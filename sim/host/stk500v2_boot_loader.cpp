/*
 * Assembles STK500 v2 messages byte by byte and answers the intact ones. OnByte ignores bytes
 * until 0x1B, checks the token once the five-byte header is complete, waits for body plus
 * checksum, and verifies the xor before passing a copy of the body to Execute. Execute builds the
 * answer body, frames it with the request's sequence number and a new checksum, and returns kLeave
 * after the leave-programming command.
 */
#include "sim/host/stk500v2_boot_loader.h"

namespace sim {

namespace {

constexpr std::uint8_t kStart = 0x1B;
constexpr std::uint8_t kToken = 0x0E;
constexpr std::size_t kHeaderSize = 5;
// Longer bodies are no message of this loader: it starts looking for 0x1B again.
constexpr std::size_t kMaxBody = 300;

enum Command : std::uint8_t {
    kSignOn = 0x01,
    kSetParameter = 0x02,
    kGetParameter = 0x03,
    kEnterProgramming = 0x10,
    kLeaveProgramming = 0x11,
};

constexpr std::uint8_t kStatusOk = 0x00;
constexpr std::uint8_t kStatusUnknown = 0xC9;

std::uint8_t Parameter(std::uint8_t which) {
    switch (which) {
        case 0x90: return 0x0F;  // hardware version
        case 0x91: return 0x02;  // software major
        case 0x92: return 0x0A;  // software minor
        // Any other parameter reads 0.
        default: return 0x00;
    }
}

}  // namespace

CBoardBootLoader::Outcome CStk500v2BootLoader::OnByte(std::uint8_t byte, ISimLine& line) {
    if (message_.empty() && byte != kStart) return Outcome::kNothing;
    message_.push_back(byte);
    if (message_.size() == kHeaderSize && message_[4] != kToken) {
        Restart();
        return Outcome::kNothing;
    }
    if (message_.size() < kHeaderSize) return Outcome::kNothing;
    // The size field is big-endian: bytes 0x01, 0x02 mean a body of 258 bytes.
    const std::size_t bodySize = (message_[2] << 8) | message_[3];
    if (bodySize == 0 || bodySize > kMaxBody) {
        Restart();
        return Outcome::kNothing;
    }
    // The whole message is header, body and checksum: a one-byte body makes it 7 bytes long.
    if (message_.size() < kHeaderSize + bodySize + 1) return Outcome::kNothing;
    std::uint8_t checksum = 0;
    for (std::size_t i = 0; i + 1 < message_.size(); ++i) checksum ^= message_[i];
    const bool intact = checksum == message_.back();
    const std::uint8_t sequence = message_[1];
    // Sequence and body are copied out first because Restart clears message_.
    const std::vector<std::uint8_t> body(message_.begin() + kHeaderSize, message_.end() - 1);
    Restart();
    // A damaged message is dropped; the PC's time-out tells it.
    if (!intact) return Outcome::kNothing;
    return Execute(sequence, body, line);
}

CBoardBootLoader::Outcome CStk500v2BootLoader::Execute(std::uint8_t sequence, const std::vector<std::uint8_t>& body,
                                                        ISimLine& line) {
    // body[0] always exists here because OnByte rejects a zero-size body.
    std::vector<std::uint8_t> answer = {body[0]};
    Outcome outcome = Outcome::kAnswered;
    switch (body[0]) {
        case kSignOn: {
            answer.push_back(kStatusOk);
            // The sign-on answer body is 0x01, status 0, the name's length 8 and its eight
            // characters.
            const std::string name = "AVRISP_2";
            answer.push_back(static_cast<std::uint8_t>(name.size()));
            answer.insert(answer.end(), name.begin(), name.end());
            break;
        }
        case kGetParameter:
            answer.push_back(kStatusOk);
            answer.push_back(Parameter(body.size() > 1 ? body[1] : 0));
            break;
        case kSetParameter:
        case kEnterProgramming: answer.push_back(kStatusOk); break;
        case kLeaveProgramming:
            answer.push_back(kStatusOk);
            outcome = Outcome::kLeave;
            break;
        // Unknown commands are still answered, with status 0xC9.
        default: answer.push_back(kStatusUnknown); break;
    }
    // The answer reuses the request's sequence number; a sign-on answer of 11 body bytes carries
    // size bytes 0x00, 0x0B.
    std::vector<std::uint8_t> message = {kStart, sequence, static_cast<std::uint8_t>(answer.size() >> 8),
                                         static_cast<std::uint8_t>(answer.size()), kToken};
    message.insert(message.end(), answer.begin(), answer.end());
    std::uint8_t checksum = 0;
    for (std::uint8_t b : message) checksum ^= b;
    message.push_back(checksum);
    line.Send(std::string(message.begin(), message.end()));
    return outcome;
}

}  // namespace sim
