// CSerial over the Windows communications API.
//
// A port opened in overlapped mode bounds every transfer by its timeout: the
// transfer is issued on an internal record, waited for on the object's
// manual-reset event, and cancelled when the time is up. A cancelled transfer
// is waited for before returning, so nothing is left in flight that could
// still write into the caller's buffer.
#include "common/serial/serial.h"

#include <windows.h>

#include <cstring>

#include "common/platform/clock.h"
#include "common/platform/wide_text.h"
#include "common/serial/line_signal_channel.h"

// Only this file gives the reserved record a body: a caller's overlapped
// record is the system's own.
struct SerialOverlapped {
    // Read, Write and WaitEvent take the address of this member and hand it to the system call, so
    // a caller that passes a SerialOverlapped owns its event and completes the transfer itself.
    OVERLAPPED record;
};

struct CSerial::NativePort {
    // Null means closed. Open never stores INVALID_HANDLE_VALUE, so IsOpen and every method's
    // entry check only test for null.
    HANDLE port = nullptr;
    // Manual-reset and non-signalled; null on a port opened without overlapped mode.
    HANDLE event = nullptr;
    // Receives the event bits of a wait the caller completes itself.
    DWORD pendingEventBits = 0;
};

namespace {

using platform::ErrorCode;

// DevicePath cuts names to this many wide characters before adding the device prefix, so "\\.\"
// plus 255 characters is the longest path built from a plain name.
constexpr std::size_t kMaxNameLength = 255;
constexpr std::uint32_t kBreakDurationMs = 100;
constexpr const wchar_t* kDevicePrefix = L"\\\\.\\";

// Each call reads the thread's last Windows error. It has to run straight after the failing API
// call, before any other call replaces that value.
ErrorCode SystemError() { return static_cast<ErrorCode>(::GetLastError()); }

// "COM12" opens \\.\COM12 (the only form that reaches ports above COM9); a
// name that begins with a backslash is a device path already.
std::wstring DevicePath(const std::string& name) {
    // A backslash path is returned as given, without the length cap. Only plain names such as
    // "COM3" are capped and become "\\.\COM3".
    std::wstring wide = platform::WideFromUtf8(name);
    if (!wide.empty() && wide[0] == L'\\') return wide;
    return kDevicePrefix + wide.substr(0, kMaxNameLength);
}

// The device name the default configuration is kept under: the path
// without its "\\.\" prefix.
std::wstring ConfigurationName(const std::wstring& path) {
    const std::wstring prefix = kDevicePrefix;
    // "\\.\COM12" gives "COM12". A path that does not start with the prefix, such as one the
    // caller passed in its own form, comes back unchanged.
    if (path.compare(0, prefix.size(), prefix) == 0) return path.substr(prefix.size());
    return path;
}

HANDLE OpenDevice(const std::wstring& path, bool overlapped) {
    // The share mode is 0, so a second open of a port already held fails. CheckPort reads that
    // failure as the port being in use.
    return ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr);
}

// Describes one handshake mode. ctsDsrFlow sets both CTS and DSR output flow, xonXoff sets
// software flow, and loaderOnly limits the mode to the loader variant.
struct HandshakeEntry {
    int mode;
    bool loaderOnly;
    bool ctsDsrFlow;
    bool xonXoff;
    CSerial::LineControl dtr;
    CSerial::LineControl rts;
};

// FindHandshake takes the first entry whose mode matches. The last two rows are loader-only and
// change only DTR and RTS.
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
    // Null makes SetHandshake reject the mode as an invalid argument.
    return nullptr;
}

DWORD DtrControl(CSerial::LineControl control) {
    switch (control) {
        case CSerial::LineControl::kEnable: return DTR_CONTROL_ENABLE;
        case CSerial::LineControl::kHandshake: return DTR_CONTROL_HANDSHAKE;
        // Both kDisable and kLeave map to disabled here. SetHandshake never passes kLeave, because
        // it keeps the current DCB field instead.
        default: return DTR_CONTROL_DISABLE;
    }
}

