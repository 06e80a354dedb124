// A COM port of a Wine prefix that leads to a Linux device, for as long as
// the object lives: the link dosdevices/comN -> the device (for the tests a
// simulator's pseudo-terminal, /dev/pts/N). Wine opens "\\.\COMN" through
// that link, with its serial layer on the Linux device.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace wine {

class CComPortMapping {
public:
    CComPortMapping(const std::string& prefixPath, int number, const std::string& device)
        : link_(std::filesystem::path(prefixPath) / "dosdevices" / ("com" + std::to_string(number))),
          name_("COM" + std::to_string(number)) {
        std::error_code ec;
        std::filesystem::remove(link_, ec);
        std::filesystem::create_symlink(device, link_, ec);
        mapped_ = !ec;
    }
    ~CComPortMapping() {
        std::error_code ec;
        std::filesystem::remove(link_, ec);
    }
    CComPortMapping(const CComPortMapping&) = delete;
    CComPortMapping& operator=(const CComPortMapping&) = delete;

    bool Mapped() const { return mapped_; }
    // The name Windows programs open ("COM5").
    const std::string& Name() const { return name_; }

private:
    std::filesystem::path link_;
    std::string name_;
    bool mapped_ = false;
};

}  // namespace wine
