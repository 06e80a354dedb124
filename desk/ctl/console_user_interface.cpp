/*
 * Carries the module layer's messages, questions, prompts and progress to a console. Output goes
 * to the error stream, answers are read line by line from the input stream, and one mutex
 * serializes the public calls. A bar drawn with a carriage return stays on its line until ClearBar
 * blanks it, so each method that prints a full line clears the bar first. The
 * BeginProgress/AdvanceProgress/EndProgress counters and the tracker's OnProgress totals share the
 * one bar.
 */
#include "desk/ctl/console_user_interface.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kBarWidth = 40;

std::string TrimLineEnds(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// "\r\n" inside texts (prompts) prints as one line break; a text ending in
// a line break followed by the system's text shows one empty line between.
std::string ConsoleText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') continue;
        // A line break is dropped when the text already ends in two, so "a\n\n\nb" becomes
        // "a\n\nb": at most one empty line in a row.
        if (c == '\n' && out.size() >= 2 && out.compare(out.size() - 2, 2, "\n\n") == 0) continue;
        out += c;
    }
    return TrimLineEnds(out);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const char* Choices(MessageButtons buttons) {
    switch (buttons) {
        case kButtonsYesNo: return " [y/n] ";
        case kButtonsYesNoCancel: return " [y/n/c] ";
        case kButtonsOkCancel: return " [y/n] ";
        default: return "";
    }
}

}  // namespace

CConsoleUserInterface::CConsoleUserInterface(std::istream& in, std::ostream& err, bool assumeYes, bool drawProgress)
    : in_(in), err_(err), assumeYes_(assumeYes), drawProgress_(drawProgress) {}

void CConsoleUserInterface::ClearBar() {
    if (!barShown_) return;
    // Blanks the widest bar DrawBar writes: "[", 40 cells, "] " and up to "100%" all fit in the 52
    // spaces.
    err_ << '\r' << std::string(kBarWidth + 12, ' ') << '\r';
    err_.flush();
    barShown_ = false;
}

void CConsoleUserInterface::DrawBar(std::uint32_t total, std::uint32_t position) {
    if (!drawProgress_ || total == 0) return;
    position = std::min(position, total);
    // The 64-bit product keeps large totals from overflowing. For total 200 and position 50 the
    // bar fills 10 of its 40 cells and shows 25%.
    int filled = static_cast<int>(static_cast<std::uint64_t>(position) * kBarWidth / total);
    int percent = static_cast<int>(static_cast<std::uint64_t>(position) * 100 / total);
    err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << percent << "%";
    err_.flush();
    barShown_ = true;
}

// OK/Cancel boxes map yes to OK and no to Cancel. Once input has ended, later questions are not
// read again but get the fallback answer at once.
MessageResult CConsoleUserInterface::Answer(MessageButtons buttons) {
    const bool withCancel = buttons == kButtonsYesNoCancel || buttons == kButtonsOkCancel;
    const MessageResult yes = buttons == kButtonsOkCancel ? kResultOk : kResultYes;
    const MessageResult no = buttons == kButtonsOkCancel ? kResultCancel : kResultNo;
    if (assumeYes_) {
        err_ << "y\n";
        return yes;
    }
    std::string line;
    while (!inputEnded_ && std::getline(in_, line)) {
        std::string answer = Lower(TrimLineEnds(line));
        answer.erase(0, answer.find_first_not_of(" \t"));
        answer.erase(answer.find_last_not_of(" \t") + 1);
        if (answer == "y" || answer == "yes") return yes;
        if (answer == "n" || answer == "no") return no;
        if (withCancel && (answer == "c" || answer == "cancel")) return kResultCancel;
        err_ << "Please answer y or n:" << Choices(buttons);
        err_.flush();
    }
    inputEnded_ = true;
    err_ << "(no answer: " << (withCancel ? "cancel" : "no") << ")\n";
    return withCancel ? kResultCancel : no;
}

MessageResult CConsoleUserInterface::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                                                 MessageButtons buttons) {
    // The lock is held while Answer waits for a line, so reports from other threads wait until the
    // question is answered.
    std::lock_guard lock(mutex_);
    ClearBar();
    // Counted before anything is printed, so callers can compare ErrorCount before and after a
    // step.
    if (icon == kIconError) ++errors_;
    err_ << (caption.empty() ? "" : caption + ": ") << ConsoleText(text);
    if (buttons == kButtonsOk) {
        err_ << '\n';
        err_.flush();
        return kResultOk;
    }
    err_ << Choices(buttons);
    err_.flush();
    return Answer(buttons);
}

void CConsoleUserInterface::ShowPrompt(const std::string& text) {
    std::lock_guard lock(mutex_);
    // A prompt repeated while it is shown prints only once. HidePrompt empties lastPrompt_, so the
    // same text prints again after it.
    if (text == lastPrompt_) return;
    ClearBar();
    lastPrompt_ = text;
    err_ << ConsoleText(text) << '\n';
    err_.flush();
}

void CConsoleUserInterface::HidePrompt() {
    std::lock_guard lock(mutex_);
    lastPrompt_.clear();
}

void CConsoleUserInterface::SetStatusText(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!verbose_) return;
    ClearBar();
    err_ << text << '\n';
    err_.flush();
}

void CConsoleUserInterface::BeginProgress(int total) {
    std::lock_guard lock(mutex_);
    // A negative total becomes 0, and DrawBar draws nothing for a total of 0.
    ownTotal_ = std::max(total, 0);
    ownDone_ = 0;
    DrawBar(static_cast<std::uint32_t>(ownTotal_), 0);
}

void CConsoleUserInterface::AdvanceProgress(int steps) {
    std::lock_guard lock(mutex_);
    // The done count can run below zero or past the total. It is clamped to 0 here and to the
    // total in DrawBar.
    ownDone_ += steps;
    DrawBar(static_cast<std::uint32_t>(ownTotal_), static_cast<std::uint32_t>(std::max(ownDone_, 0)));
}

void CConsoleUserInterface::EndProgress() {
    std::lock_guard lock(mutex_);
    ClearBar();
}

void CConsoleUserInterface::OnProgress(std::uint32_t total, std::uint32_t position) {
    std::lock_guard lock(mutex_);
    // The tracker's idle state (total 1) is not a task worth a bar.
    if (total <= 1) {
        ClearBar();
        return;
    }
    DrawBar(total, position);
}

int CConsoleUserInterface::ErrorCount() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

void CConsoleUserInterface::Note(const std::string& text) {
    std::lock_guard lock(mutex_);
    ClearBar();
    err_ << text << '\n';
    err_.flush();
}
