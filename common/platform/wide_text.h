// UTF-8 (our text everywhere) to and from UTF-16 (the Windows system calls).
// Only the Windows platform files use it.
#pragma once

#include <string>

namespace platform {

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
std::string Utf8FromWide(const wchar_t* text);

}  // namespace platform
