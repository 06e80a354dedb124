// CSerial over termios and poll.
//
// The fd is kept non-blocking for its whole life; every wait is a poll()
// bounded by the transfer's timeout, so a transfer that times out has
// nothing left in flight when it returns.
#include "common/serial/serial.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>

#include "common/platform/clock.h"
#include "common/platform/paths.h"
#include "common/serial/line_signal_channel.h"
#include "common/platform/virtual_port_lock.h"

namespace {

using platform::ErrorCode;

constexpr std::size_t kMaxNameLength = 255;
constexpr std::uint32_t kBreakDurationMs = 100;
constexpr speed_t kDefaultSpeed = B9600;

struct BaudEntry {
    std::uint32_t baud;
    speed_t speed;
};

// The rates the system's lines use (module 9600, boot loader 115200/230400).
constexpr BaudEntry kBaudRates[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},
    {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400},
};

std::optional<speed_t> SpeedFromBaud(std::uint32_t baud) {
    for (const auto& entry : kBaudRates) {
        if (entry.baud == baud) return entry.speed;
    }
    return std::nullopt;
}

long BaudFromSpeed(speed_t speed) {
    for (const auto& entry : kBaudRates) {
        if (entry.speed == speed) return static_cast<long>(entry.baud);
    }
    return -1;
}

// Line-error bits as the layers above know them.
constexpr std::uint32_t kLineErrorOverrun = 0x0002;
constexpr std::uint32_t kLineErrorParity = 0x0004;
constexpr std::uint32_t kLineErrorFrame = 0x0008;
constexpr std::uint32_t kLineErrorBreak = 0x0010;
constexpr std::uint32_t kLineErrorRxOver = 0x0001;

struct HandshakeEntry {
    int mode;
    bool loaderOnly;
    bool rtsCtsFlow;
    bool xonXoff;
    CSerial::LineControl dtr;
    CSerial::LineControl rts;
};

// Linux knows RTS/CTS flow control only: the DSR/DTR half of the hardware
// handshake has no termios counterpart and is recorded for GetHandshake.
constexpr HandshakeEntry kHandshakes[] = {
    {CSerial::kHandshakeOff, false, false, false, CSerial::LineControl::kDisable, CSerial::LineControl::kDisable},
    {CSerial::kHandshakeHardware, false, true, false, CSerial::LineControl::kHandshake,
     CSerial::LineControl::kHandshake},
    {CSerial::kHandshakeSoftware, false, false, true, CSerial::LineControl::kDisable, CSerial::LineControl::kDisable},
    {CSerial::kHandshakeDtrOn, true, false, false, CSerial::LineControl::kEnable, CSerial::LineControl::kDisable},
    {CSerial::kHandshakeLinesAsTheyAre, true, false, false, CSerial::LineControl::kLeave, CSerial::LineControl::kLeave},
};

const HandshakeEntry* FindHandshake(int mode) {
    for (const auto& entry : kHandshakes) {
        if (entry.mode == mode) return &entry;
    }
    return nullptr;
}

std::string DevicePath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    std::string device = "/dev/" + name.substr(0, kMaxNameLength);
    // Users type a simulator's short name ("orvani-sim") as they would "ttyUSB0";
    // a /dev node of that name still wins.
    if (::access(device.c_str(), F_OK) != 0) {
        std::string virtualPort = platform::VirtualPortsFolder() + "/" + name.substr(0, kMaxNameLength);
        if (::access(virtualPort.c_str(), F_OK) == 0) return virtualPort;
    }
    return device;
}

// One number per opening of a port with a line-signal channel, so the far end
// tells a new client from the last one even when it saw no hang-up between.
std::uint32_t NextLineSession() {
    static std::atomic<std::uint32_t> openings{0};
    return (static_cast<std::uint32_t>(::getpid()) << 12) ^ ++openings;
}

// A line without modem control (a pseudo-terminal) refuses modem ioctls with
// one of these; such a change succeeds as a no-op.
bool IsNoModemControl(int err) { return err == ENOTTY || err == EINVAL; }

