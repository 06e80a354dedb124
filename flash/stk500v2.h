// STK500 version 2 exchanges on the loader's line: recognising a host
// board's boot loader and telling it to leave programming mode. The message
// framing is common/serial/stk500v2_message.h, shared with the desktop's
// Arduino-type transport.
#pragma once

#include <cstdint>
#include <vector>

#include "common/serial/stk500v2_message.h"
#include "flash/boot_link.h"

namespace flash::stk500v2 {

using ::stk500v2::BuildMessage;
using ::stk500v2::kGetParameter;
using ::stk500v2::kLeaveProgrammingMode;
using ::stk500v2::kProbeParameter;
using ::stk500v2::kSequence;
using ::stk500v2::kStart;
using ::stk500v2::kStatusOk;
using ::stk500v2::kToken;

// Sends a message and receives its answer, which must repeat the sequence
// number and command and carry exactly answerBodyLength bytes after the
// command; answerBody receives them.
bool Transact(BootLink& link, std::uint8_t command, const std::vector<std::uint8_t>& body,
              std::size_t answerBodyLength, std::vector<std::uint8_t>& answerBody);

// The get-parameter probe: true when the board answers with status 0.
bool ProbeGetParameter(BootLink& link);
// Leave-programming-mode, answered with status 0.
bool LeaveProgrammingMode(BootLink& link);

}  // namespace flash::stk500v2