DWORD RtsControl(CSerial::LineControl control) {
    switch (control) {
        case CSerial::LineControl::kEnable: return RTS_CONTROL_ENABLE;
        case CSerial::LineControl::kHandshake: return RTS_CONTROL_HANDSHAKE;
        default: return RTS_CONTROL_DISABLE;
    }
}

// Issues one transfer (ReadFile, WriteFile or WaitCommEvent, all with the
// same overlapped contract) and bounds it by the timeout.
template <typename Issue>
ErrorCode RunTransfer(HANDLE port, HANDLE event, OVERLAPPED* callerRecord, bool overlappedPort,
                                      std::uint32_t timeoutMs, std::uint32_t& count, Issue issue) {
    // The internal record lives only for this call. That is why every path that leaves a transfer
    // pending on it must first wait for it to finish or cancel it.
    OVERLAPPED internal{};
    OVERLAPPED* record = callerRecord;
    if (overlappedPort && record == nullptr) {
        internal.hEvent = event;
        record = &internal;
    }
    DWORD done = 0;
    // The issue callback gets the record, which is null on a non-overlapped port, and a place for
    // the immediate byte count.
    if (issue(record, &done)) {
        count = done;
        // An immediate completion on an overlapped record still signals its event. A caller that
        // waits on its own record's event after this return then does not block.
        if (record != nullptr) ::SetEvent(record->hEvent);
        return 0;
    }
    const ErrorCode error = SystemError();
    if (error != ERROR_IO_PENDING) return error;
    // With a caller's record the transfer stays pending and 0 is returned. The caller must then
    // wait on its record and call GetOverlappedResult itself. count stays as BeginTransfer left
    // it.
    if (record == callerRecord) return 0;
    // Only the internal record reaches this point, and its hEvent is this event. As a worked case,
    // a 64-byte read with timeoutMs 500 that has 10 bytes by then is cancelled and returns
    // kErrorTimeout with count 10.
    const DWORD wait = ::WaitForSingleObject(event, timeoutMs);
    if (wait == WAIT_OBJECT_0) {
        const BOOL ok = ::GetOverlappedResult(port, record, &done, FALSE);
        count = done;
        return ok ? 0 : SystemError();
    }
    // The error is taken before CancelIo so the cancel cannot replace it. A failed wait reports
    // the system error rather than a timeout.
    const ErrorCode waitError = wait == WAIT_TIMEOUT ? platform::kErrorTimeout : SystemError();
    ::CancelIo(port);
    // The cancelled transfer still owns the record and the buffer until it
    // completes; what it moved stays counted.
    (void)::GetOverlappedResult(port, record, &done, TRUE);
    count = done;
    return waitError;
}

// The device-control block of the open port, for the getters; false with
// the reason in `error` when there is none.
bool ReadState(HANDLE port, DCB& dcb, platform::ErrorCode& error) {
    // The DCB is reset first, so a getter that fails never reads stale fields.
    dcb = DCB{};
    dcb.DCBlength = sizeof dcb;
    if (port == nullptr) {
        error = platform::kErrorInvalidHandle;
        return false;
    }
    if (!::GetCommState(port, &dcb)) {
        error = SystemError();
        return false;
    }
    return true;
}

}  // namespace

// native_ is always allocated, so the methods below can dereference it without a check.
CSerial::CSerial(Variant variant) : variant_(variant), native_(std::make_unique<NativePort>()) {}

// Any close error is discarded here.
CSerial::~CSerial() { ReleasePort(); }

bool CSerial::IsOpen() const { return native_->port != nullptr; }

void CSerial::ClearError() {
    lastError_ = 0;
    // Each public operation starts here and ends in StoreError, so a success leaves both the
    // object's error and the platform error at 0.
    platform::SetLastError(0);
}

CSerial::ErrorCode CSerial::StoreError(ErrorCode code) {
    lastError_ = code;
    // The code is kept both on the object and in the platform's last error, and returned so
    // callers can chain it.
    platform::SetLastError(code);
    return code;
}

