/*
 * Stands in for the user interface in tests. Each call is appended to its own list and to a
 * readable trace under one mutex, and message boxes are answered from the queue that QueueAnswer
 * fills. The prompt, wait cursor and progress fields hold the state left by the latest calls, so a
 * test can check it once the code under test is done. Each accessor returns a copy taken under the
 * lock.
 */
#include "tests/support/recording_user_interface.h"

MessageResult CRecordingUserInterface::ShowMessage(const std::string& text, const std::string& caption,
                                                   MessageIcon icon, MessageButtons buttons) {
    std::lock_guard lock(mutex_);
    messages_.push_back({text, caption, icon, buttons});
    trace_.push_back("message " + caption + ": " + text);
    // A queued answer is used whatever buttons the box shows; answers are used in the order they
    // were queued.
    if (!answers_.empty()) {
        const MessageResult answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    // With the queue empty, Ok is returned for the Ok and OkCancel boxes and Yes for every other
    // kind.
    return buttons == kButtonsOk || buttons == kButtonsOkCancel ? kResultOk : kResultYes;
}

void CRecordingUserInterface::ShowPrompt(const std::string& text) {
    std::lock_guard lock(mutex_);
    prompts_.push_back(text);
    promptOpen_ = true;
    trace_.push_back("prompt " + text);
}

void CRecordingUserInterface::HidePrompt() {
    std::lock_guard lock(mutex_);
    promptOpen_ = false;
    ++promptHides_;
    trace_.push_back("hide prompt");
}

void CRecordingUserInterface::SetStatusText(const std::string& text) {
    std::lock_guard lock(mutex_);
    statusTexts_.push_back(text);
    trace_.push_back("status " + text);
}

void CRecordingUserInterface::BeginWaitCursor() {
    std::lock_guard lock(mutex_);
    // Depth is not clamped, so an End without a matching Begin shows up as a negative value.
    ++waitCursorDepth_;
    trace_.push_back("begin wait cursor");
}

void CRecordingUserInterface::EndWaitCursor() {
    std::lock_guard lock(mutex_);
    // Nested Begin and End calls must balance for the depth to return to 0.
    --waitCursorDepth_;
    trace_.push_back("end wait cursor");
}

void CRecordingUserInterface::BeginProgress(int total) {
    std::lock_guard lock(mutex_);
    progressTotal_ = total;
    progressDone_ = 0;
    progressRunning_ = true;
    trace_.push_back("begin progress " + std::to_string(total));
}

void CRecordingUserInterface::AdvanceProgress(int steps) {
    std::lock_guard lock(mutex_);
    // Progress steps are added without a trace entry and without checking the total or whether
    // progress is running.
    progressDone_ += steps;
}

void CRecordingUserInterface::EndProgress() {
    std::lock_guard lock(mutex_);
    progressRunning_ = false;
    trace_.push_back("end progress");
}

void CRecordingUserInterface::QueueAnswer(MessageResult answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

std::vector<CRecordingUserInterface::Message> CRecordingUserInterface::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

CRecordingUserInterface::Message CRecordingUserInterface::LastMessage() const {
    std::lock_guard lock(mutex_);
    // A placeholder whose text names the absence, so a failing assertion prints it.
    if (messages_.empty()) return {"<no message box>", "", kIconNone, kButtonsOk};
    return messages_.back();
}

std::size_t CRecordingUserInterface::MessageCount() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

std::vector<std::string> CRecordingUserInterface::Prompts() const {
    std::lock_guard lock(mutex_);
    return prompts_;
}

bool CRecordingUserInterface::PromptOpen() const {
    std::lock_guard lock(mutex_);
    return promptOpen_;
}

int CRecordingUserInterface::PromptHides() const {
    std::lock_guard lock(mutex_);
    return promptHides_;
}

std::vector<std::string> CRecordingUserInterface::StatusTexts() const {
    std::lock_guard lock(mutex_);
    return statusTexts_;
}

int CRecordingUserInterface::WaitCursorDepth() const {
    std::lock_guard lock(mutex_);
    return waitCursorDepth_;
}

int CRecordingUserInterface::ProgressTotal() const {
    std::lock_guard lock(mutex_);
    return progressTotal_;
}

int CRecordingUserInterface::ProgressDone() const {
    std::lock_guard lock(mutex_);
    return progressDone_;
}

bool CRecordingUserInterface::ProgressRunning() const {
    std::lock_guard lock(mutex_);
    return progressRunning_;
}

std::vector<std::string> CRecordingUserInterface::Trace() const {
    std::lock_guard lock(mutex_);
    return trace_;
}

// promptOpen_, waitCursorDepth_ and the progress fields keep their values; only the recorded
// lists, the answers and the hide count are reset.
void CRecordingUserInterface::Clear() {
    std::lock_guard lock(mutex_);
    answers_.clear();
    messages_.clear();
    prompts_.clear();
    statusTexts_.clear();
    trace_.clear();
    promptHides_ = 0;
}
