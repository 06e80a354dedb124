// Error codes of the link layer beyond the serial port's own.
#pragma once

#include "common/platform/last_error.h"

namespace link_errors {

// A device answered, but not what the protocol expects (the bridge hosts'
// "unexpected answer"; the direct link uses it for a break sequence or
// identification that got the wrong byte).
inline constexpr platform::ErrorCode kErrorUnexpectedAnswer = 1003;

}  // namespace link_errors
