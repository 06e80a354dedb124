// CSerial: the one class through which every program touches a serial port.
//
// Error convention: every operation clears the stored error and the thread's
// last error on entry and returns an error code of the platform code space
// (0 = success); the same code is kept in the object and in the thread's
// last error, so a layer that only answers yes/no still leaves the reason.
//
// "Overlapped" mode means each transfer is bounded by its timeout in ms
// (kInfinite waits without limit); a port opened without it only accepts
// unbounded transfers. One thread at a time uses an object.
//
// The operations the transports use are virtual so tests can put a scripted
// fake line behind the same interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/platform/last_error.h"
#include "common/serial/line_signal_wire.h"

// Reserved for asynchronous transfers completed by the caller; nothing in
// this system issues them, so every caller passes nullptr.
struct SerialOverlapped;
struct termios;
class CLineSignalChannel;

class CSerial {
public:
    using ErrorCode = platform::ErrorCode;

    static constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

    enum Parity { kNoParity = 0, kOddParity = 1, kEvenParity = 2, kMarkParity = 3, kSpaceParity = 4 };
    enum StopBits { kOneStopBit = 0, kOne5StopBits = 1, kTwoStopBits = 2 };
    enum Handshake {
        kHandshakeOff = 0,
        kHandshakeHardware = 1,
        kHandshakeSoftware = 2,
        kHandshakeDtrOn = 3,        // loader only: flow control off, DTR on, RTS off
        kHandshakeLinesAsTheyAre = 4 // loader only: flow control off, DTR/RTS untouched
    };
    enum ReadTimeoutMode { kReadInterval = 0, kReadBlocking = 1 };
    enum Availability { kPortAvailable = 0, kPortNotPresent = 1, kPortInUse = 2, kPortUnknownError = -1 };
    // Escape function codes.
    enum EscapeCode { kSetRts = 3, kClearRts = 4, kSetDtr = 5, kClearDtr = 6, kSetBreak = 8, kClearBreak = 9 };
    // Event bits.
    static constexpr std::uint32_t kEventRxChar = 0x0001;
    static constexpr std::uint32_t kEventRxFlag = 0x0002;
    static constexpr std::uint32_t kEventBreak = 0x0040;
    static constexpr std::uint32_t kEventError = 0x0080;
    static constexpr std::uint32_t kDefaultEventMask = 0xC1;

    // The loader variant knows handshake modes 3 and 4 and Attach.
    enum class Variant { kDesk, kLoader };
    // How a handshake mode drives the DTR and RTS lines.
    enum class LineControl { kDisable, kEnable, kHandshake, kLeave };
    // Data bits, parity and stop bits of the line.
    struct Frame {
        int dataBits = 8;
        int parity = kNoParity;
        int stopBits = kOneStopBit;
    };

    explicit CSerial(Variant variant = Variant::kDesk);
    virtual ~CSerial();
    CSerial(const CSerial&) = delete;
    CSerial& operator=(const CSerial&) = delete;

    // name: "ttyUSB0" means /dev/ttyUSB0; a name containing "/" is a path.
    // On Windows "COM3" means \\.\COM3; a name beginning with "\" is a path.
    // skipDefaultConfig (loader): leave the line settings as the device has them.
    virtual ErrorCode Open(const std::string& name, std::uint32_t inQueue = 0, std::uint32_t outQueue = 0,
                           bool overlapped = true, bool skipDefaultConfig = false);
    virtual ErrorCode Close();
    virtual ErrorCode Setup(std::uint32_t baud, int dataBits = 8, int parity = kNoParity,
                            int stopBits = kOneStopBit);
    virtual ErrorCode SetEventCharacter(std::uint8_t character, bool adjustMask = true);
    virtual ErrorCode SetEventMask(std::uint32_t mask);
    virtual ErrorCode WaitEvent(SerialOverlapped* overlapped = nullptr, std::uint32_t timeoutMs = kInfinite);
    virtual ErrorCode SetHandshake(int mode);
    virtual ErrorCode SetReadTimeouts(int mode, std::uint32_t intervalMs = kInfinite);
    virtual long GetBaudRate();
    virtual int GetDataBits();
    virtual int GetParity();
    virtual int GetStopBits();
    virtual int GetHandshake();
    virtual std::uint32_t GetEventMask();
    virtual std::uint8_t GetEventCharacter();
    virtual ErrorCode WriteText(const char* text, std::uint32_t* written = nullptr,
                                SerialOverlapped* overlapped = nullptr, std::uint32_t timeoutMs = kInfinite);
    virtual ErrorCode Write(const void* data, std::size_t length, std::uint32_t* written = nullptr,
                            SerialOverlapped* overlapped = nullptr, std::uint32_t timeoutMs = kInfinite);
    virtual ErrorCode Read(void* buffer, std::size_t length, std::uint32_t* read = nullptr,
                           SerialOverlapped* overlapped = nullptr, std::uint32_t timeoutMs = kInfinite);

