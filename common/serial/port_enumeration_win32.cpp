// Finding the machine's serial ports on Windows, by two routes:
//  - the device map (HARDWARE\DEVICEMAP\SERIALCOMM of the local machine): one
//    value per port whose data is the name to open; every serial driver
//    publishes its ports there, so this route decides which ports exist;
//  - the device manager (present devices of the Ports class): the friendly
//    name, the enumerator branch (technology) and the hardware identifier of
//    the device that owns a port, matched by its "PortName".
// A port the device map lists but no device owns (a virtual port driver
// without a device node) keeps its name as friendly name and has no hardware
// identifier. The device manager's view only adds detail, so a failure there
// leaves the ports listed without it.
#include "common/serial/port_enumeration.h"

#include <windows.h>
#include <setupapi.h>

#include <algorithm>
#include <cwctype>
#include <map>

#include "common/platform/last_error.h"
#include "common/platform/wide_text.h"
#include "common/serial/port_names.h"

namespace {

constexpr const wchar_t* kDeviceMapKey = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr const wchar_t* kPortNameValue = L"PortName";
constexpr const char* kDevicePrefix = "\\\\.\\";
// {4D36E978-E325-11CE-BFC1-08002BE10318}, the Ports device class.
constexpr GUID kPortsClass = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
// Room the first look at a value takes; more when the system asks for it.
constexpr DWORD kInitialValueChars = 64;

// Windows port names ignore case: "com3" opens COM3.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() {
        if (key_ != nullptr) ::RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY* Receive() { return &key_; }
    HKEY Get() const { return key_; }
    void Adopt(HKEY key) { key_ = key == INVALID_HANDLE_VALUE ? nullptr : key; }

private:
    HKEY key_ = nullptr;
};

class DeviceList {
public:
    explicit DeviceList(HDEVINFO list) : list_(list) {}
    ~DeviceList() {
        if (list_ != INVALID_HANDLE_VALUE) ::SetupDiDestroyDeviceInfoList(list_);
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;
    HDEVINFO Get() const { return list_; }

private:
    HDEVINFO list_;
};

// Text of a registry string value (REG_SZ), up to its terminator.
std::wstring StringData(const std::vector<wchar_t>& data, DWORD bytes) {
    std::size_t chars = std::min<std::size_t>(bytes / sizeof(wchar_t), data.size());
    std::wstring text(data.data(), chars);
    const std::size_t end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
    return text;
}

// The device map's port names, in the order of its values. False (with the
// system's error as last error) when the walk failed; what was read before
// the failure stays in names.
bool DeviceMapPorts(std::vector<std::string>& names) {
    RegistryKey key;
    LSTATUS status = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDeviceMapKey, 0, KEY_READ, key.Receive());
    // No serial driver has published a port yet.
    if (status == ERROR_FILE_NOT_FOUND) return true;
    if (status != ERROR_SUCCESS) {
        platform::SetLastError(static_cast<platform::ErrorCode>(status));
        return false;
    }
    std::vector<wchar_t> name(kInitialValueChars);
    std::vector<wchar_t> data(kInitialValueChars);
    for (DWORD index = 0;;) {
        DWORD nameChars = static_cast<DWORD>(name.size());
        DWORD dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        DWORD type = 0;
        status = ::RegEnumValueW(key.Get(), index, name.data(), &nameChars, nullptr, &type,
                                 reinterpret_cast<BYTE*>(data.data()), &dataBytes);
        if (status == ERROR_MORE_DATA) {
            // Read the same value again with room for both.
            name.resize(name.size() * 2);
            data.resize(std::max<std::size_t>(data.size() * 2, dataBytes / sizeof(wchar_t) + 1));
            continue;
        }
        if (status == ERROR_NO_MORE_ITEMS) return true;
        if (status != ERROR_SUCCESS) {
            platform::SetLastError(static_cast<platform::ErrorCode>(status));
            return false;
        }
        if (type == REG_SZ) {
            const std::string port = platform::Utf8FromWide(StringData(data, dataBytes));
            if (!port.empty()) names.push_back(port);
        }
        ++index;
    }
}

