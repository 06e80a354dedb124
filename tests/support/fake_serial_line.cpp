/*
 * Implements a scripted fake serial port for tests. The builder calls queue reply, silence and
 * read-error steps in a deque and add bytes to a noise buffer; Read hands out noise first, then
 * consumes the steps in order. Write records each byte with the clock time and the baud rate in
 * force, and advances a running byte index that FailWrite uses to make one write fail. The control
 * calls append to an ordered event list. Every member takes mutex_, so a test thread can script
 * and observe while a worker thread reads and writes, and Read releases the lock before it sleeps.
 */
#include "tests/support/fake_serial_line.h"

#include <algorithm>
#include <cstring>

#include "common/platform/clock.h"

// startMs_ is taken here, so the first gap that Gaps reports is measured from construction.
CFakeSerialLine::CFakeSerialLine() : startMs_(platform::NowMs()) {}

CFakeSerialLine::~CFakeSerialLine() = default;

CFakeSerialLine& CFakeSerialLine::Reply(std::string_view bytes, std::uint32_t delayMs) {
    if (bytes.empty()) return *this;  // nothing the module would send
    std::lock_guard lock(mutex_);
    script_.push_back({StepKind::kReply, std::string(bytes), delayMs, 0});
    return *this;
}

CFakeSerialLine& CFakeSerialLine::Reply(std::uint8_t byte, std::uint32_t delayMs) {
    // The view points at the parameter only until Reply has copied it into the step's string.
    return Reply(std::string_view(reinterpret_cast<const char*>(&byte), 1), delayMs);
}

CFakeSerialLine& CFakeSerialLine::Silence() {
    std::lock_guard lock(mutex_);
    script_.push_back({StepKind::kSilence, {}, 0, 0});
    return *this;
}

CFakeSerialLine& CFakeSerialLine::ReadError(ErrorCode code) {
    std::lock_guard lock(mutex_);
    script_.push_back({StepKind::kReadError, {}, 0, code});
    return *this;
}

CFakeSerialLine& CFakeSerialLine::Noise(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    noise_ += bytes;
    return *this;
}

CFakeSerialLine& CFakeSerialLine::FailWrite(std::size_t index, ErrorCode code) {
    std::lock_guard lock(mutex_);
    // Keyed by byte index: a second FailWrite with the same index replaces the code.
    failingWrites_[index] = code;
    return *this;
}

CFakeSerialLine& CFakeSerialLine::FailOpen(ErrorCode code, int times) {
    std::lock_guard lock(mutex_);
    openError_ = code;
    // A negative count fails every open; zero turns the failure off, since Open only fails while
    // openFailures_ is not zero.
    openFailures_ = times;
    return *this;
}

std::string CFakeSerialLine::WrittenBytes() const {
    std::lock_guard lock(mutex_);
    std::string bytes;
    for (const auto& w : writes_) bytes += static_cast<char>(w.byte);
    return bytes;
}

std::vector<std::uint32_t> CFakeSerialLine::WrittenBauds() const {
    std::lock_guard lock(mutex_);
    std::vector<std::uint32_t> bauds;
    for (const auto& w : writes_) bauds.push_back(w.baud);
    return bauds;
}

std::vector<std::string> CFakeSerialLine::LineEvents() const {
    std::lock_guard lock(mutex_);
    return lineEvents_;
}

std::vector<CFakeSerialLine::Written> CFakeSerialLine::Writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

std::vector<std::uint64_t> CFakeSerialLine::Gaps() const {
    std::lock_guard lock(mutex_);
    std::vector<std::uint64_t> gaps;
    // Example: start 1000 with writes at 1000 and 1050 gives gaps 0 and 50.
    std::uint64_t previous = startMs_;
    for (const auto& w : writes_) {
        gaps.push_back(w.timeMs - previous);
        previous = w.timeMs;
    }
    return gaps;
}