// Deadline of one transfer on the real monotonic clock: the kernel waits in
// real time, so the replaceable program clock does not apply here.
class Deadline {
public:
    explicit Deadline(std::uint32_t timeoutMs) {
        if (timeoutMs != CSerial::kInfinite) {
            end_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        }
    }
    // Milliseconds left for poll(): -1 without limit, 0 when expired.
    int RemainingMs() const {
        if (!end_) return -1;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(*end_ - std::chrono::steady_clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }

private:
    std::optional<std::chrono::steady_clock::time_point> end_;
};

enum class WaitResult { kReady, kTimedOut, kHungUp, kFailed };

WaitResult WaitFor(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    for (;;) {
        int n = ::poll(&entry, 1, timeoutMs);
        if (n > 0) {
            if (entry.revents & POLLNVAL) {
                errno = EBADF;
                return WaitResult::kFailed;
            }
            // A hung-up line also reports itself readable, forever.
            if (entry.revents & (POLLHUP | POLLERR)) return WaitResult::kHungUp;
            return WaitResult::kReady;
        }
        if (n == 0) return WaitResult::kTimedOut;
        if (errno != EINTR) return WaitResult::kFailed;
    }
}

// Takes the termios line discipline out of the way: bytes pass unchanged in
// both directions. Rate, frame and flow control are left alone.
void MakeLineRaw(termios& tio) {
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC |
                                          IMAXBEL);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ECHOE | ECHOK | ICANON | ISIG | IEXTEN);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
}

// The device's default configuration: 9600 baud, 8N1, no flow control.
void ApplyDefaultConfig(termios& tio) {
    cfsetispeed(&tio, kDefaultSpeed);
    cfsetospeed(&tio, kDefaultSpeed);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8;
    tio.c_iflag &= ~static_cast<tcflag_t>(INPCK | IXON | IXOFF | IXANY);
}

CSerial::Frame FrameFromAttributes(const termios& tio) {
    CSerial::Frame frame;
    switch (tio.c_cflag & CSIZE) {
        case CS5: frame.dataBits = 5; break;
        case CS6: frame.dataBits = 6; break;
        case CS7: frame.dataBits = 7; break;
        default: frame.dataBits = 8; break;
    }
    // Parity counts only while it is checked.
    if ((tio.c_iflag & INPCK) && (tio.c_cflag & PARENB)) {
        bool odd = (tio.c_cflag & PARODD) != 0;
        if (tio.c_cflag & CMSPAR) {
            frame.parity = odd ? CSerial::kMarkParity : CSerial::kSpaceParity;
        } else {
            frame.parity = odd ? CSerial::kOddParity : CSerial::kEvenParity;
        }
    }
    if (tio.c_cflag & CSTOPB) frame.stopBits = frame.dataBits == 5 ? CSerial::kOne5StopBits : CSerial::kTwoStopBits;
    return frame;
}

// USB serial adapters hold received bytes up to their latency timer (16 ms on
// FTDI) unless asked for low latency; every exchange of this system waits for
// a reply to each byte, so ask. Lines that do not know the request ignore it.
void RequestLowLatency(int fd) {
    serial_struct info{};
    if (::ioctl(fd, TIOCGSERIAL, &info) != 0) return;
    if (info.flags & ASYNC_LOW_LATENCY) return;
    info.flags |= ASYNC_LOW_LATENCY;
    (void)::ioctl(fd, TIOCSSERIAL, &info);
}

}  // namespace

// Everything of an open port lives in the fields of the header here.
struct CSerial::NativePort {};

CSerial::CSerial(Variant variant) : variant_(variant) {}

bool CSerial::IsOpen() const { return fd_ >= 0; }

CSerial::~CSerial() { ReleasePort(); }

void CSerial::ClearError() {
    lastError_ = 0;
    platform::SetLastError(0);
}

CSerial::ErrorCode CSerial::StoreError(ErrorCode code) {
    lastError_ = code;
    platform::SetLastError(code);
    return code;
}

CSerial::ErrorCode CSerial::StoreErrno() { return StoreError(platform::ErrorFromErrno(errno)); }

