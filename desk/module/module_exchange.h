// CVoiceModule::Exchange: one exchange with the module, start to end.
//
// Holds the module lock from construction to Finish (or destruction), opens
// and closes the prompt, and keeps the report of a failure until the lock is
// released, so every path out of an operation closes the prompt, frees the
// lock and then shows its message box. The system text of a report is the
// last error at the moment the failure was recorded.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/platform/last_error.h"
#include "desk/module/voice_module.h"

class CVoiceModule::Exchange {
public:
    enum class Locking { kTake, kTakeAndKeep, kNone };

    explicit Exchange(CVoiceModule& module, Locking locking = Locking::kTake);
    ~Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    CVoiceProxy& Proxy();

    void OpenPrompt(std::string text, bool signal);
    void ClosePrompt();

    void Discard();
    // Values outside -1..31 are refused before anything is sent (last error
    // kErrorInvalidParameter).
    bool Send(char command, std::span<const std::int32_t> values);
    bool Send(char command, std::initializer_list<std::int32_t> values) {
        return Send(command, std::span<const std::int32_t>(values.begin(), values.size()));
    }
    bool Receive(std::uint8_t& status, int waitTenths);
    bool Fetch(std::span<std::int32_t> values);
    bool Fetch(std::int32_t& value) { return Fetch(std::span<std::int32_t>(&value, 1)); }

    // Remembers a message box to show once the exchange has ended.
    void SetReport(std::string text, bool systemText, MessageIcon icon);
    // A text for the caller without a message box (an outcome text).
    void SetOutcomeText(std::string text);
    // Closes the prompt, releases the lock (unless kept), shows the report;
    // returns result.
    bool Finish(bool result);
    bool Fail(std::string text, bool systemText, MessageIcon icon) {
        SetReport(std::move(text), systemText, icon);
        return Finish(false);
    }
    // The two usual failure texts.
    bool FailUnexpected(std::uint8_t status);
    bool FailUnexpectedOrInvalid(std::uint8_t status);

private:
    struct PendingReport {
        std::string text;
        bool systemText = false;
        platform::ErrorCode error = 0;
        MessageIcon icon = kIconError;
    };

    CVoiceModule& module_;
    Locking locking_;
    bool finished_ = false;
    bool promptOpen_ = false;
    bool promptSignal_ = false;
    std::optional<PendingReport> report_;
};

// printf-style formatting of the module's texts.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A first argument of -1 selects a command's second function.
inline constexpr std::int32_t kSelectSecondFunction = -1;

// Label characters travel as argument values, "A" as 0.
inline char LabelCharacter(std::int32_t value) { return static_cast<char>(value + 'A'); }
inline std::int32_t LabelValue(char c) { return c - 'A'; }
inline std::string LabelOf(std::span<const std::int32_t> values) {
    std::string label;
    for (const std::int32_t value : values) label += LabelCharacter(value);
    return label;
}

// A number sent as 4-bit pieces, least significant first. False when a piece
// lies outside 0..15: it would spill into its neighbours' bits.
inline bool NumberOfNibbles(std::span<const std::int32_t> nibbles, std::uint32_t& number) {
    std::uint32_t value = 0;
    for (std::size_t n = 0; n < nibbles.size(); ++n) {
        if (nibbles[n] < 0 || nibbles[n] > 15) return false;
        value |= static_cast<std::uint32_t>(nibbles[n]) << (4 * n);
    }
    number = value;
    return true;
}
