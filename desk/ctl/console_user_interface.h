// CConsoleUserInterface: the module layer's user interface on a console.
//
// Messages go to standard error as "Caption: text". Questions are asked on
// standard error and answered by y/n lines on standard input, also when it is
// not a terminal; --yes answers yes to every one; the end of input answers no
// (Cancel where a box offers it). Prompts ("Speak now...") are printed once.
// Progress (the tracker and bridge downloads) is drawn as a bar on standard
// error when it is a terminal, and not at all otherwise.
//
// Thread-safe: reader threads report through it too.
#pragma once

#include <cstdint>
#include <istream>
#include <mutex>
#include <ostream>
#include <string>

#include "desk/link/user_interface.h"
#include "desk/model/progress_tracker.h"

class CConsoleUserInterface : public IUserInterface, public IProgressObserver {
public:
    // in/err: the console's streams; assumeYes: --yes; drawProgress: standard
    // error is a terminal.
    CConsoleUserInterface(std::istream& in, std::ostream& err, bool assumeYes, bool drawProgress);

    MessageResult ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                              MessageButtons buttons = kButtonsOk) override;
    void ShowPrompt(const std::string& text) override;
    void HidePrompt() override;
    void SetStatusText(const std::string& text) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void BeginProgress(int total) override;
    void AdvanceProgress(int steps = 1) override;
    void EndProgress() override;

    void OnProgress(std::uint32_t total, std::uint32_t position) override;

    // Status texts are shown only when asked for (-v); they are the GUI's
    // status bar.
    void SetVerbose(bool verbose) { verbose_ = verbose; }
    // How many message boxes with the error icon were shown.
    int ErrorCount() const;
    // Prints a line of our own to standard error (clearing the bar first).
    void Note(const std::string& text);

private:
    // Answers a question box from the next input line.
    MessageResult Answer(MessageButtons buttons);
    void ClearBar();
    void DrawBar(std::uint32_t total, std::uint32_t position);

    mutable std::mutex mutex_;
    std::istream& in_;
    std::ostream& err_;
    bool assumeYes_;
    bool drawProgress_;
    bool verbose_ = false;
    bool barShown_ = false;
    bool inputEnded_ = false;
    int errors_ = 0;
    std::string lastPrompt_;
    int ownTotal_ = 0;
    int ownDone_ = 0;
};