CSerial::ErrorCode CSerial::ReleasePort() {
    // Closing an object that is not open succeeds and changes nothing.
    if (native_->port == nullptr) return 0;
    ErrorCode result = 0;
    // Both handles are closed even if the first close fails. The result holds the error of
    // whichever close failed last.
    if (native_->event != nullptr && !::CloseHandle(native_->event)) result = SystemError();
    if (!::CloseHandle(native_->port)) result = SystemError();
    // The state is reset whatever the close results, so a failed close still leaves the object
    // closed and ready for another Open or Attach.
    native_->event = nullptr;
    native_->port = nullptr;
    overlapped_ = false;
    eventBits_ = 0;
    eventMask_ = 0;
    // Clearing path_ means the default configuration cannot be looked up for a port that is no
    // longer open.
    path_.clear();
    return result;
}

// Event mask 0xC1 and a read that returns at once with whatever has arrived;
// the port stays open whatever these report, and the result is that of the
// read-timeout step.
CSerial::ErrorCode CSerial::AdoptPort(int /*fd*/, bool overlapped, bool applyDefaultConfig) {
    // This flag sets the overlapped rules that BeginTransfer and WaitEvent apply to callers.
    overlapped_ = overlapped;
    // A failure here is stored for a moment but then replaced by the read-timeout result below.
    SetEventMask(kDefaultEventMask);
    const ErrorCode result = SetReadTimeouts(kReadInterval, kInfinite);
    if (applyDefaultConfig) {
        COMMCONFIG config{};
        DWORD size = sizeof config;
        // path_ must already be set, so Open stores it before calling here. Attach never gets
        // here, because it passes false.
        const std::wstring name = ConfigurationName(platform::WideFromUtf8(path_));
        // A configuration without a rate is none: applying it would drop the
        // line (a rate of 0 hangs a real port up).
        if (::GetDefaultCommConfigW(name.c_str(), &config, &size) && config.dcb.BaudRate != 0) {
            (void)::SetCommConfig(native_->port, &config, size);
        }
    }
    // Only the read-timeout step decides the result. A skipped or failed default configuration
    // leaves it at 0.
    return StoreError(result);
}

CSerial::ErrorCode CSerial::Open(const std::string& name, std::uint32_t inQueue, std::uint32_t outQueue,
                                 bool overlapped, bool skipDefaultConfig) {
    ClearError();
    // The path is built before the already-open check. Building it has no side effects, and the
    // check returns without touching the held port.
    const std::wstring path = DevicePath(name);
    if (native_->port != nullptr) return StoreError(platform::kErrorAlreadyInitialized);
    HANDLE port = OpenDevice(path, overlapped);
    if (port == INVALID_HANDLE_VALUE) return StoreError(SystemError());
    native_->port = port;
    if (overlapped) {
        // A manual-reset event stays signalled until the next transfer resets it, so RunTransfer
        // can test it after a transfer has finished.
        native_->event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (native_->event == nullptr) {
            const ErrorCode code = SystemError();
            ::CloseHandle(port);
            native_->port = nullptr;
            return StoreError(code);
        }
    }
    // Queue sizes are changed only when at least one is non-zero. When both are 0 the driver keeps
    // its own sizes.
    if ((inQueue != 0 || outQueue != 0) && !::SetupComm(port, inQueue, outQueue)) {
        const ErrorCode code = SystemError();
        // Close clears the error and releases both handles. The stored code then becomes the
        // SetupComm failure again.
        Close();
        return StoreError(code);
    }
    // path_ is stored before AdoptPort because AdoptPort derives the configuration name from it.
    path_ = platform::Utf8FromWide(path);
    return AdoptPort(0, overlapped, !skipDefaultConfig);
}

