#include "common/platform/current_thread.h"

#include <windows.h>

#include "common/platform/wide_text.h"

namespace platform {

void SetCurrentThreadName(const std::string& name) {
    // SetThreadDescription came with Windows 10 1607; looked up at run time so
    // older systems (and Wine versions without it) still start the program.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto setDescription = reinterpret_cast<SetDescription>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (setDescription) setDescription(::GetCurrentThread(), WideFromUtf8(name).c_str());
}

bool LowerCurrentThreadPriority() {
    return ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL) != 0;
}

}  // namespace platform
