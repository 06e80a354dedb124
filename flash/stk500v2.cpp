/*
 * Runs single STK500v2 request-and-answer exchanges over the boot link. Transact frames and sends
 * a message, then reads the answer byte by byte; the probe and leave-mode calls build on it and
 * check the status byte.
 */
#include "flash/stk500v2.h"

namespace flash::stk500v2 {

bool Transact(BootLink& link, std::uint8_t command, const std::vector<std::uint8_t>& body,
              std::size_t answerBodyLength, std::vector<std::uint8_t>& answerBody) {
    const std::vector<std::uint8_t> message = BuildMessage(command, body);
    if (!link.SendBytes(message.data(), message.size())) return false;
    // The lambda lets the shared receiver pull bytes from this link without knowing BootLink.
    const auto receive = [&link](std::uint8_t& byte) { return link.ReceiveByte(byte); };
    return ::stk500v2::ReceiveAnswer(receive, command, answerBodyLength, answerBody) == ::stk500v2::AnswerStatus::kOk;
}

bool ProbeGetParameter(BootLink& link) {
    std::vector<std::uint8_t> answer;
    return Transact(link, kGetParameter, {kProbeParameter}, ::stk500v2::kGetParameterAnswerLength, answer) &&
           answer[0] == kStatusOk;
}

bool LeaveProgrammingMode(BootLink& link) {
    std::vector<std::uint8_t> answer;
    return Transact(link, kLeaveProgrammingMode, {}, ::stk500v2::kLeaveProgrammingModeAnswerLength, answer) &&
           answer[0] == kStatusOk;
}

}  // namespace flash::stk500v2