CSerial::ErrorCode CSerial::ReleasePort() {
    if (fd_ < 0) return 0;
    ErrorCode result = 0;
    // Closing a real port drops DTR and RTS; tell the other side before it
    // sees the hang-up, so it learns the lines fell while the port was open.
    if (lineChannel_ && reportOpenAndClose_) {
        emulatedLines_ = {};
        ReportLines();
    }
    lineChannel_.reset();
    emulatedLines_ = {};
    reportOpenAndClose_ = false;
    bytesWritten_ = 0;
    (void)::ioctl(fd_, TIOCNXCL);
    if (::close(fd_) != 0) result = platform::ErrorFromErrno(errno);
    fd_ = -1;
    overlapped_ = false;
    eventBits_ = 0;
    eventMask_ = 0;
    eventChar_ = 0;
    readTimeoutMode_ = kReadInterval;
    readIntervalMs_ = kInfinite;
    handshake_ = kHandshakeOff;
    dtrControl_ = LineControl::kEnable;
    rtsControl_ = LineControl::kEnable;
    frame_ = {};
    path_.clear();
    return result;
}

// Makes fd the object's port: raw line discipline, event mask 0xC1 and a read
// that returns at once with whatever has arrived.
CSerial::ErrorCode CSerial::AdoptPort(int fd, bool overlapped, bool applyDefaultConfig) {
    fd_ = fd;
    overlapped_ = overlapped;
    lineErrorBaseline_ = {};
    RequestLowLatency(fd_);
    termios tio{};
    if (::tcgetattr(fd_, &tio) == 0) {
        MakeLineRaw(tio);
        if (applyDefaultConfig) ApplyDefaultConfig(tio);
        (void)::tcsetattr(fd_, TCSANOW, &tio);
        frame_ = FrameFromAttributes(tio);
    }
    (void)ReadLineErrorCounters(lineErrorBaseline_);
    // As on the original system the port stays open whatever these report;
    // the result is that of the read-timeout step.
    SetEventMask(kDefaultEventMask);
    return SetReadTimeouts(kReadInterval, kInfinite);
}

CSerial::ErrorCode CSerial::Open(const std::string& name, std::uint32_t inQueue, std::uint32_t outQueue,
                                 bool overlapped, bool skipDefaultConfig) {
    ClearError();
    // Linux has fixed kernel queues; the requested sizes need no action.
    (void)inQueue;
    (void)outQueue;
    std::string path = DevicePath(name);
    if (fd_ >= 0) return StoreError(platform::kErrorAlreadyInitialized);
    // A virtual port left by a program that ended may lead to another
    // program's pseudo-terminal: it is opened only while it proves alive.
    if (platform::IsVirtualPortRegistration(path) && !platform::VirtualPortIsAlive(path))
        return StoreError(platform::kErrorFileNotFound);

    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return StoreErrno();
    // Exclusive open, said twice: TIOCEXCL makes further opens fail with EBUSY
    // (except for root), flock catches every cooperating opener including root.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ErrorCode code = platform::ErrorFromErrno(errno);
        ::close(fd);
        return StoreError(code);
    }
    if (::isatty(fd) == 0) {
        ::close(fd);
        return StoreError(platform::kErrorInvalidHandle);
    }
    (void)::ioctl(fd, TIOCEXCL);
    ErrorCode result = AdoptPort(fd, overlapped, !skipDefaultConfig);
    path_ = path;
    // Opening a real port raises DTR and RTS (an auto-reset board restarts on
    // it); a virtual port with a line-signal channel learns that through it.
    lineChannel_ = CLineSignalChannel::Find(path);
    if (lineChannel_) {
        reportOpenAndClose_ = true;
        lineSession_ = NextLineSession();
        emulatedLines_ = {true, true, false};
        ReportLines();
    }
    return result;
}

CSerial::ErrorCode CSerial::Attach(int fd) {
    ClearError();
    if (fd_ >= 0) return StoreError(platform::kErrorAlreadyInitialized);
    if (fd < 0 || ::fcntl(fd, F_GETFD) < 0) return StoreError(platform::kErrorInvalidHandle);
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return StoreErrno();
    std::error_code ec;
    std::string path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
    // An adopted port keeps the line settings its first owner gave it.
    ErrorCode result = AdoptPort(fd, true, false);
    path_ = path;
    lineChannel_ = CLineSignalChannel::Find(path);
    emulatedLines_ = {true, true, false};
    lineSession_ = NextLineSession();
    if (lineChannel_) ReportLines();
    return result;
}

