// The system's description of one of its codes, as FormatMessage gives it
// (in the user's language).
#include <windows.h>

#include "common/platform/last_error.h"
#include "common/platform/wide_text.h"

namespace platform {

std::string SystemErrorText(ErrorCode code) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text) return {};
    std::wstring wide(text, length);
    ::LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) wide.pop_back();
    return Utf8FromWide(wide);
}

}  // namespace platform