bool CFakeSerialLine::ScriptDone() const {
    std::lock_guard lock(mutex_);
    return script_.empty();
}

int CFakeSerialLine::ScriptFaults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

int CFakeSerialLine::Purges() const {
    std::lock_guard lock(mutex_);
    return purges_;
}

int CFakeSerialLine::Flushes() const {
    std::lock_guard lock(mutex_);
    return flushes_;
}

void CFakeSerialLine::ClearScript() {
    std::lock_guard lock(mutex_);
    script_.clear();
    // Noise goes too, so the next read sees an empty line.
    noise_.clear();
}

void CFakeSerialLine::ClearWrites() {
    std::lock_guard lock(mutex_);
    writes_.clear();
    lineEvents_.clear();
    writeCount_ = 0;
    // writeCount_ and startMs_ restart here, so FailWrite indexes and Gaps count from this point;
    // pending entries in failingWrites_ stay and now count from the new index 0.
    startMs_ = platform::NowMs();
}

CFakeSerialLine::ErrorCode CFakeSerialLine::Done(ErrorCode code) {
    // Every CSerial call returns through here: zero clears the stored error, any other code is
    // stored with StoreError, and its result is returned.
    if (code == 0) {
        ClearError();
        return 0;
    }
    return StoreError(code);
}

CFakeSerialLine::ErrorCode CFakeSerialLine::Open(const std::string& name, std::uint32_t, std::uint32_t, bool,
                                                 bool) {
    std::lock_guard lock(mutex_);
    // Example: FailOpen(code, 2) fails two opens and brings the count to 0, so the third succeeds;
    // with -1 the count is never decremented.
    if (openError_ != 0 && openFailures_ != 0) {
        if (openFailures_ > 0) --openFailures_;
        lineEvents_.push_back("open " + name + " failed");
        return Done(openError_);
    }
    open_ = true;
    openedName_ = name;
    lineEvents_.push_back("open " + name);
    return Done(0);
}

CFakeSerialLine::ErrorCode CFakeSerialLine::Close() {
    std::lock_guard lock(mutex_);
    // Closing a line that is not open fails with an invalid handle and records no event.
    if (!open_) return Done(platform::kErrorInvalidHandle);
    open_ = false;
    lineEvents_.push_back("close");
    return Done(0);
}

CFakeSerialLine::ErrorCode CFakeSerialLine::Setup(std::uint32_t baud, int, int, int) {
    std::lock_guard lock(mutex_);
    baud_ = baud;
    lineEvents_.push_back("baud " + std::to_string(baud));
    return Done(0);
}

CFakeSerialLine::ErrorCode CFakeSerialLine::SetEventMask(std::uint32_t mask) {
    std::lock_guard lock(mutex_);
    eventMask_ = mask;
    return Done(0);
}

CFakeSerialLine::ErrorCode CFakeSerialLine::SetHandshake(int mode) {
    std::lock_guard lock(mutex_);
    handshake_ = mode;
    return Done(0);
}

CFakeSerialLine::ErrorCode CFakeSerialLine::SetReadTimeouts(int mode, std::uint32_t) {
    std::lock_guard lock(mutex_);
    readMode_ = mode;
    return Done(0);
}

CFakeSerialLine::ErrorCode CFakeSerialLine::Escape(int code) {
    std::lock_guard lock(mutex_);
    escapes_.push_back(code);
    lineEvents_.push_back("escape " + std::to_string(code));
    return Done(0);
}

CFakeSerialLine::ErrorCode CFakeSerialLine::Purge() {
    std::lock_guard lock(mutex_);
    ++purges_;
    // Only noise is dropped; scripted steps stay queued.
    noise_.clear();
    lineEvents_.push_back("purge");
    return Done(0);
}

CFakeSerialLine::ErrorCode CFakeSerialLine::Flush() {
    std::lock_guard lock(mutex_);
    ++flushes_;
    return Done(0);
}

