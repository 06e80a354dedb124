#include "common/platform/private_temp_folder.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "common/platform/wide_text.h"

namespace platform {
namespace {
constexpr int kFolderNameAttempts = 100;
}

CPrivateTempFolder::CPrivateTempFolder(const std::string& prefix) {
    wchar_t base[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
    if (length == 0 || length > MAX_PATH) return;
    // The user's temporary folder is private to the user already; the name
    // only has to be new. GetTickCount mixes in a value no other run shares.
    for (int attempt = 0; attempt < kFolderNameAttempts; ++attempt) {
        const std::wstring candidate = std::wstring(base) + WideFromUtf8(prefix) + L"-" +
                                       std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                       std::to_wstring(::GetTickCount() + attempt);
        if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = Utf8FromWide(candidate);
            return;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

CPrivateTempFolder::~CPrivateTempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(NativePath(path_), ignored);
}

}  // namespace platform