std::wstring DeviceProperty(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        DWORD bytes = 0;
        if (::SetupDiGetDeviceRegistryPropertyW(list, &device, property, nullptr,
                                                reinterpret_cast<BYTE*>(buffer.data()),
                                                static_cast<DWORD>(buffer.size() * sizeof(wchar_t)), &bytes)) {
            // A multi-string (the hardware identifiers) yields its first entry.
            return StringData(buffer, bytes);
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
        buffer.resize(bytes / sizeof(wchar_t) + 1);
    }
}

std::wstring DevicePortName(HDEVINFO list, SP_DEVINFO_DATA& device) {
    RegistryKey key;
    key.Adopt(::SetupDiOpenDevRegKey(list, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ));
    if (key.Get() == nullptr) return {};
    std::vector<wchar_t> data(kInitialValueChars);
    DWORD bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    DWORD type = 0;
    LSTATUS status = ::RegQueryValueExW(key.Get(), kPortNameValue, nullptr, &type,
                                        reinterpret_cast<BYTE*>(data.data()), &bytes);
    if (status == ERROR_MORE_DATA) {
        data.resize(bytes / sizeof(wchar_t) + 1);
        bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        status = ::RegQueryValueExW(key.Get(), kPortNameValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                    &bytes);
    }
    if (status != ERROR_SUCCESS || type != REG_SZ) return {};
    return StringData(data, bytes);
}

// The device manager's record of every present port device, by upper-case
// port name. Only names of serial ports ("COM...") count: the Ports class
// holds printer ports too.
std::map<std::string, PortRecord> DeviceManagerPorts() {
    std::map<std::string, PortRecord> records;
    DeviceList list(::SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT));
    if (list.Get() == INVALID_HANDLE_VALUE) return records;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo(list.Get(), index, &device); ++index) {
        const std::string port = platform::Utf8FromWide(DevicePortName(list.Get(), device));
        if (Upper(port).rfind("COM", 0) != 0) continue;
        PortRecord record;
        record.portName = port;
        record.friendlyName = platform::Utf8FromWide(DeviceProperty(list.Get(), device, SPDRP_FRIENDLYNAME));
        if (record.friendlyName.empty()) record.friendlyName = port;
        record.technology = platform::Utf8FromWide(DeviceProperty(list.Get(), device, SPDRP_ENUMERATOR_NAME));
        record.hardwareId = Upper(platform::Utf8FromWide(DeviceProperty(list.Get(), device, SPDRP_HARDWAREID)));
        records.emplace(Upper(port), record);
    }
    return records;
}

}  // namespace

PortSources PortSources::System() { return PortSources{"", ""}; }

bool EnumeratePorts(const PortCallback& callback, const PortSources& /*sources*/) {
    if (!callback) {
        platform::SetLastError(platform::kErrorInvalidParameter);
        return false;
    }
    std::vector<std::string> names;
    const bool complete = DeviceMapPorts(names);
    const platform::ErrorCode error = platform::LastError();
    std::vector<std::string> order;
    for (const std::string& name : names) InsertPortName(order, name);
    const std::map<std::string, PortRecord> devices = DeviceManagerPorts();
    for (const std::string& name : order) {
        auto device = devices.find(Upper(name));
        PortRecord record = device != devices.end() ? device->second : PortRecord{name, name, "", ""};
        record.portName = name;
        if (!callback(record)) break;
    }
    if (!complete) {
        platform::SetLastError(error);
        return false;
    }
    return true;
}

std::vector<PortRecord> ListPortRecords(const PortSources& sources) {
    std::vector<PortRecord> records;
    EnumeratePorts([&](const PortRecord& record) {
        records.push_back(record);
        return true;
    }, sources);
    return records;
}

std::optional<PortRecord> FindPort(const std::string& name, const PortSources& sources) {
    std::string wanted = Upper(name);
    if (wanted.rfind(kDevicePrefix, 0) == 0) wanted = wanted.substr(std::string(kDevicePrefix).size());
    std::optional<PortRecord> found;
    EnumeratePorts([&](const PortRecord& record) {
        if (Upper(record.portName) != wanted) return true;
        found = record;
        return false;
    }, sources);
    return found;
}
