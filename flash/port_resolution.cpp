#include "flash/port_resolution.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "flash/board_kind.h"
#include "flash/inherited_handle.h"

namespace flash {

namespace {

constexpr std::uint32_t kLineEventMask = CSerial::kEventBreak;

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The port list's way of seeing a board re-enumerate: first the old name
// goes, then a new one comes. Time is the sum of the pauses, over both phases.
std::string WaitForNewPort(BootLink& link, const std::string& oldName) {
    const std::vector<std::string> snapshot = link.Ports().ListPorts();
    std::uint32_t waited = 0;
    bool vanished = false;
    while (waited < kFollowLimitMs) {
        platform::SleepMs(kFollowPollMs);
        waited += kFollowPollMs;
        link.portList = link.Ports().ListPorts();
        if (!vanished) {
            vanished = Contains(snapshot, oldName) && !Contains(link.portList, oldName);
            continue;
        }
        for (const std::string& name : link.portList) {
            if (!Contains(snapshot, name)) return name;
        }
    }
    return {};
}

}  // namespace

bool ParseHandleArgument(const std::string& text, unsigned long& handle) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    handle = std::strtoul(text.c_str(), &end, 0);
    return errno == 0 && *end == '\0';
}

bool SetUpLine(BootLink& link) {
    CSerial& serial = link.Serial();
    if (IsMakersAdapter(link.boardKind)) {
        if (serial.SetHandshake(CSerial::kHandshakeDtrOn) != 0) return false;
    } else if (link.adopted) {
        if (serial.SetHandshake(CSerial::kHandshakeLinesAsTheyAre) != 0) return false;
    } else {
        // A short RTS pulse, as boards that reset on RTS expect when a port opens.
        if (serial.SetHandshake(CSerial::kHandshakeOff) != 0 || serial.Escape(CSerial::kSetRts) != 0) return false;
        platform::SleepMs(kRtsPulseMs);
        if (serial.Escape(CSerial::kClearRts) != 0) return false;
        platform::SleepMs(kRtsPulseMs);
    }
    return serial.SetEventMask(kLineEventMask) == 0 && serial.SetReadTimeouts(CSerial::kReadBlocking, 0) == 0;
}

bool OpenByName(BootLink& link, const std::string& name) {
    link.boardKind = ClassifyPort(name, link.Ports());
    CSerial& serial = link.Serial();
    if (serial.Open(name, 0, 0, true) != 0) return false;
    if (!link.SetBaud(kOpenBaud)) return false;
    link.portName = name;
    serial.Purge();
    return SetUpLine(link);
}

bool AdoptHandle(BootLink& link, unsigned long handle) {
    if (handle == 0 || handle >= 0xFFFFFFFFUL) {
        platform::SetLastError(platform::kErrorInvalidHandle);
        return false;
    }
    std::string portName;
    if (!InspectInheritedHandle(handle, portName)) return false;
    link.boardKind = portName.empty() ? kKindNoDevice : ClassifyPort(portName, link.Ports());
    // Handle values fit in 32 bits on every system (Windows shares them with
    // 32-bit processes); the check above keeps them below 0xFFFFFFFF.
    if (link.Serial().Attach(static_cast<int>(handle)) != 0) return false;
    link.adopted = true;
    link.portName.clear();
    // No baud rate here: the line keeps what the calling program set.
    return SetUpLine(link);
}

bool FollowPort(BootLink& link) {
    const std::string oldName = link.portName;
    link.Serial().Close();
    link.ResetSerial();
    link.adopted = false;
    const std::string newName = WaitForNewPort(link, oldName);
    if (newName.empty()) return OpenByName(link, oldName);
    for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
        if (attempt > 0) platform::SleepMs(kReopenPauseMs);
        link.ResetSerial();
        if (OpenByName(link, newName)) return true;
    }
    return false;
}

}  // namespace flash
