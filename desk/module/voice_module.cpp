// The module object: lock, reports, prompt, and the exchange every operation
// follows.
#include "desk/module/voice_module.h"

#include <cstdarg>
#include <cstdio>

#include "common/platform/last_error.h"
#include "desk/module/disconnected_proxy.h"
#include "desk/module/module_exchange.h"

namespace {

// Captions of the message boxes, by icon kind.
struct CaptionEntry {
    std::uint32_t iconKind;
    const char* caption;
};
// Report loops over every entry. A kind that matches no entry leaves the previous caption in
// place.
constexpr CaptionEntry kCaptions[] = {
    {kIconError, "Error"},
    {kIconWarning, "Warning"},
    {kIconInformation, "Information"},
};

constexpr const char* kSystemTextSeparator = "\n\n";

// A function-local static, so each Exchange always has a proxy to call while current_ is null.
CDisconnectedProxy& DisconnectedProxy() {
    static CDisconnectedProxy proxy;
    return proxy;
}

}  // namespace

// Output is cut to 511 characters; an encoding error from vsnprintf gives an empty string.
std::string FormatText(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) return {};
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
}

CVoiceModule::CVoiceModule(IUserInterface& ui, const SerialFactory& makeSerial)
    : ui_(ui), transports_(makeSerial) {}

void CVoiceModule::SetCurrentTransport(CVoiceProxy* proxy) {
    std::lock_guard lock(mutex_);
    current_ = proxy;
}

std::string CVoiceModule::MessageText() const {
    std::lock_guard lock(reportMutex_);
    return messageText_;
}

std::string CVoiceModule::CaptionText() const {
    std::lock_guard lock(reportMutex_);
    return captionText_;
}

void CVoiceModule::SetMessageText(std::string text) {
    std::lock_guard lock(reportMutex_);
    messageText_ = std::move(text);
}

// Texts are copied under reportMutex_. The box is then shown after that mutex is released, so the
// user interface can call MessageText or ShowPrompt while the box is up.
MessageResult CVoiceModule::Report(bool appendSystemText, std::uint32_t iconKind) {
    std::string text;
    std::string caption;
    {
        std::lock_guard lock(reportMutex_);
        for (const auto& entry : kCaptions) {
            if (entry.iconKind == iconKind) captionText_ = entry.caption;
        }
        if (appendSystemText) {
            // The appended system text stays in messageText_, so a later MessageText includes it.
            messageText_ += kSystemTextSeparator;
            messageText_ += platform::ErrorText(platform::LastError());
        }
        text = messageText_;
        caption = captionText_;
    }
    return ui_.ShowMessage(text, caption, static_cast<MessageIcon>(iconKind), kButtonsOk);
}

MessageResult CVoiceModule::Report(std::string text, bool appendSystemText, std::uint32_t iconKind) {
    SetMessageText(std::move(text));
    return Report(appendSystemText, iconKind);
}

void CVoiceModule::ShowPrompt(std::optional<std::string> text, bool signal) {
    // The transport is signalled only when signal is set and a transport is current.
    if (CVoiceProxy* proxy = current_.load(); signal && proxy != nullptr) proxy->SignalPrompt(text.has_value());
    if (text) {
        {
            std::lock_guard lock(reportMutex_);
            promptOpen_ = true;
        }
        ui_.ShowPrompt(*text);
    } else {
        ui_.HidePrompt();
        std::lock_guard lock(reportMutex_);
        promptOpen_ = false;
    }
}

bool CVoiceModule::PromptOpen() const {
    std::lock_guard lock(reportMutex_);
    return promptOpen_;
}

std::int32_t CVoiceModule::RecognitionTimeout() const { return recognitionTimeout_.load(); }

