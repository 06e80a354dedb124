// A serial line whose other end is the simulator's module personality,
// driven in this thread on the program's (virtual) clock: no pseudo-terminal,
// no thread, no real waiting, so a whole import runs in microseconds. Replies
// become readable at the module time the personality chose; a read that
// waits lets module time run on to the next reply or timer.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "common/serial/serial.h"
#include "sim/module_personality.h"
#include "sim/personality.h"

// The personality is attached at construction. Written bytes reach it one at a time, what it sends
// is queued as timed replies, and reads drain only the replies already due. Module time counts
// from construction.
class CPersonalitySerialLine final : public CSerial, private sim::ISimLine {
public:
    // OnAttach runs in the body, after every member is set, so the personality may already queue
    // replies or ask for a switch.
    explicit CPersonalitySerialLine(sim::SimModuleState& state)
        : state_(state), personality_(sim::MakeModulePersonality()), startMs_(platform::NowMs()) {
        personality_->OnAttach(*this);
    }

    // Port name and settings are ignored. Reopening keeps the current personality and anything it
    // queued.
    ErrorCode Open(const std::string&, std::uint32_t = 0, std::uint32_t = 0, bool = true, bool = false) override {
        open_ = true;
        return 0;
    }
    // The personality is told only when the line was open. Unread replies are lost, but the
    // personality itself stays for a later Open.
    ErrorCode Close() override {
        if (open_) personality_->OnClientClosed(*this);
        open_ = false;
        replies_.clear();
        return 0;
    }
    bool IsOpen() const override { return open_; }
    ErrorCode Setup(std::uint32_t, int = 8, int = kNoParity, int = kOneStopBit) override { return 0; }
    ErrorCode SetEventMask(std::uint32_t) override { return 0; }
    ErrorCode SetHandshake(int) override { return 0; }
    ErrorCode SetReadTimeouts(int, std::uint32_t = kInfinite) override { return 0; }
    ErrorCode Escape(int) override { return 0; }
    ErrorCode Flush() override { return 0; }
    long GetBaudRate() override { return 9600; }
    // Due timers run first, so replies they queue now are discarded too. Replies due later
    // survive.
    ErrorCode Purge() override {
        RunTimers();
        while (!replies_.empty() && replies_.front().dueMs <= NowMs()) replies_.pop_front();
        return 0;
    }

    // Timers run before each byte, and a switch asked for by one byte applies before the next. The
    // whole length always counts as written.
    ErrorCode Write(const void* data, std::size_t length, std::uint32_t* written = nullptr,
                    SerialOverlapped* = nullptr, std::uint32_t = kInfinite) override {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < length; ++i) {
            RunTimers();
            personality_->OnByte(bytes[i], *this);
            TakeSwitch();
        }
        if (written) *written = static_cast<std::uint32_t>(length);
        return 0;
    }

    // Example: four bytes wanted, "ab" due at 5 ms and "cd" at 10 ms, now 0. It waits to 5 and
    // takes "ab", then waits to 10 and takes "cd".
    ErrorCode Read(void* buffer, std::size_t length, std::uint32_t* read = nullptr, SerialOverlapped* = nullptr,
                   std::uint32_t timeoutMs = kInfinite) override {
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::size_t count = 0;
        // A read without limit that nothing will ever answer would hang: it
        // ends as a long one does.
        const std::uint64_t deadline = NowMs() + (timeoutMs == kInfinite ? kLongestWaitMs : timeoutMs);
        for (;;) {
            RunTimers();
            while (count < length && !replies_.empty() && replies_.front().dueMs <= NowMs()) {
                Reply& reply = replies_.front();
                out[count++] = static_cast<std::uint8_t>(reply.bytes.front());
                reply.bytes.erase(0, 1);
                if (reply.bytes.empty()) replies_.pop_front();
            }
            // Once some bytes are in and nothing more is queued, the short read ends with success
            // instead of waiting.
            if (count == length || (count > 0 && replies_.empty())) break;
            const std::uint64_t next = NextEventMs();
            const std::uint64_t now = NowMs();
            // No event, or none before the deadline: the rest of the wait is spent, and a short
            // count is a timeout even when some bytes were read.
            if (next > deadline) {
                if (deadline > now) platform::SleepMs(static_cast<std::uint32_t>(deadline - now));
                if (read) *read = static_cast<std::uint32_t>(count);
                return count == length ? 0 : platform::kErrorTimeout;
            }
            // When a timer is already due, next is not above now, so the loop goes straight round
            // to run it.
            if (next > now) platform::SleepMs(static_cast<std::uint32_t>(next - now));
        }
        if (read) *read = static_cast<std::uint32_t>(count);
        return 0;
    }

