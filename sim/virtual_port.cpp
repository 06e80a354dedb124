#include "sim/virtual_port.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include "common/platform/last_error.h"
#include "common/platform/paths.h"

namespace sim {
namespace {

struct RateEntry {
    speed_t speed;
    std::uint32_t rate;
};

constexpr RateEntry kRates[] = {
    {B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
    {B200, 200},       {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
    {B2400, 2400},     {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
    {B57600, 57600},   {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
};

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteSmallFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text << '\n';
    return static_cast<bool>(out);
}

}  // namespace

bool IsValidPortName(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') return false;
    for (const char* suffix : {".desc", ".hwid", platform::kVirtualPortLockSuffix}) {
        const std::string tail(suffix);
        if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0) return false;
    }
    return true;
}

CVirtualPort::~CVirtualPort() { Close(); }

bool CVirtualPort::Open(const std::string& folder, const std::string& name, const std::string& friendlyName,
                        const std::string& hardwareId, std::string* error) {
    Close();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Close();
        return false;
    };
    if (!IsValidPortName(name)) return fail("invalid port name \"" + name + "\"");
    const std::string base = folder.empty() ? platform::VirtualPortsFolder() : folder;
    if (!platform::CreateFolders(base)) return fail("cannot create the ports folder " + base);

    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) return fail(ErrnoText("posix_openpt"));
    char slave[128];
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, slave, sizeof slave) != 0)
        return fail(ErrnoText("pseudo-terminal set-up"));
    devicePath_ = slave;

    // Raw 9600 8N1 on the slave from the start (termios calls on the master
    // act on the slave), so nothing is echoed back to us before a client has
    // configured the line.
    termios tio{};
    if (::tcgetattr(master_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        ::tcsetattr(master_, TCSANOW, &tio);
    }

    // Opening and closing the slave once puts the master into its hang-up
    // state, so the simulator sees the first client arrive (the hang-up
    // clears) just as it sees every later one.
    int slaveFd = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slaveFd < 0) return fail(ErrnoText("open " + devicePath_));
    ::close(slaveFd);

    // The lock comes first: from the moment the link exists, discovery
    // finds it held and the port alive.
    const std::string linkPath = base + "/" + name;
    if (!lock_.Acquire(linkPath)) {
        if (platform::LastError() == platform::kErrorSharingViolation)
            return fail("the port name " + linkPath + " is in use by another running program");
        return fail("cannot lock " + linkPath + platform::kVirtualPortLockSuffix + ": " +
                    platform::ErrorText(platform::LastError()));
    }
    name_ = name;
    linkPath_ = linkPath;
    // Symlink under a temporary name, then rename over the final one, so a
    // stale registration of a crashed run is replaced in one step.
    // The sidecars and the line-signal channel come first: whoever sees the
    // port appear finds its identity and its channel already there.
    OpenSignalChannel();
    WriteIdentity(friendlyName, hardwareId);
    const std::string temporary = linkPath_ + ".new-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(devicePath_.c_str(), temporary.c_str()) != 0) return fail(ErrnoText("symlink " + temporary));
    if (::rename(temporary.c_str(), linkPath_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return fail(ErrnoText("register " + linkPath_));
    }
    return true;
}

void CVirtualPort::WriteIdentity(const std::string& friendlyName, const std::string& hardwareId) {
    if (linkPath_.empty()) return;
    WriteSmallFile(linkPath_ + ".desc", friendlyName);
    wroteHwid_ = !hardwareId.empty();
    if (wroteHwid_) {
        WriteSmallFile(linkPath_ + ".hwid", hardwareId);
    } else {
        ::unlink((linkPath_ + ".hwid").c_str());
    }
}

// Without a channel the port still carries bytes; clients then see modem-line
// changes succeed as no-ops, as on any pseudo-terminal.
void CVirtualPort::OpenSignalChannel() {
    const std::string path = linkPath_ + linesignals::kChannelSuffix;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // A crashed run's socket file is in the way; the symlink was just made
    // ours, so its channel is ours too.
    ::unlink(path.c_str());
    struct stat info {};
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::stat(path.c_str(), &info) != 0) {
        ::close(fd);
        return;
    }
    signal_ = fd;
    signalPath_ = path;
    signalDevice_ = info.st_dev;
    signalInode_ = info.st_ino;
}

std::vector<linesignals::Datagram> CVirtualPort::TakeSignals() const {
    std::vector<linesignals::Datagram> states;
    if (signal_ < 0) return states;
    for (;;) {
        std::uint8_t datagram[linesignals::kDatagramSize + 1];
        ssize_t n = ::recv(signal_, datagram, sizeof datagram, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return states;
        if (auto report = linesignals::Decode(datagram, static_cast<std::size_t>(n))) states.push_back(*report);
    }
}

void CVirtualPort::Unregister() {
    if (signal_ >= 0) {
        struct stat info {};
        if (::stat(signalPath_.c_str(), &info) == 0 && info.st_dev == signalDevice_ && info.st_ino == signalInode_)
            ::unlink(signalPath_.c_str());
        ::close(signal_);
        signal_ = -1;
        signalPath_.clear();
    }
    if (linkPath_.empty()) {
        lock_.Release();
        return;
    }
    char target[256];
    ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
    if (n >= 0) {
        target[n] = '\0';
        if (devicePath_ == target) {
            ::unlink(linkPath_.c_str());
            ::unlink((linkPath_ + ".desc").c_str());
            if (wroteHwid_) ::unlink((linkPath_ + ".hwid").c_str());
        }
    }
    linkPath_.clear();
    lock_.Release();  // last: the registration is gone before the name is free
}

void CVirtualPort::Close() {
    Unregister();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    devicePath_.clear();
    name_.clear();
}

std::uint32_t CVirtualPort::BaudRate() const {
    termios tio{};
    if (master_ < 0 || ::tcgetattr(master_, &tio) != 0) return 0;
    speed_t speed = ::cfgetospeed(&tio);
    for (const RateEntry& entry : kRates) {
        if (entry.speed == speed) return entry.rate;
    }
    return 0;
}

void CVirtualPort::Flush() const {
    if (master_ >= 0) ::tcflush(master_, TCIOFLUSH);
}

}  // namespace sim