// When noReplyText is empty, a missed reply reuses failureText as an error. Otherwise the missed
// reply is shown as a warning.
bool CVoiceModule::ExpectOk(char command, std::span<const std::int32_t> values, int replyWait,
                            const std::string& failureText, const std::string& noReplyText) {
    Exchange exchange(*this);
    exchange.Discard();
    if (!exchange.Send(command, values)) return exchange.Fail(failureText, true, kIconError);
    std::uint8_t status = 0;
    if (!exchange.Receive(status, replyWait)) {
        if (noReplyText.empty()) return exchange.Fail(failureText, true, kIconError);
        return exchange.Fail(noReplyText, true, kIconWarning);
    }
    if (status != 'o') return exchange.FailUnexpected(status);
    return exchange.Finish(true);
}

// --- Exchange ---

CVoiceModule::Exchange::Exchange(CVoiceModule& module, Locking locking) : module_(module), locking_(locking) {
    // kNone assumes the caller already holds the lock. Both taking modes lock here, but only kTake
    // unlocks in Finish.
    if (locking_ != Locking::kNone) module_.lock();
}

CVoiceModule::Exchange::~Exchange() {
    // Any path that returns without Finish still closes the prompt and releases a kTake lock, with
    // result no.
    if (!finished_) Finish(false);
}

CVoiceProxy& CVoiceModule::Exchange::Proxy() {
    CVoiceProxy* proxy = module_.current_.load();
    return proxy != nullptr ? *proxy : DisconnectedProxy();
}

void CVoiceModule::Exchange::OpenPrompt(std::string text, bool signal) {
    module_.ShowPrompt(std::move(text), signal);
    promptOpen_ = true;
    promptSignal_ = signal;
}

void CVoiceModule::Exchange::ClosePrompt() {
    // Returns early when this exchange opened no prompt, so repeated calls from Fail and Finish
    // are harmless.
    if (!promptOpen_) return;
    // Closing must not disturb the error a report is about to show.
    const platform::ErrorCode error = platform::LastError();
    module_.ShowPrompt(std::nullopt, promptSignal_);
    promptOpen_ = false;
    platform::SetLastError(error);
}

void CVoiceModule::Exchange::Discard() { Proxy().Discard(); }

bool CVoiceModule::Exchange::Send(char command, std::span<const std::int32_t> values) {
    for (const std::int32_t value : values) {
        // Every value is checked before anything is written. For example, 32 fails with
        // kErrorInvalidParameter and the module receives nothing.
        if (value < -1 || value > 31) {
            platform::SetLastError(platform::kErrorInvalidParameter);
            return false;
        }
    }
    return Proxy().SendCommand(command, values);
}

bool CVoiceModule::Exchange::Receive(std::uint8_t& status, int waitTenths) {
    return Proxy().ReceiveReply(status, waitTenths);
}

bool CVoiceModule::Exchange::Fetch(std::span<std::int32_t> values) { return Proxy().ReceiveArguments(values); }

void CVoiceModule::Exchange::SetReport(std::string text, bool systemText, MessageIcon icon) {
    report_ = PendingReport{std::move(text), systemText, platform::LastError(), icon};
}

void CVoiceModule::Exchange::SetOutcomeText(std::string text) { module_.SetMessageText(std::move(text)); }

// Runs in a fixed order: capture the error, close the prompt, unlock, show any pending report,
// then restore the error. This way the box appears without the lock held.
bool CVoiceModule::Exchange::Finish(bool result) {
    if (finished_) return result;
    finished_ = true;
    // A pending report carries the error captured at SetReport. Later calls that changed the last
    // error therefore do not alter what the caller sees.
    const platform::ErrorCode error = report_ ? report_->error : platform::LastError();
    ClosePrompt();
    if (locking_ == Locking::kTake) module_.unlock();
    if (report_) {
        platform::SetLastError(report_->error);
        module_.Report(std::move(report_->text), report_->systemText, report_->icon);
    }
    // The caller sees the reason of a failure as the thread's last error.
    platform::SetLastError(error);
    return result;
}

bool CVoiceModule::Exchange::FailUnexpected(std::uint8_t status) {
    return Fail(FormatText("Unexpected reply (0x%02X).\n", status), false, kIconError);
}

bool CVoiceModule::Exchange::FailUnexpectedOrInvalid(std::uint8_t status) {
    return Fail(FormatText("Unexpected reply (0x%02X) or invalid arguments.\n", status), false, kIconError);
}
