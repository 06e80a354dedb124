// CFakeSerialLine: a scripted serial line behind the CSerial interface.
//
// The module side is a script of steps that reads consume in order: a reply
// (bytes that become readable some milliseconds after the read starts
// waiting), silence (one read that waits out its whole timeout), a read
// error. Everything the program writes is recorded with the time of the
// process clock (install a platform::VirtualClock with ScopedClock: every
// wait of the fake then passes on that clock and no test sleeps).
//
// Writes never block; a write can be made to fail. Purge drops only "noise"
// (bytes already in the buffer), never the scripted replies, which arrive
// later by definition. A read without time limit on an exhausted script
// would hang a real program; the fake fails it at once and counts it as a
// script fault, so a test sees the fault instead of hanging.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/serial/serial.h"

class CFakeSerialLine : public CSerial {
public:
    struct Written {
        std::uint8_t byte;
        std::uint64_t timeMs;  // process clock when the write happened
        std::uint32_t baud;    // the baud rate in force when it was written
    };

    CFakeSerialLine();
    ~CFakeSerialLine() override;

    // --- Script (what the module does), consumed by reads in order ---
    // bytes become readable delayMs after the read that waits for them starts.
    CFakeSerialLine& Reply(std::string_view bytes, std::uint32_t delayMs = 0);
    CFakeSerialLine& Reply(std::uint8_t byte, std::uint32_t delayMs = 0);
    // The next read gets nothing within its timeout.
    CFakeSerialLine& Silence();
    // The next read fails with this code.
    CFakeSerialLine& ReadError(ErrorCode code);
    // Bytes already waiting in the input buffer (a Purge drops them).
    CFakeSerialLine& Noise(std::string_view bytes);
    // The write with this index (0 = the first byte written since the line
    // was built or ClearWrites) fails, once.
    CFakeSerialLine& FailWrite(std::size_t index, ErrorCode code = platform::kErrorGenFailure);
    // Open fails with this code: the next `times` opens, or every one
    // (negative).
    CFakeSerialLine& FailOpen(ErrorCode code, int times = -1);

    // --- Observations ---
    std::string WrittenBytes() const;
    // The baud rate in force for each byte written.
    std::vector<std::uint32_t> WrittenBauds() const;
    // The line's control calls in order: "open NAME", "open NAME failed",
    // "close", "baud N", "escape N", "purge".
    std::vector<std::string> LineEvents() const;
    std::vector<Written> Writes() const;
    // Milliseconds between write i-1 and write i (write 0: since the clock's
    // value when the line was built or Clear()ed).
    std::vector<std::uint64_t> Gaps() const;
    bool ScriptDone() const;
    int ScriptFaults() const;
    int Purges() const;
    int Flushes() const;
    const std::vector<int>& Escapes() const { return escapes_; }
    std::uint32_t BaudRate() const { return baud_; }
    std::uint32_t EventMask() const { return eventMask_; }
    int ReadTimeoutMode() const { return readMode_; }
    int Handshake() const { return handshake_; }
    bool Opened() const { return open_; }
    const std::string& OpenedName() const { return openedName_; }
    // Drops what is left of the script (the replies a timed-out exchange
    // never read).
    void ClearScript();
    // Forgets what was written and the line events (the script stays).
    void ClearWrites();

    // --- CSerial ---
    ErrorCode Open(const std::string& name, std::uint32_t inQueue = 0, std::uint32_t outQueue = 0,
                   bool overlapped = true, bool skipDefaultConfig = false) override;
    ErrorCode Close() override;
    ErrorCode Setup(std::uint32_t baud, int dataBits = 8, int parity = kNoParity,
                    int stopBits = kOneStopBit) override;
    ErrorCode SetEventMask(std::uint32_t mask) override;
    ErrorCode SetHandshake(int mode) override;
    ErrorCode SetReadTimeouts(int mode, std::uint32_t intervalMs = kInfinite) override;
    ErrorCode Write(const void* data, std::size_t length, std::uint32_t* written = nullptr,
                    SerialOverlapped* overlapped = nullptr, std::uint32_t timeoutMs = kInfinite) override;
    ErrorCode Read(void* buffer, std::size_t length, std::uint32_t* read = nullptr,
                   SerialOverlapped* overlapped = nullptr, std::uint32_t timeoutMs = kInfinite) override;
    ErrorCode Escape(int code) override;
    ErrorCode Purge() override;
    ErrorCode Flush() override;
    long GetBaudRate() override { return static_cast<long>(baud_); }
    bool IsOpen() const override { return open_; }

private:
    enum class StepKind { kReply, kSilence, kReadError };
    struct Step {
        StepKind kind;
        std::string bytes;
        std::uint32_t delayMs = 0;
        ErrorCode error = 0;
    };
    ErrorCode Done(ErrorCode code);

    mutable std::mutex mutex_;
    std::deque<Step> script_;
    std::string noise_;
    std::vector<Written> writes_;
    std::map<std::size_t, ErrorCode> failingWrites_;
    std::size_t writeCount_ = 0;
    std::uint64_t startMs_ = 0;
    int faults_ = 0;
    int purges_ = 0;
    int flushes_ = 0;
    std::vector<int> escapes_;
    std::uint32_t baud_ = 0;
    std::uint32_t eventMask_ = 0;
    int readMode_ = -1;
    int handshake_ = -1;
    bool open_ = false;
    std::string openedName_;
    ErrorCode openError_ = 0;
    int openFailures_ = 0;  // negative: every open fails with openError_
    std::vector<std::string> lineEvents_;
};