CSerial::ErrorCode CSerial::Close() {
    ClearError();
    return StoreError(ReleasePort());
}

CSerial::ErrorCode CSerial::ReadAttributes(termios& tio) {
    if (fd_ < 0) return StoreError(platform::kErrorInvalidHandle);
    if (::tcgetattr(fd_, &tio) != 0) return StoreErrno();
    return 0;
}

CSerial::ErrorCode CSerial::WriteAttributes(const termios& tio) {
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return StoreErrno();
    return StoreError(0);
}

CSerial::ErrorCode CSerial::Setup(std::uint32_t baud, int dataBits, int parity, int stopBits) {
    ClearError();
    termios tio{};
    if (ErrorCode code = ReadAttributes(tio)) return code;
    auto speed = SpeedFromBaud(baud);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    bool validFrame = speed && dataBits >= 5 && dataBits <= 8 && parity >= kNoParity && parity <= kSpaceParity &&
                      stopBits >= kOneStopBit && stopBits <= kTwoStopBits &&
                      // 1.5 stop bits exist only with 5 data bits, 2 only with more.
                      (stopBits != kOne5StopBits || dataBits == 5) && (stopBits != kTwoStopBits || dataBits > 5);
    if (!validFrame) return StoreError(platform::kErrorInvalidParameter);

    cfsetispeed(&tio, *speed);
    cfsetospeed(&tio, *speed);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    tio.c_cflag |= kSizes[dataBits - 5];
    if (stopBits != kOneStopBit) tio.c_cflag |= CSTOPB;
    switch (parity) {
        case kOddParity: tio.c_cflag |= PARENB | PARODD; break;
        case kEvenParity: tio.c_cflag |= PARENB; break;
        case kMarkParity: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case kSpaceParity: tio.c_cflag |= PARENB | CMSPAR; break;
        default: break;
    }
    // Parity checking is on exactly when a parity is used.
    if (parity != kNoParity) {
        tio.c_iflag |= INPCK;
    } else {
        tio.c_iflag &= ~static_cast<tcflag_t>(INPCK);
    }
    if (ErrorCode code = WriteAttributes(tio)) return code;
    frame_ = {dataBits, parity, stopBits};
    // The far end of a virtual port reads the rate from the pseudo-terminal
    // whenever it looks; the report places the change among the bytes.
    if (lineChannel_) ReportLines();
    return 0;
}

CSerial::ErrorCode CSerial::SetEventCharacter(std::uint8_t character, bool adjustMask) {
    ClearError();
    if (fd_ < 0) return StoreError(platform::kErrorInvalidHandle);
    if (adjustMask) {
        if (ErrorCode code = SetEventMask(eventMask_ | kEventRxFlag)) return code;
    }
    // termios has no event character; the object keeps it for WaitEvent.
    eventChar_ = character;
    return StoreError(0);
}

CSerial::ErrorCode CSerial::SetEventMask(std::uint32_t mask) {
    ClearError();
    if (fd_ < 0) return StoreError(platform::kErrorInvalidHandle);
    eventMask_ = mask;
    return StoreError(0);
}