private:
    static constexpr std::uint64_t kLongestWaitMs = 60000;
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};

    // A chunk readable from dueMs on; Read eats its bytes from the front.
    struct Reply {
        std::uint64_t dueMs;
        std::string bytes;
    };

    // --- ISimLine ---
    std::uint64_t NowMs() const override { return platform::NowMs() - startMs_; }
    // A reply is never due before the last one queued, so the queue stays in due order and only
    // its front needs checking. Example: with a reply due at 50, SendAt(20, "x") is due at 50.
    // Empty sends are dropped, so no queued reply is empty.
    void SendAt(std::uint64_t atMs, std::string_view bytes) override {
        if (bytes.empty()) return;
        const std::uint64_t due = std::max(atMs, replies_.empty() ? 0 : replies_.back().dueMs);
        replies_.push_back({due, std::string(bytes)});
    }
    void CancelPendingReplies() override { replies_.clear(); }
    std::uint32_t BaudRate() const override { return 9600; }
    std::optional<sim::SimOutcome> TakeOutcome(sim::OutcomeTarget) override { return std::nullopt; }
    sim::SimModuleState& State() override { return state_; }
    // Only stored here: the swap in TakeSwitch happens after the running personality's callback
    // has returned, so that personality is not destroyed inside its own call.
    void SwitchTo(std::unique_ptr<sim::CSimPersonality> next) override { next_ = std::move(next); }
    void Note(std::string_view) override {}
    // An in-process line: no modem lines, never leaves the bus.
    sim::SimLineSignals LineSignals() const override { return {}; }
    void Reenumerate(const std::string&, std::uint32_t) override {}
    std::string PortName() const override { return "fuzz"; }
    void SetPortIdentity(const std::string&, const std::string&) override {}

    // The old personality is destroyed by the move, and the new one is attached at once.
    void TakeSwitch() {
        if (!next_) return;
        personality_ = std::move(next_);
        personality_->OnAttach(*this);
    }
    // Fires each timer already due, at most kMaxTimersAtOnce per call, so a deadline that never
    // moves past now cannot loop forever. After a switch the new personality's deadline is asked.
    void RunTimers() {
        for (int guard = 0; guard < kMaxTimersAtOnce; ++guard) {
            std::optional<std::uint64_t> due = personality_->NextDeadlineMs();
            if (!due || *due > NowMs()) return;
            personality_->OnTimer(*this);
            TakeSwitch();
        }
    }
    // The earliest of the front reply and the personality's deadline, or kNever when there is
    // neither.
    std::uint64_t NextEventMs() const {
        std::uint64_t next = replies_.empty() ? kNever : replies_.front().dueMs;
        if (std::optional<std::uint64_t> due = personality_->NextDeadlineMs()) next = std::min(next, *due);
        return next;
    }

    static constexpr int kMaxTimersAtOnce = 1000;

    // A reference: the state must outlive the line.
    sim::SimModuleState& state_;
    std::unique_ptr<sim::CSimPersonality> personality_;
    std::unique_ptr<sim::CSimPersonality> next_;
    // Nondecreasing in dueMs, a rule SendAt keeps.
    std::deque<Reply> replies_;
    std::uint64_t startMs_;
    bool open_ = false;
};
