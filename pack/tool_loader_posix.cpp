// A Windows tool (it begins with "MZ") runs through Wine; anything else (a
// native build of the tool, a test's stand-in) runs by itself.
#include "pack/vendor_tool.h"

namespace pack {

std::vector<std::string> ToolLoader(const std::string& tool_path) {
    if (IsWindowsExecutable(tool_path)) return {kWineProgram};
    return {};
}

}  // namespace pack