CSerial::ErrorCode CSerial::Attach(int fd) {
    ClearError();
    if (native_->port != nullptr) return StoreError(platform::kErrorAlreadyInitialized);
    // Handle values are 32-bit even in 64-bit processes (sign-extended).
    native_->port = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
    // An attached port is always treated as overlapped, so it gets the event that RunTransfer
    // waits on.
    native_->event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (native_->event == nullptr) {
        const ErrorCode code = SystemError();
        ::CloseHandle(native_->port);
        native_->port = nullptr;
        return StoreError(code);
    }
    // An adopted port keeps the line settings its first owner gave it.
    return AdoptPort(fd, true, false);
}

CSerial::ErrorCode CSerial::Close() {
    ClearError();
    // The error comes from ReleasePort, so closing a port that is not open returns 0.
    return StoreError(ReleasePort());
}

CSerial::ErrorCode CSerial::Setup(std::uint32_t baud, int dataBits, int parity, int stopBits) {
    ClearError();
    if (native_->port == nullptr) return StoreError(platform::kErrorInvalidHandle);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // Reading the current state first keeps every DCB field this call does not set, such as flow
    // control and the event character.
    if (!::GetCommState(native_->port, &dcb)) return StoreError(SystemError());
    dcb.BaudRate = baud;
    dcb.ByteSize = static_cast<BYTE>(dataBits);
    dcb.Parity = static_cast<BYTE>(parity);
    dcb.StopBits = static_cast<BYTE>(stopBits);
    // The parity check is turned on for any parity other than kNoParity. GetParity relies on this
    // flag to report kNoParity.
    dcb.fParity = parity != kNoParity ? TRUE : FALSE;
    if (!::SetCommState(native_->port, &dcb)) return StoreError(SystemError());
    return StoreError(0);
}

CSerial::ErrorCode CSerial::SetEventCharacter(std::uint8_t character, bool adjustMask) {
    ClearError();
    if (native_->port == nullptr) return StoreError(platform::kErrorInvalidHandle);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(native_->port, &dcb)) return StoreError(SystemError());
    if (adjustMask) {
        // The mask is widened before the character is written. If SetCommState then fails, the
        // wider mask stays in place and no new character is set.
        if (ErrorCode code = SetEventMask(eventMask_ | kEventRxFlag)) return code;
    }
    dcb.EvtChar = static_cast<char>(character);
    if (!::SetCommState(native_->port, &dcb)) return StoreError(SystemError());
    return StoreError(0);
}

CSerial::ErrorCode CSerial::SetEventMask(std::uint32_t mask) {
    ClearError();
    if (native_->port == nullptr) return StoreError(platform::kErrorInvalidHandle);
    if (!::SetCommMask(native_->port, mask)) return StoreError(SystemError());
    // The cache is updated only after the system accepts the mask. GetEventMask and TakeEventBits
    // read this cache and never query the port.
    eventMask_ = mask;
    return StoreError(0);
}

CSerial::ErrorCode CSerial::WaitEvent(SerialOverlapped* overlapped, std::uint32_t timeoutMs) {
    ClearError();
    // The bits are cleared on entry, so a failed or caller-completed wait leaves TakeEventBits
    // returning 0.
    eventBits_ = 0;
    if (native_->port == nullptr) return StoreError(platform::kErrorInvalidHandle);
    // A non-overlapped port can neither return early nor time out, so a caller record or any
    // timeout other than kInfinite is rejected.
    if (!overlapped_ && (overlapped || timeoutMs != kInfinite)) return StoreError(platform::kErrorInvalidFunction);
    OVERLAPPED* callerRecord = overlapped ? &overlapped->record : nullptr;
    DWORD bits = 0;
    // A wait the caller completes writes its bits after this returns.
    DWORD* target = callerRecord ? &native_->pendingEventBits : &bits;
    std::uint32_t unused = 0;
    const ErrorCode code = RunTransfer(native_->port, native_->event, callerRecord, overlapped_, timeoutMs, unused,
                                       [&](OVERLAPPED* record, DWORD*) {
                                           return ::WaitCommEvent(native_->port, target, record);
                                       });
    // Bits are kept only for waits that finished inside this call. A wait the caller completes
    // leaves its bits in pendingEventBits.
    if (code == 0 && callerRecord == nullptr) eventBits_ = bits;
    return StoreError(code);
}

