/*
 * Answers the Windows locations: the program path from the module file name, and the settings
 * folder under the roaming application-data known folder. There are no virtual ports.
 */
#include "common/platform/paths.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

#include "common/platform/wide_text.h"

namespace platform {
namespace {
// Long paths (\\?\ prefixes) give module names up to this length.
constexpr DWORD kMaxModuleNameChars = 32768;
}

std::string ProgramPath() {
    std::wstring name(kMaxModuleNameChars, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), kMaxModuleNameChars);
    // A length that reaches the buffer size means the name was cut off, so a truncated path is
    // answered as empty.
    if (length == 0 || length >= kMaxModuleNameChars) return {};
    name.resize(length);
    return Utf8FromWide(name);
}

std::string SettingsFolder() {
    PWSTR roaming = nullptr;
    const HRESULT found = ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming);
    // The unique_ptr frees the string with CoTaskMemFree on every return, including after a failed
    // call.
    const std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> owner(roaming, &::CoTaskMemFree);
    if (FAILED(found) || !roaming) return {};
    return Utf8FromWide(roaming) + "\\Kolta\\Orvani Desk";
}

std::string VirtualPortsFolder() { return {}; }

}  // namespace platform
