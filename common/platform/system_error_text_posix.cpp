// Our codes are not the system's own on POSIX, so it has no text for them.
#include "common/platform/last_error.h"

namespace platform {

std::string SystemErrorText(ErrorCode) { return {}; }

}  // namespace platform