CSerial::ErrorCode CSerial::SetHandshake(int mode) {
    ClearError();
    if (native_->port == nullptr) return StoreError(platform::kErrorInvalidHandle);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(native_->port, &dcb)) return StoreError(SystemError());
    const HandshakeEntry* entry = FindHandshake(mode);
    // Unknown modes and loader-only modes on a non-loader object fail before the DCB is written,
    // so nothing on the port changes.
    if (entry == nullptr || (entry->loaderOnly && variant_ != Variant::kLoader)) {
        return StoreError(platform::kErrorInvalidArgument);
    }
    dcb.fOutxCtsFlow = entry->ctsDsrFlow;
    dcb.fOutxDsrFlow = entry->ctsDsrFlow;
    // The hardware handshake leaves XON/XOFF input as it was.
    dcb.fOutX = entry->xonXoff;
    if (mode != kHandshakeHardware) dcb.fInX = entry->xonXoff;
    // kLeave keeps the port's current DTR and RTS control, which is how kHandshakeLinesAsTheyAre
    // changes only the flow flags.
    if (entry->dtr != LineControl::kLeave) dcb.fDtrControl = DtrControl(entry->dtr);
    if (entry->rts != LineControl::kLeave) dcb.fRtsControl = RtsControl(entry->rts);
    if (!::SetCommState(native_->port, &dcb)) return StoreError(SystemError());
    return StoreError(0);
}

CSerial::ErrorCode CSerial::SetReadTimeouts(int mode, std::uint32_t intervalMs) {
    ClearError();
    if (native_->port == nullptr) return StoreError(platform::kErrorInvalidHandle);
    COMMTIMEOUTS timeouts{};
    if (!::GetCommTimeouts(native_->port, &timeouts)) return StoreError(SystemError());
    // Both modes zero the total timeouts below. kReadInterval uses intervalMs as the gap allowed
    // between bytes, while kReadBlocking turns interval timing off.
    switch (mode) {
        case kReadInterval: timeouts.ReadIntervalTimeout = intervalMs; break;
        case kReadBlocking: timeouts.ReadIntervalTimeout = 0; break;
        default: return StoreError(platform::kErrorInvalidArgument);
    }
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    if (!::SetCommTimeouts(native_->port, &timeouts)) return StoreError(SystemError());
    return StoreError(0);
}

long CSerial::GetBaudRate() {
    ClearError();
    DCB dcb;
    ErrorCode error = 0;
    if (!ReadState(native_->port, dcb, error)) {
        StoreError(error);
        return -1;
    }
    // -1 is the failure value, which no valid rate can be.
    return static_cast<long>(dcb.BaudRate);
}

int CSerial::GetDataBits() {
    ClearError();
    DCB dcb;
    ErrorCode error = 0;
    if (!ReadState(native_->port, dcb, error)) {
        StoreError(error);
        return -1;
    }
    return dcb.ByteSize;
}

int CSerial::GetParity() {
    ClearError();
    DCB dcb;
    ErrorCode error = 0;
    if (!ReadState(native_->port, dcb, error)) {
        StoreError(error);
        return -1;
    }
    // When the parity check is off, kNoParity is reported whatever value the Parity field holds.
    return dcb.fParity ? static_cast<int>(dcb.Parity) : static_cast<int>(kNoParity);
}

int CSerial::GetStopBits() {
    ClearError();
    DCB dcb;
    ErrorCode error = 0;
    if (!ReadState(native_->port, dcb, error)) {
        StoreError(error);
        return -1;
    }
    return dcb.StopBits;
}

int CSerial::GetHandshake() {
    ClearError();
    DCB dcb;
    ErrorCode error = 0;
    if (!ReadState(native_->port, dcb, error)) {
        StoreError(error);
        return -1;
    }
    // Only three modes are recognised. A port set to kHandshakeDtrOn, or one with fOutX on but
    // fInX off, reads back as kHandshakeOff.
    if (dcb.fDtrControl == DTR_CONTROL_HANDSHAKE && dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) return kHandshakeHardware;
    if (dcb.fOutX && dcb.fInX) return kHandshakeSoftware;
    return kHandshakeOff;
}

