// CRecordingUserInterface: IUserInterface for tests. Records every call and
// answers message boxes from a queue (OK, or Yes for a question, when the
// queue is empty). Thread-safe, so worker-thread tests can use it too.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "desk/link/user_interface.h"

class CRecordingUserInterface : public IUserInterface {
public:
    struct Message {
        std::string text;
        std::string caption;
        MessageIcon icon;
        MessageButtons buttons;
    };

    MessageResult ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                              MessageButtons buttons = kButtonsOk) override;
    void ShowPrompt(const std::string& text) override;
    void HidePrompt() override;
    void SetStatusText(const std::string& text) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void BeginProgress(int total) override;
    void AdvanceProgress(int steps = 1) override;
    void EndProgress() override;

    // The answers of the next message boxes, in order.
    void QueueAnswer(MessageResult answer);

    std::vector<Message> Messages() const;
    // The last message box; a test failure value when there was none.
    Message LastMessage() const;
    std::size_t MessageCount() const;
    // Every prompt text shown, in order.
    std::vector<std::string> Prompts() const;
    bool PromptOpen() const;
    int PromptHides() const;
    std::vector<std::string> StatusTexts() const;
    int WaitCursorDepth() const;
    int ProgressTotal() const;
    int ProgressDone() const;
    bool ProgressRunning() const;
    // A readable trace of every call ("message Error: ...", "prompt ...",
    // "hide prompt", "status ...", ...).
    std::vector<std::string> Trace() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::deque<MessageResult> answers_;
    std::vector<Message> messages_;
    std::vector<std::string> prompts_;
    std::vector<std::string> statusTexts_;
    std::vector<std::string> trace_;
    bool promptOpen_ = false;
    int promptHides_ = 0;
    int waitCursorDepth_ = 0;
    int progressTotal_ = 0;
    int progressDone_ = 0;
    bool progressRunning_ = false;
};
