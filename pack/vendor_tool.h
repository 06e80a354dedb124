// Running the vendor's command-line tools and judging their outputs.
#pragma once

#include <string>
#include <vector>

namespace pack {

inline constexpr const char* kWineProgram = "wine";
inline constexpr const char* kAssemblerTool = "mkmco.exe";
inline constexpr const char* kLinkerTool = "mkexe.exe";

// `<vendor folder>/bin/<tool>`, its components matched ignoring case as the
// Windows installation would be.
std::string VendorToolPath(const std::string& vendor_folder, const std::string& tool);

// True when the file begins with "MZ" (a Windows executable, run through wine).
bool IsWindowsExecutable(const std::string& path);

// What runs a tool before its own path: {"wine"} for a Windows executable on
// Linux, nothing where the system runs it itself.
std::vector<std::string> ToolLoader(const std::string& tool_path);

// The argument vector that runs the tool: the tool itself, or wine with it.
std::vector<std::string> VendorToolCommand(const std::string& tool_path, const std::vector<std::string>& arguments);

// Runs the tool with standard output discarded and waits for it. Its exit
// code is not used: success is judged by the outputs it had to write.
void RunVendorTool(const std::string& tool_path, const std::vector<std::string>& arguments);

// True when both files exist and `file` was last written no earlier than
// `other` (equal time stamps count as fresh), at full time resolution.
bool IsFresh(const std::string& file, const std::string& other);

}  // namespace pack