std::uint32_t CSerial::GetEventMask() {
    ClearError();
    if (native_->port == nullptr) {
        StoreError(platform::kErrorInvalidHandle);
        return 0;
    }
    return eventMask_;
}

std::uint8_t CSerial::GetEventCharacter() {
    ClearError();
    DCB dcb;
    ErrorCode error = 0;
    if (!ReadState(native_->port, dcb, error)) {
        StoreError(error);
        return 0;
    }
    // 0 is also returned on failure, so only the stored error tells that apart from a real NUL
    // event character.
    return static_cast<std::uint8_t>(dcb.EvtChar);
}

CSerial::ErrorCode CSerial::WriteText(const char* text, std::uint32_t* written, SerialOverlapped* overlapped,
                                      std::uint32_t timeoutMs) {
    if (text == nullptr) {
        ClearError();
        // The count is zeroed and the error cleared here because BeginTransfer, which would do
        // both, is never reached.
        if (written) *written = 0;
        return StoreError(platform::kErrorInvalidParameter);
    }
    // The terminating NUL is not sent, since strlen does not count it.
    return Write(text, std::strlen(text), written, overlapped, timeoutMs);
}

// Common entry of Read and Write: clears the count, checks the port and the
// overlapped rules. Returns non-zero when the transfer must not start.
CSerial::ErrorCode CSerial::BeginTransfer(const void* buffer, std::size_t length, std::uint32_t& count,
                                          SerialOverlapped* overlapped, std::uint32_t timeoutMs) {
    ClearError();
    // The count is zeroed before any check, so the caller sees 0 after every early failure.
    count = 0;
    if (native_->port == nullptr) return StoreError(platform::kErrorInvalidHandle);
    if (!overlapped_ && (overlapped || timeoutMs != kInfinite)) return StoreError(platform::kErrorInvalidFunction);
    // Lengths above MAXDWORD are rejected because Read and Write narrow them to DWORD. A null
    // buffer is allowed only with length 0.
    if ((buffer == nullptr && length != 0) || length > MAXDWORD) return StoreError(platform::kErrorInvalidParameter);
    return 0;
}

CSerial::ErrorCode CSerial::Write(const void* data, std::size_t length, std::uint32_t* written,
                                  SerialOverlapped* overlapped, std::uint32_t timeoutMs) {
    std::uint32_t localCount = 0;
    // Without a caller's out-parameter, the count goes to a local that is thrown away.
    std::uint32_t& count = written ? *written : localCount;
    if (ErrorCode code = BeginTransfer(data, length, count, overlapped, timeoutMs)) return code;
    OVERLAPPED* callerRecord = overlapped ? &overlapped->record : nullptr;
    // count is bound to the caller's variable. A timed-out write therefore still reports the bytes
    // that went out before the cancel.
    return StoreError(RunTransfer(native_->port, native_->event, callerRecord, overlapped_, timeoutMs, count,
                                  [&](OVERLAPPED* record, DWORD* done) {
                                      return ::WriteFile(native_->port, data, static_cast<DWORD>(length), done,
                                                         record);
                                  }));
}

CSerial::ErrorCode CSerial::Read(void* buffer, std::size_t length, std::uint32_t* read,
                                 SerialOverlapped* overlapped, std::uint32_t timeoutMs) {
    std::uint32_t localCount = 0;
    std::uint32_t& count = read ? *read : localCount;
    if (ErrorCode code = BeginTransfer(buffer, length, count, overlapped, timeoutMs)) return code;
    OVERLAPPED* callerRecord = overlapped ? &overlapped->record : nullptr;
    return StoreError(RunTransfer(native_->port, native_->event, callerRecord, overlapped_, timeoutMs, count,
                                  [&](OVERLAPPED* record, DWORD* done) {
                                      return ::ReadFile(native_->port, buffer, static_cast<DWORD>(length), done,
                                                        record);
                                  }));
}

