// On Windows the system starts the vendor's tools itself.
#include "pack/vendor_tool.h"

namespace pack {

std::vector<std::string> ToolLoader(const std::string&) { return {}; }

}  // namespace pack
