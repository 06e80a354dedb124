// The errno values only one system has, beside the table both share.
#pragma once

#include <optional>

#include "common/platform/last_error.h"

namespace platform {

// Our code for an errno value of this system alone; nullopt for the rest.
std::optional<ErrorCode> SystemOnlyErrnoCode(int errnum);

}  // namespace platform