CSerial::Availability CSerial::CheckPort(const std::string& name) {
    // A non-overlapped probe that is closed at once. It uses no handle of this object and sets no
    // stored error.
    HANDLE port = OpenDevice(DevicePath(name), false);
    if (port != INVALID_HANDLE_VALUE) {
        ::CloseHandle(port);
        return kPortAvailable;
    }
    // CreateFileW's failure is read directly because nothing runs between it and this switch. Any
    // reason other than these two is reported as unknown.
    switch (::GetLastError()) {
        case ERROR_FILE_NOT_FOUND: return kPortNotPresent;
        case ERROR_ACCESS_DENIED: return kPortInUse;
        default: return kPortUnknownError;
    }
}

CSerial::ErrorCode CSerial::Escape(int code) {
    ClearError();
    if (native_->port == nullptr) return StoreError(platform::kErrorInvalidHandle);
    // code is passed to the system as it is, with no check against the known escape functions.
    if (!::EscapeCommFunction(native_->port, static_cast<DWORD>(code))) return StoreError(SystemError());
    return StoreError(0);
}

CSerial::ErrorCode CSerial::Purge() {
    ClearError();
    if (native_->port == nullptr) return StoreError(platform::kErrorInvalidHandle);
    // Both queues are emptied without sending or delivering what they held, unlike Flush, which
    // waits for output to drain.
    if (!::PurgeComm(native_->port, PURGE_TXCLEAR | PURGE_RXCLEAR)) return StoreError(SystemError());
    return StoreError(0);
}

CSerial::ErrorCode CSerial::Flush() {
    ClearError();
    if (native_->port == nullptr) return StoreError(platform::kErrorInvalidHandle);
    if (!::FlushFileBuffers(native_->port)) return StoreError(SystemError());
    return StoreError(0);
}

CSerial::ErrorCode CSerial::SendBreak() {
    ClearError();
    if (native_->port == nullptr) return StoreError(platform::kErrorInvalidHandle);
    // If setting the break fails, no clear is attempted and the error is returned.
    if (ErrorCode code = Escape(kSetBreak)) return code;
    // The line stays in break for kBreakDurationMs, which is 100 ms, before it is cleared.
    platform::SleepMs(kBreakDurationMs);
    return Escape(kClearBreak);
}

std::uint32_t CSerial::TakeEventBits() {
    // The stored bits are masked by the current mask. For example, stored bits 0x05 under a mask
    // of 0x01 give 0x01. The stored bits are then cleared, so a second call returns 0.
    std::uint32_t bits = eventBits_ & eventMask_;
    eventBits_ = 0;
    return bits;
}

std::uint32_t CSerial::GetLineErrors() {
    ClearError();
    if (native_->port == nullptr) {
        StoreError(platform::kErrorInvalidHandle);
        return 0;
    }
    DWORD errors = 0;
    // ClearCommError also clears the port's error state, so each error is reported once.
    if (!::ClearCommError(native_->port, &errors, nullptr)) {
        StoreError(SystemError());
        return 0;
    }
    // A return of 0 means either no errors or a failure. Only the stored error tells the two
    // apart.
    return errors;
}

bool CSerial::IsModemLineOn(int line) {
    ClearError();
    if (native_->port == nullptr) {
        StoreError(platform::kErrorInvalidHandle);
        return false;
    }
    DWORD status = 0;
    if (!::GetCommModemStatus(native_->port, &status)) {
        StoreError(SystemError());
        return false;
    }
    // line is a modem-status bit mask, and the result is whether that bit is set.
    return (status & static_cast<DWORD>(line)) != 0;
}

// The four helpers differ only in the status bit they test.
bool CSerial::IsCtsOn() { return IsModemLineOn(MS_CTS_ON); }
bool CSerial::IsDsrOn() { return IsModemLineOn(MS_DSR_ON); }
bool CSerial::IsRingOn() { return IsModemLineOn(MS_RING_ON); }
bool CSerial::IsRlsdOn() { return IsModemLineOn(MS_RLSD_ON); }