CSerial::ErrorCode CSerial::WaitEvent(SerialOverlapped* overlapped, std::uint32_t timeoutMs) {
    ClearError();
    eventBits_ = 0;
    if (fd_ < 0) return StoreError(platform::kErrorInvalidHandle);
    if (!overlapped_ && (overlapped || timeoutMs != kInfinite)) return StoreError(platform::kErrorInvalidFunction);
    if ((eventMask_ & (kEventRxChar | kEventRxFlag | kEventBreak | kEventError)) == 0) {
        return StoreError(platform::kErrorInvalidParameter);
    }
    Deadline deadline(timeoutMs);
    for (;;) {
        // Line errors and breaks are counted by the driver; report them when
        // they grew since the last look.
        std::uint32_t errors = PeekLineErrors();
        if ((errors & kLineErrorBreak) && (eventMask_ & kEventBreak)) eventBits_ |= kEventBreak;
        if ((errors & ~kLineErrorBreak) && (eventMask_ & kEventError)) eventBits_ |= kEventError;
        int available = 0;
        // termios cannot look into the input queue for the event character,
        // so received data wakes a wait for it too; the reader then finds
        // out whether the character came.
        if (::ioctl(fd_, FIONREAD, &available) == 0 && available > 0) {
            if (eventMask_ & kEventRxChar) eventBits_ |= kEventRxChar;
            if (eventMask_ & kEventRxFlag) eventBits_ |= kEventRxFlag;
        }
        if (eventBits_ != 0) return StoreError(0);
        // Breaks and errors do not wake poll(); look again at least this often.
        constexpr int kLineErrorPollMs = 50;
        int remaining = deadline.RemainingMs();
        if (remaining == 0) return StoreError(platform::kErrorTimeout);
        int slice = (remaining < 0 || remaining > kLineErrorPollMs) ? kLineErrorPollMs : remaining;
        WaitResult wait = WaitFor(fd_, POLLIN, slice);
        if (wait == WaitResult::kFailed) return StoreErrno();
        if (wait == WaitResult::kHungUp) return StoreError(platform::kErrorDeviceNotConnected);
    }
}

CSerial::ErrorCode CSerial::SetHandshake(int mode) {
    ClearError();
    termios tio{};
    if (ErrorCode code = ReadAttributes(tio)) return code;
    const HandshakeEntry* entry = FindHandshake(mode);
    if (entry == nullptr || (entry->loaderOnly && variant_ != Variant::kLoader)) {
        return StoreError(platform::kErrorInvalidArgument);
    }
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (entry->rtsCtsFlow) tio.c_cflag |= CRTSCTS;
    if (entry->xonXoff) tio.c_iflag |= IXON | IXOFF;
    if (ErrorCode code = WriteAttributes(tio)) return code;
    // A disabled control line is held low, an enabled one high, as the
    // original system's device-control block does when it is applied.
    if (entry->dtr != LineControl::kLeave) {
        if (entry->dtr != LineControl::kHandshake) {
            if (ErrorCode code = SetModemLine(TIOCM_DTR, entry->dtr == LineControl::kEnable)) return StoreError(code);
        }
        dtrControl_ = entry->dtr;
    }
    if (entry->rts != LineControl::kLeave) {
        if (entry->rts != LineControl::kHandshake) {
            if (ErrorCode code = SetModemLine(TIOCM_RTS, entry->rts == LineControl::kEnable)) return StoreError(code);
        }
        rtsControl_ = entry->rts;
    }
    handshake_ = mode;
    return StoreError(0);
}

CSerial::ErrorCode CSerial::SetReadTimeouts(int mode, std::uint32_t intervalMs) {
    ClearError();
    if (fd_ < 0) return StoreError(platform::kErrorInvalidHandle);
    if (mode != kReadInterval && mode != kReadBlocking) return StoreError(platform::kErrorInvalidArgument);
    readTimeoutMode_ = mode;
    readIntervalMs_ = mode == kReadInterval ? intervalMs : 0;
    return StoreError(0);
}

long CSerial::GetBaudRate() {
    ClearError();
    termios tio{};
    if (ReadAttributes(tio)) return -1;
    return BaudFromSpeed(cfgetospeed(&tio));
}

// The frame is reported as last applied: a pseudo-terminal has no frame and
// its driver forces the size and parity bits back to 8N.
int CSerial::GetDataBits() {
    ClearError();
    termios tio{};
    if (ReadAttributes(tio)) return -1;
    return frame_.dataBits;
}

int CSerial::GetParity() {
    ClearError();
    termios tio{};
    if (ReadAttributes(tio)) return -1;
    return frame_.parity;
}

int CSerial::GetStopBits() {
    ClearError();
    termios tio{};
    if (ReadAttributes(tio)) return -1;
    return frame_.stopBits;
}

