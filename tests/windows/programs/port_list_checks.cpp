// port_list_checks: the Windows port list on the device map. Files three
// ports in HARDWARE\DEVICEMAP\SERIALCOMM the way serial drivers do (one of
// them twice), prints what the enumeration, the lookup by name and the
// watcher make of them, one "what: answer" line each, and takes the entries
// out again. Only the ports it filed are printed, so the machine's own ports
// do not change the text.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/platform/last_error.h"
#include "common/serial/port_enumeration.h"
#include "common/serial/port_watcher.h"

namespace {

constexpr const wchar_t* kDeviceMapKey = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

struct Entry {
    const wchar_t* device;
    const wchar_t* port;
};
constexpr Entry kEntries[] = {
    {L"\\Device\\OrvaniCheck0", L"COM10"},
    {L"\\Device\\OrvaniCheck1", L"COM2"},
    {L"\\Device\\OrvaniCheck2", L"COM2"},
};

bool IsOurs(const std::string& port) { return port == "COM2" || port == "COM10"; }

bool File(bool add) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDeviceMapKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr,
                          &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    bool ok = true;
    for (const Entry& entry : kEntries) {
        if (add) {
            const DWORD bytes = static_cast<DWORD>((std::wstring(entry.port).size() + 1) * sizeof(wchar_t));
            ok = ::RegSetValueExW(key, entry.device, 0, REG_SZ, reinterpret_cast<const BYTE*>(entry.port), bytes) ==
                     ERROR_SUCCESS && ok;
        } else {
            ::RegDeleteValueW(key, entry.device);
        }
    }
    ::RegCloseKey(key);
    return ok;
}

}  // namespace

int main() {
    File(false);
    CPortWatcher watcher;
    std::printf("watching: %d\n", watcher.IsWatching() ? 1 : 0);
    if (!File(true)) {
        std::fprintf(stderr, "port_list_checks: cannot write the device map (error %lu)\n", ::GetLastError());
        return 2;
    }
    std::string listed;
    for (const PortRecord& record : ListPortRecords()) {
        if (IsOurs(record.portName)) listed += " " + record.portName;
    }
    std::printf("listed:%s\n", listed.c_str());
    const std::optional<PortRecord> found = FindPort("\\\\.\\com10");
    std::printf("found by path in lower case: %s, friendly name %s, hardware id '%s'\n",
                found ? found->portName.c_str() : "-", found ? found->friendlyName.c_str() : "-",
                found ? found->hardwareId.c_str() : "-");
    std::printf("missing port found: %d\n", FindPort("COM250") ? 1 : 0);
    std::printf("change seen: %d\n", watcher.TakeChanges() ? 1 : 0);
    std::printf("change seen again: %d\n", watcher.TakeChanges() ? 1 : 0);
    File(false);
    std::printf("removal seen: %d\n", watcher.TakeChanges() ? 1 : 0);
    const bool refused = !EnumeratePorts(PortCallback{});
    std::printf("no callback: %d, last error %u\n", refused ? 1 : 0, static_cast<unsigned>(platform::LastError()));
    return 0;
}