    // Port availability of a name without keeping it open.
    static Availability CheckPort(const std::string& name);

    virtual ErrorCode Escape(int code);
    virtual ErrorCode Purge();
    virtual ErrorCode Flush();
    virtual ErrorCode SendBreak();
    std::uint32_t TakeEventBits();
    virtual std::uint32_t GetLineErrors();
    virtual bool IsCtsOn();
    virtual bool IsDsrOn();
    virtual bool IsRingOn();
    virtual bool IsRlsdOn();

    // Loader: adopt a port another process opened and handed over (a file
    // descriptor; on Windows a HANDLE value, which always fits in 32 bits).
    virtual ErrorCode Attach(int fd);

    virtual bool IsOpen() const;
    ErrorCode GetLastError() const { return lastError_; }
    // The open port's path ("/dev/ttyUSB0", or the adopted descriptor's target).
    const std::string& PortPath() const { return path_; }

protected:
    // Clears the object's and the thread's error (entry of every operation).
    void ClearError();
    // Stores code in the object and the thread's last error; returns it.
    ErrorCode StoreError(ErrorCode code);

private:
    struct LineErrorCounters {
        int frame = 0;
        int overrun = 0;
        int parity = 0;
        int brk = 0;
        int bufferOverrun = 0;
    };

    ErrorCode StoreErrno();
    ErrorCode ReleasePort();
    ErrorCode AdoptPort(int fd, bool overlapped, bool applyDefaultConfig);
    ErrorCode ReadAttributes(termios& tio);
    ErrorCode WriteAttributes(const termios& tio);
    ErrorCode BeginTransfer(const void* buffer, std::size_t length, std::uint32_t& count,
                            SerialOverlapped* overlapped, std::uint32_t timeoutMs);
    ErrorCode SetModemLine(int line, bool on);
    // A pseudo-terminal behind a virtual port with a line-signal channel:
    // records the change of a line the pseudo-terminal cannot carry and
    // reports the new state through the channel.
    void EmulateLine(bool linesignals::State::*line, bool on);
    // Sends the emulated lines, the rate and the count of bytes written.
    void ReportLines();
    bool IsModemLineOn(int line);
    bool ReadLineErrorCounters(LineErrorCounters& counters);
    // Line-error bits that appeared since the last look.
    std::uint32_t PeekLineErrors();

    Variant variant_;
    ErrorCode lastError_ = 0;
    int fd_ = -1;
    bool overlapped_ = false;
    std::uint32_t eventBits_ = 0;
    std::uint32_t eventMask_ = 0;
    std::uint8_t eventChar_ = 0;
    int readTimeoutMode_ = kReadInterval;
    std::uint32_t readIntervalMs_ = kInfinite;
    int handshake_ = kHandshakeOff;
    LineControl dtrControl_ = LineControl::kEnable;
    LineControl rtsControl_ = LineControl::kEnable;
    LineErrorCounters lineErrorBaseline_;
    Frame frame_;
    std::string path_;
    // Set while the open port is a virtual port that offers a line-signal
    // channel; the state is the one last reported through it.
    std::unique_ptr<CLineSignalChannel> lineChannel_;
    linesignals::State emulatedLines_;
    // An adopted port's lines belong to the process that opened it too: they
    // are neither raised on adoption nor dropped on close.
    bool reportOpenAndClose_ = false;
    std::uint32_t bytesWritten_ = 0;
    std::uint32_t lineSession_ = 0;
    // What only one platform's file keeps of the open port (on Windows the
    // port handle and the overlapped event).
    struct NativePort;
    std::unique_ptr<NativePort> native_;
};