int CSerial::GetHandshake() {
    ClearError();
    termios tio{};
    if (ReadAttributes(tio)) return -1;
    if (dtrControl_ == LineControl::kHandshake && rtsControl_ == LineControl::kHandshake) return kHandshakeHardware;
    if ((tio.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF)) return kHandshakeSoftware;
    return kHandshakeOff;
}

std::uint32_t CSerial::GetEventMask() {
    ClearError();
    if (fd_ < 0) {
        StoreError(platform::kErrorInvalidHandle);
        return 0;
    }
    return eventMask_;
}

std::uint8_t CSerial::GetEventCharacter() {
    ClearError();
    if (fd_ < 0) {
        StoreError(platform::kErrorInvalidHandle);
        return 0;
    }
    return eventChar_;
}

CSerial::ErrorCode CSerial::WriteText(const char* text, std::uint32_t* written, SerialOverlapped* overlapped,
                                      std::uint32_t timeoutMs) {
    if (text == nullptr) {
        ClearError();
        if (written) *written = 0;
        return StoreError(platform::kErrorInvalidParameter);
    }
    return Write(text, std::strlen(text), written, overlapped, timeoutMs);
}

// Common entry of Read and Write: clears the count, checks the port and the
// overlapped rules. Returns non-zero when the transfer must not start.
CSerial::ErrorCode CSerial::BeginTransfer(const void* buffer, std::size_t length, std::uint32_t& count,
                                          SerialOverlapped* overlapped, std::uint32_t timeoutMs) {
    ClearError();
    count = 0;
    if (fd_ < 0) return StoreError(platform::kErrorInvalidHandle);
    if (!overlapped_ && (overlapped || timeoutMs != kInfinite)) return StoreError(platform::kErrorInvalidFunction);
    if (buffer == nullptr && length != 0) return StoreError(platform::kErrorInvalidParameter);
    // A caller's overlapped record is completed before returning: nothing in
    // this system keeps several transfers in flight.
    return 0;
}

CSerial::ErrorCode CSerial::Write(const void* data, std::size_t length, std::uint32_t* written,
                                  SerialOverlapped* overlapped, std::uint32_t timeoutMs) {
    std::uint32_t localCount = 0;
    std::uint32_t& count = written ? *written : localCount;
    if (ErrorCode code = BeginTransfer(data, length, count, overlapped, timeoutMs)) return code;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    Deadline deadline(timeoutMs);
    while (count < length) {
        ssize_t n = ::write(fd_, bytes + count, length - count);
        if (n > 0) {
            count += static_cast<std::uint32_t>(n);
            bytesWritten_ += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return StoreErrno();
        int remaining = deadline.RemainingMs();
        if (remaining == 0) return StoreError(platform::kErrorTimeout);
        WaitResult wait = WaitFor(fd_, POLLOUT, remaining);
        if (wait == WaitResult::kTimedOut) return StoreError(platform::kErrorTimeout);
        if (wait == WaitResult::kFailed) return StoreErrno();
        if (wait == WaitResult::kHungUp) return StoreError(platform::kErrorDeviceNotConnected);
    }
    return StoreError(0);
}

CSerial::ErrorCode CSerial::Read(void* buffer, std::size_t length, std::uint32_t* read,
                                 SerialOverlapped* overlapped, std::uint32_t timeoutMs) {
    std::uint32_t localCount = 0;
    std::uint32_t& count = read ? *read : localCount;
    if (ErrorCode code = BeginTransfer(buffer, length, count, overlapped, timeoutMs)) return code;
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    // Mode 0 with the largest interval: whatever has arrived, at once.
    // Mode 0 with another non-zero interval: wait for the first byte, then end
    // when the line stays silent for the interval. Otherwise (mode 1, or an
    // interval of 0): wait for all bytes. The transfer's timeout bounds all.
    const bool returnAtOnce = readTimeoutMode_ == kReadInterval && readIntervalMs_ == kInfinite;
    const bool useInterval = readTimeoutMode_ == kReadInterval && readIntervalMs_ != 0 && !returnAtOnce;
    Deadline deadline(timeoutMs);
    while (count < length) {
        ssize_t n = ::read(fd_, bytes + count, length - count);
        if (n > 0) {
            count += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return StoreErrno();
        if (returnAtOnce) break;
        int remaining = deadline.RemainingMs();
        if (remaining == 0) return StoreError(platform::kErrorTimeout);
        int wait_ms = remaining;
        bool intervalBounds = false;
        if (useInterval && count > 0 &&
            (remaining < 0 || static_cast<std::uint32_t>(remaining) > readIntervalMs_)) {
            wait_ms = static_cast<int>(readIntervalMs_ > 0x7FFFFFFF ? 0x7FFFFFFF : readIntervalMs_);
            intervalBounds = true;
        }
        WaitResult wait = WaitFor(fd_, POLLIN, wait_ms);
        if (wait == WaitResult::kTimedOut) {
            if (intervalBounds) break;
            return StoreError(platform::kErrorTimeout);
        }
        if (wait == WaitResult::kFailed) return StoreErrno();
        if (wait == WaitResult::kHungUp) {
            // A hung-up line reads as end of file (or EIO) forever: one last
            // read takes what is left, then the line is gone.
            ssize_t last = ::read(fd_, bytes + count, length - count);
            if (last > 0) {
                count += static_cast<std::uint32_t>(last);
                continue;
            }
            return StoreError(platform::kErrorDeviceNotConnected);
        }
    }
    return StoreError(0);
}

CSerial::Availability CSerial::CheckPort(const std::string& name) {
    const std::string path = DevicePath(name);
    if (platform::IsVirtualPortRegistration(path) && !platform::VirtualPortIsAlive(path)) return kPortNotPresent;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
            case ENOENT:
            case ENXIO:
            case ENODEV: return kPortNotPresent;
            case EACCES:
            case EPERM:
            case EBUSY: return kPortInUse;
            default: return kPortUnknownError;
        }
    }
    // The open succeeds for root even on an exclusive line; the lock tells.
    Availability result = kPortAvailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) result = errno == EWOULDBLOCK ? kPortInUse : kPortUnknownError;
    ::close(fd);
    return result;
}

