// Tells when serial ports may have come or gone: watches /dev (tty nodes) and
// the virtual-ports folder with inotify (on Windows it reads the device map
// once a second, and Fd() is -1). GUI-free: a front end either polls
// Fd() in its own event loop and calls TakeChanges(), or lets Start() run a
// thread that calls back after each change (on that thread).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CPortWatcher {
public:
    // Watches the given folders; the default is /dev and the virtual-ports
    // folder (created when missing, so ports registered later are seen).
    CPortWatcher();
    // devFolder: only names that look like serial nodes count there;
    // virtualFolder: every entry counts. Either may be empty. A watched folder that is
    // removed is watched again (the virtual-ports folder created anew) at the next
    // TakeChanges, so ports registered afterwards are still seen.
    CPortWatcher(const std::string& devFolder, const std::string& virtualFolder);
    ~CPortWatcher();
    CPortWatcher(const CPortWatcher&) = delete;
    CPortWatcher& operator=(const CPortWatcher&) = delete;

    // False when no folder could be watched.
    bool IsWatching() const { return !watches_.empty(); }
    // Readable when notifications are pending.
    int Fd() const { return inotify_; }
    // Drains pending notifications without waiting; true when any of them
    // concerns a port.
    bool TakeChanges();

    // Calls onChange on a thread of the watcher after each batch of changes,
    // until Stop() or destruction.
    bool Start(std::function<void()> onChange);
    void Stop();

private:
    struct Watch {
        int descriptor;
        bool serialNamesOnly;
        std::string folder;
    };
    void AddWatch(const std::string& folder, bool serialNamesOnly);
    bool Concerns(int descriptor, const char* name, std::uint32_t mask) const;
    void WatchAgain(int descriptor);
    void Run(std::function<void()> onChange);

    int inotify_ = -1;
    int stopEvent_ = -1;
    std::vector<Watch> watches_;
    std::thread thread_;
    // What only one platform's file keeps (on Windows the port list last seen
    // and the stop signal of the polling thread).
    struct NativeState;
    std::unique_ptr<NativeState> native_;
};
