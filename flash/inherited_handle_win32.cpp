// On Windows the handle is a HANDLE value. Its object name ("\Device\Serial2")
// is what the device map (HARDWARE\DEVICEMAP\SERIALCOMM) files the port's
// name under; NtQueryObject has no import library entry the loader can rely
// on, so it is looked up in ntdll at run time.
#include "flash/inherited_handle.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "common/platform/last_error.h"
#include "common/platform/wide_text.h"

namespace flash {

namespace {

constexpr const wchar_t* kDeviceMapKey = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
// Object-name information and the room it is given.
constexpr int kObjectNameInformation = 1;
constexpr std::size_t kObjectNameBufferBytes = 8192;
// Port names are short; a longer value is no port name.
constexpr DWORD kMaxPortNameChars = 260;

struct CountedText {
    USHORT length;  // in bytes
    USHORT maximumLength;
    PWSTR buffer;
};

using NtQueryObjectFunction = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);

// "\Device\Serial2" for a port handle; empty when the system does not tell.
std::wstring ObjectName(HANDLE handle) {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return {};
    auto query = reinterpret_cast<NtQueryObjectFunction>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtQueryObject")));
    if (query == nullptr) return {};
    // Pointer-aligned: the answer begins with a counted text pointing into it.
    std::vector<std::uintptr_t> buffer(kObjectNameBufferBytes / sizeof(std::uintptr_t), 0);
    ULONG needed = 0;
    if (query(handle, kObjectNameInformation, buffer.data(), static_cast<ULONG>(kObjectNameBufferBytes), &needed) < 0) {
        return {};
    }
    const auto* name = reinterpret_cast<const CountedText*>(buffer.data());
    if (name->buffer == nullptr || name->length == 0) return {};
    return std::wstring(name->buffer, name->length / sizeof(wchar_t));
}

// The device map's port name for an object name; empty when it has none.
std::wstring DeviceMapPortName(const std::wstring& objectName) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDeviceMapKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::vector<wchar_t> data(kMaxPortNameChars + 1, L'\0');
    DWORD bytes = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
    DWORD type = 0;
    const LSTATUS status = ::RegQueryValueExW(key, objectName.c_str(), nullptr, &type,
                                              reinterpret_cast<BYTE*>(data.data()), &bytes);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return {};
    return std::wstring(data.data());
}

}  // namespace

bool InspectInheritedHandle(unsigned long handle, std::string& portName) {
    portName.clear();
    // Handle values are sign-extended 32-bit numbers.
    const HANDLE port = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(static_cast<std::int32_t>(handle)));
    // The file type of anything but an open handle sets an error.
    ::SetLastError(ERROR_SUCCESS);
    ::GetFileType(port);
    const DWORD error = ::GetLastError();
    if (error != ERROR_SUCCESS) {
        platform::SetLastError(static_cast<platform::ErrorCode>(error));
        return false;
    }
    const std::wstring objectName = ObjectName(port);
    if (!objectName.empty()) portName = platform::Utf8FromWide(DeviceMapPortName(objectName));
    return true;
}

}  // namespace flash
