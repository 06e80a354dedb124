// Serial ports coming and going on Windows, seen by polling: the device map
// is read once a second and compared with the list seen last. The system's
// device-change broadcast reaches windows only, and the console tools have
// none; a second is what a user waits anyway before a new port is offered.
#include "common/serial/port_watcher.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "common/serial/port_enumeration.h"

namespace {

constexpr std::chrono::milliseconds kPollInterval{1000};
constexpr const char* kDeviceMapKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

std::vector<std::string> CurrentPorts() {
    std::vector<std::string> names;
    for (const PortRecord& record : ListPortRecords()) names.push_back(record.portName);
    return names;
}

}  // namespace

struct CPortWatcher::NativeState {
    std::vector<std::string> ports;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
};

CPortWatcher::CPortWatcher() : CPortWatcher({}, {}) {}

// The folders are those of the Linux watcher; here the device map is the one
// place ports appear.
CPortWatcher::CPortWatcher(const std::string& /*devFolder*/, const std::string& /*virtualFolder*/)
    : native_(std::make_unique<NativeState>()) {
    watches_.push_back({0, false, kDeviceMapKey});
    native_->ports = CurrentPorts();
}

CPortWatcher::~CPortWatcher() { Stop(); }

bool CPortWatcher::TakeChanges() {
    std::vector<std::string> now = CurrentPorts();
    std::lock_guard<std::mutex> lock(native_->mutex);
    if (now == native_->ports) return false;
    native_->ports = std::move(now);
    return true;
}

bool CPortWatcher::Start(std::function<void()> onChange) {
    if (!IsWatching() || thread_.joinable() || !onChange) return false;
    {
        std::lock_guard<std::mutex> lock(native_->mutex);
        native_->stop = false;
    }
    thread_ = std::thread(&CPortWatcher::Run, this, std::move(onChange));
    return true;
}

void CPortWatcher::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(native_->mutex);
        native_->stop = true;
    }
    native_->wake.notify_all();
    thread_.join();
}

void CPortWatcher::Run(std::function<void()> onChange) {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(native_->mutex);
            if (native_->wake.wait_for(lock, kPollInterval, [this] { return native_->stop; })) return;
        }
        if (TakeChanges()) onChange();
    }
}