CSerial::ErrorCode CSerial::SetModemLine(int line, bool on) {
    if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) == 0) return 0;
    if (!IsNoModemControl(errno)) return platform::ErrorFromErrno(errno);
    EmulateLine(line == TIOCM_RTS ? &linesignals::State::rts : &linesignals::State::dtr, on);
    return 0;
}

void CSerial::EmulateLine(bool linesignals::State::*line, bool on) {
    if (!lineChannel_ || emulatedLines_.*line == on) return;
    emulatedLines_.*line = on;
    ReportLines();
}

void CSerial::ReportLines() {
    linesignals::Datagram datagram;
    datagram.lines = emulatedLines_;
    termios tio{};
    if (fd_ >= 0 && ::tcgetattr(fd_, &tio) == 0) {
        long baud = BaudFromSpeed(cfgetospeed(&tio));
        datagram.baud = baud > 0 ? static_cast<std::uint32_t>(baud) : 0;
    }
    datagram.written = bytesWritten_;
    datagram.session = lineSession_;
    lineChannel_->Send(datagram);
}

CSerial::ErrorCode CSerial::Escape(int code) {
    ClearError();
    if (fd_ < 0) return StoreError(platform::kErrorInvalidHandle);
    constexpr int kSetXoff = 1;
    constexpr int kSetXon = 2;
    constexpr int kResetDevice = 7;
    int result = 0;
    switch (code) {
        case kSetXoff: result = ::tcflow(fd_, TCOOFF); break;
        case kSetXon: result = ::tcflow(fd_, TCOON); break;
        case kSetRts: return StoreError(SetModemLine(TIOCM_RTS, true));
        case kClearRts: return StoreError(SetModemLine(TIOCM_RTS, false));
        case kSetDtr: return StoreError(SetModemLine(TIOCM_DTR, true));
        case kClearDtr: return StoreError(SetModemLine(TIOCM_DTR, false));
        case kResetDevice: return StoreError(0);  // meaningful for printers only
        case kSetBreak: result = ::ioctl(fd_, TIOCSBRK); break;
        case kClearBreak: result = ::ioctl(fd_, TIOCCBRK); break;
        default: return StoreError(platform::kErrorInvalidParameter);
    }
    if (result != 0 && !IsNoModemControl(errno)) return StoreErrno();
    // A pseudo-terminal accepts a break and drops it without a word; only a
    // port with a line-signal channel is one, so the channel carries it.
    if (code == kSetBreak || code == kClearBreak) EmulateLine(&linesignals::State::breakOn, code == kSetBreak);
    return StoreError(0);
}

