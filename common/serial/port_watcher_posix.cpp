/*
 * Linux side of CPortWatcher. One non-blocking inotify descriptor watches the dev folder, where
 * only tty and rfcomm names count, and the virtual-ports folder, where every entry counts.
 * TakeChanges drains the pending events, asks Concerns whether each one touches a port, and
 * re-adds the watch of any folder that went away. Start runs Run on its own thread, polling
 * inotify together with an eventfd; Stop signals that eventfd and joins the thread.
 */
#include "common/serial/port_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/platform/paths.h"

namespace {

// IN_ATTRIB makes a change to a node's attributes, such as its permissions, count as well.
constexpr std::uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;
constexpr const char* kSerialNodePrefixes[] = {"tty", "rfcomm"};

bool LooksLikeSerialNode(const char* name) {
    for (const char* prefix : kSerialNodePrefixes) {
        // A plain prefix match: "tty", "ttyS0" and "ttyUSB1" all count.
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
    }
    return false;
}

}  // namespace

// inotify tells everything; the fields of the header hold it.
struct CPortWatcher::NativeState {};

CPortWatcher::CPortWatcher() : CPortWatcher("/dev", platform::VirtualPortsFolder()) {}

CPortWatcher::CPortWatcher(const std::string& devFolder, const std::string& virtualFolder) {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Without inotify no watch is added, so IsWatching is false, Start refuses and TakeChanges
    // answers false.
    if (inotify_ < 0) return;
    if (!devFolder.empty()) AddWatch(devFolder, true);
    if (!virtualFolder.empty()) {
        // The folder is created first because adding a watch with IN_ONLYDIR fails on a missing
        // folder.
        platform::CreateFolders(virtualFolder);
        AddWatch(virtualFolder, false);
    }
}

CPortWatcher::~CPortWatcher() {
    Stop();
    if (inotify_ >= 0) ::close(inotify_);
}

void CPortWatcher::AddWatch(const std::string& folder, bool serialNamesOnly) {
    int descriptor = ::inotify_add_watch(inotify_, folder.c_str(), kWatchedEvents | IN_ONLYDIR);
    // A failed add is dropped, so watches_ holds only live descriptors.
    if (descriptor >= 0) watches_.push_back({descriptor, serialNamesOnly, folder});
}

bool CPortWatcher::Concerns(int descriptor, const char* name, std::uint32_t mask) const {
    // An overflow carries no usable descriptor and IN_IGNORED means the watch is gone, so either
    // one counts as a change whatever the name.
    if (mask & (IN_Q_OVERFLOW | IN_IGNORED)) return true;  // lost track: look again
    for (const auto& watch : watches_) {
        if (watch.descriptor != descriptor) continue;
        return !watch.serialNamesOnly || LooksLikeSerialNode(name);
    }
    return false;
}

void CPortWatcher::WatchAgain(int descriptor) {
    for (auto watch = watches_.begin(); watch != watches_.end(); ++watch) {
        if (watch->descriptor != descriptor) continue;
        // The watch is copied before erase invalidates the iterator; if AddWatch then fails, the
        // folder stays unwatched.
        const Watch gone = *watch;
        watches_.erase(watch);
        if (!gone.serialNamesOnly) platform::CreateFolders(gone.folder);
        AddWatch(gone.folder, gone.serialNamesOnly);
        return;
    }
}

bool CPortWatcher::TakeChanges() {
    if (inotify_ < 0) return false;
    bool changed = false;
    std::vector<int> lost;  // watches whose folder went away
    // Aligned so that the events cast out of the buffer are properly aligned.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t n = ::read(inotify_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes, or EAGAIN from the non-blocking read, means the queue is drained.
        if (n <= 0) break;
        for (ssize_t offset = 0; offset < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            const char* name = event->len > 0 ? event->name : "";
            changed = Concerns(event->wd, name, event->mask) || changed;
            if (event->mask & IN_IGNORED) lost.push_back(event->wd);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // Watches are re-added only after the drain, so events already read are matched against the
    // old descriptors.
    for (int descriptor : lost) WatchAgain(descriptor);
    return changed;
}

bool CPortWatcher::Start(std::function<void()> onChange) {
    if (!IsWatching() || thread_.joinable() || !onChange) return false;
    // A new eventfd is made for each Start and closed again by Stop.
    stopEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent_ < 0) return false;
    thread_ = std::thread(&CPortWatcher::Run, this, std::move(onChange));
    return true;
}

void CPortWatcher::Stop() {
    if (!thread_.joinable()) return;
    std::uint64_t one = 1;
    (void)!::write(stopEvent_, &one, sizeof one);
    thread_.join();
    ::close(stopEvent_);
    stopEvent_ = -1;
}

void CPortWatcher::Run(std::function<void()> onChange) {
    pollfd fds[2] = {{inotify_, POLLIN, 0}, {stopEvent_, POLLIN, 0}};
    for (;;) {
        int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        // A stop signal wins over notifications pending in the same round.
        if (n < 0 || (fds[1].revents & POLLIN)) return;
        if ((fds[0].revents & POLLIN) && TakeChanges()) onChange();
    }
}
