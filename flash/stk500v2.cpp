#include "flash/stk500v2.h"

namespace flash::stk500v2 {

std::vector<std::uint8_t> BuildMessage(std::uint8_t command, const std::vector<std::uint8_t>& body) {
    const std::size_t size = body.size() + 1;
    std::vector<std::uint8_t> message;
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

namespace {

// The answer, received state by state; any byte out of place ends it.
bool ReceiveAnswer(BootLink& link, std::uint8_t command, std::size_t answerBodyLength,
                   std::vector<std::uint8_t>& answerBody) {
    std::uint8_t sum = 0;
    auto next = [&](std::uint8_t& byte) {
        if (!link.ReceiveByte(byte)) return false;
        sum ^= byte;
        return true;
    };
    std::uint8_t byte = 0;
    if (!next(byte) || byte != kStart) return false;
    if (!next(byte) || byte != kSequence) return false;
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    if (!next(high) || !next(low)) return false;
    if (static_cast<std::size_t>(high << 8 | low) != answerBodyLength + 1) return false;
    if (!next(byte) || byte != kToken) return false;
    if (!next(byte) || byte != command) return false;
    answerBody.assign(answerBodyLength, 0);
    for (std::uint8_t& value : answerBody) {
        if (!next(value)) return false;
    }
    std::uint8_t checksum = 0;
    return link.ReceiveByte(checksum) && checksum == sum;
}

}  // namespace

bool Transact(BootLink& link, std::uint8_t command, const std::vector<std::uint8_t>& body,
              std::size_t answerBodyLength, std::vector<std::uint8_t>& answerBody) {
    const std::vector<std::uint8_t> message = BuildMessage(command, body);
    return link.SendBytes(message.data(), message.size()) &&
           ReceiveAnswer(link, command, answerBodyLength, answerBody);
}

bool ProbeGetParameter(BootLink& link) {
    std::vector<std::uint8_t> answer;
    return Transact(link, kGetParameter, {kProbeParameter}, 2, answer) && answer[0] == kStatusOk;
}

bool LeaveProgrammingMode(BootLink& link) {
    std::vector<std::uint8_t> answer;
    return Transact(link, kLeaveProgrammingMode, {}, 1, answer) && answer[0] == kStatusOk;
}

}  // namespace flash::stk500v2
