// On Linux the handle is a file descriptor; its name is the target of its
// /proc/self/fd link (a /dev node, or a pseudo-terminal behind a virtual port).
#include "flash/inherited_handle.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>

#include "common/platform/last_error.h"

namespace flash {

bool InspectInheritedHandle(unsigned long handle, std::string& portName) {
    portName.clear();
    if (handle > static_cast<unsigned long>(INT_MAX)) {
        platform::SetLastError(platform::kErrorInvalidHandle);
        return false;
    }
    const int fd = static_cast<int>(handle);
    if (fcntl(fd, F_GETFD) == -1) {
        platform::SetLastErrorFromErrno();
        return false;
    }
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char buffer[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (length > 0) portName.assign(buffer, static_cast<std::size_t>(length));
    return true;
}

}  // namespace flash
