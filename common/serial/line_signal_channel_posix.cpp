#include "common/serial/line_signal_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/platform/paths.h"

namespace {

namespace fs = std::filesystem;

// A datagram waits this long for room at the other end. The simulator reads
// its channel at once, but the queue holds only a few datagrams (ten by
// default) and a loaded machine may keep its thread waiting for a while; a
// lost report would leave the far end with the wrong lines, so only a stuck
// peer may make it run out.
constexpr int kSendTimeoutMs = 1000;

bool IsSocket(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

int Connect(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    timeval timeout{0, kSendTimeoutMs * 1000};
    (void)::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The channel beside the virtual port that leads to `path`: the port may have
// been opened by its device (/dev/pts/N) or adopted from another process.
std::string ChannelOfDevice(const std::string& path) {
    std::error_code ec;
    const fs::path device = fs::canonical(path, ec);
    if (ec) return {};
    for (const auto& entry : fs::directory_iterator(platform::VirtualPortsFolder(), ec)) {
        std::error_code linkEc;
        if (!fs::is_symlink(entry.symlink_status(linkEc))) continue;
        if (fs::canonical(entry.path(), linkEc) != device || linkEc) continue;
        std::string channel = entry.path().string() + linesignals::kChannelSuffix;
        if (IsSocket(channel)) return channel;
    }
    return {};
}

}  // namespace

CLineSignalChannel::~CLineSignalChannel() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<CLineSignalChannel> CLineSignalChannel::Find(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string channel = path + linesignals::kChannelSuffix;
    if (!IsSocket(channel)) channel = ChannelOfDevice(path);
    if (channel.empty()) return nullptr;
    int fd = Connect(channel);
    if (fd < 0) return nullptr;
    return std::make_unique<CLineSignalChannel>(fd);
}

void CLineSignalChannel::Send(const linesignals::Datagram& d) {
    std::uint8_t datagram[linesignals::kDatagramSize];
    linesignals::Encode(d, datagram);
    (void)::send(fd_, datagram, sizeof datagram, MSG_NOSIGNAL);
}