CFakeSerialLine::ErrorCode CFakeSerialLine::Write(const void* data, std::size_t length, std::uint32_t* written,
                                                  SerialOverlapped*, std::uint32_t) {
    std::lock_guard lock(mutex_);
    std::uint32_t count = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // All bytes of one call share a single timestamp, so the gaps inside one Write are 0.
    const std::uint64_t now = platform::NowMs();
    for (std::size_t i = 0; i < length; ++i) {
        // The index also advances for the failing byte, which is not recorded. Example: with
        // FailWrite(1), writing "AB" records A, fails on B and reports 1 written; the next byte
        // written has index 2.
        const auto failing = failingWrites_.find(writeCount_++);
        if (failing != failingWrites_.end()) {
            const ErrorCode code = failing->second;
            failingWrites_.erase(failing);  // fails once
            if (written) *written = count;
            return Done(code);
        }
        writes_.push_back({bytes[i], now, baud_});
        ++count;
    }
    if (written) *written = count;
    return Done(0);
}

CFakeSerialLine::ErrorCode CFakeSerialLine::Read(void* buffer, std::size_t length, std::uint32_t* read,
                                                 SerialOverlapped*, std::uint32_t timeoutMs) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint32_t count = 0;
    if (read) *read = 0;
    const bool limited = timeoutMs != kInfinite;
    // left is the budget that remains across all reply steps consumed by this one read.
    std::uint32_t left = timeoutMs;  // of this read's timeout
    while (count < length) {
        std::unique_lock lock(mutex_);
        // Noise bytes are delivered first and without delay.
        if (!noise_.empty()) {
            out[count++] = static_cast<std::uint8_t>(noise_.front());
            noise_.erase(0, 1);
            continue;
        }
        if (script_.empty()) {
            // Without a time limit, an empty script would block forever; the fault is counted and
            // a timeout returned at once. With a limit, the read sleeps out its whole budget.
            if (!limited) {
                ++faults_;  // would wait forever
            } else {
                lock.unlock();
                platform::SleepMs(left);
            }
            if (read) *read = count;
            return Done(platform::kErrorTimeout);
        }
        Step& step = script_.front();
        // The error consumes its step; any bytes already copied are still reported through read.
        if (step.kind == StepKind::kReadError) {
            const ErrorCode code = step.error;
            script_.pop_front();
            if (read) *read = count;
            return Done(code);
        }
        // Silence consumes its step and, with a limit, sleeps out what is left of this read's
        // timeout.
        if (step.kind == StepKind::kSilence) {
            script_.pop_front();
            if (!limited) ++faults_;
            lock.unlock();
            if (limited) platform::SleepMs(left);
            if (read) *read = count;
            return Done(platform::kErrorTimeout);
        }
        // A reply: wait for it within what is left of the timeout.
        if (limited && step.delayMs > left) {
            // The step keeps the rest of its delay for the next read. Example: delay 300 with a
            // timeout of 100 sleeps 100 and leaves 200, so the next read gets the bytes after 200.
            step.delayMs -= left;
            lock.unlock();
            platform::SleepMs(left);
            if (read) *read = count;
            return Done(platform::kErrorTimeout);
        }
        const std::uint32_t delay = step.delayMs;
        step.delayMs = 0;
        if (limited) left -= delay;
        // A reply longer than the buffer is split; the rest stays at the front with delay 0, so
        // the next read gets it at once.
        const std::size_t take = std::min(step.bytes.size(), length - count);
        std::memcpy(out + count, step.bytes.data(), take);
        count += static_cast<std::uint32_t>(take);
        step.bytes.erase(0, take);
        if (step.bytes.empty()) script_.pop_front();
        lock.unlock();
        // The bytes are copied before the sleep and the lock is released first, so other threads
        // can script or write while this read waits.
        if (delay > 0) platform::SleepMs(delay);
    }
    if (read) *read = count;
    return Done(0);
}