CSerial::ErrorCode CSerial::Purge() {
    ClearError();
    if (fd_ < 0) return StoreError(platform::kErrorInvalidHandle);
    // What a client wrote to a pseudo-terminal has crossed the line already:
    // there is no transmit buffer left to clear, and clearing the far end's
    // receive queue would lose bytes the line-signal reports count on.
    const int queues = lineChannel_ ? TCIFLUSH : TCIOFLUSH;
    if (::tcflush(fd_, queues) != 0) return StoreErrno();
    return StoreError(0);
}

CSerial::ErrorCode CSerial::Flush() {
    ClearError();
    if (fd_ < 0) return StoreError(platform::kErrorInvalidHandle);
    for (;;) {
        if (::tcdrain(fd_) == 0) return StoreError(0);
        if (errno != EINTR) return StoreErrno();
    }
}

CSerial::ErrorCode CSerial::SendBreak() {
    ClearError();
    if (fd_ < 0) return StoreError(platform::kErrorInvalidHandle);
    if (ErrorCode code = Escape(kSetBreak)) return code;
    platform::SleepMs(kBreakDurationMs);
    return Escape(kClearBreak);
}

std::uint32_t CSerial::TakeEventBits() {
    std::uint32_t bits = eventBits_ & eventMask_;
    eventBits_ = 0;
    return bits;
}

bool CSerial::ReadLineErrorCounters(LineErrorCounters& counters) {
    serial_icounter_struct icount{};
    if (fd_ < 0 || ::ioctl(fd_, TIOCGICOUNT, &icount) != 0) return false;
    counters = {icount.frame, icount.overrun, icount.parity, icount.brk, icount.buf_overrun};
    return true;
}

std::uint32_t CSerial::PeekLineErrors() {
    LineErrorCounters now{};
    if (!ReadLineErrorCounters(now)) return 0;
    std::uint32_t bits = 0;
    if (now.frame != lineErrorBaseline_.frame) bits |= kLineErrorFrame;
    if (now.overrun != lineErrorBaseline_.overrun) bits |= kLineErrorOverrun;
    if (now.parity != lineErrorBaseline_.parity) bits |= kLineErrorParity;
    if (now.brk != lineErrorBaseline_.brk) bits |= kLineErrorBreak;
    if (now.bufferOverrun != lineErrorBaseline_.bufferOverrun) bits |= kLineErrorRxOver;
    lineErrorBaseline_ = now;
    return bits;
}

std::uint32_t CSerial::GetLineErrors() {
    ClearError();
    if (fd_ < 0) {
        StoreError(platform::kErrorInvalidHandle);
        return 0;
    }
    // Lines without error counters (a pseudo-terminal) have no line errors.
    return PeekLineErrors();
}

bool CSerial::IsModemLineOn(int line) {
    ClearError();
    if (fd_ < 0) {
        StoreError(platform::kErrorInvalidHandle);
        return false;
    }
    int status = 0;
    if (::ioctl(fd_, TIOCMGET, &status) != 0) {
        // A line without modem control has every input line off.
        if (!IsNoModemControl(errno)) StoreErrno();
        return false;
    }
    return (status & line) != 0;
}

bool CSerial::IsCtsOn() { return IsModemLineOn(TIOCM_CTS); }
bool CSerial::IsDsrOn() { return IsModemLineOn(TIOCM_DSR); }
bool CSerial::IsRingOn() { return IsModemLineOn(TIOCM_RI); }
bool CSerial::IsRlsdOn() { return IsModemLineOn(TIOCM_CD); }
