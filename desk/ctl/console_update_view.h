// CConsoleUpdateView: the custom data and firmware jobs on orvanictl's
// console. Header and status texts are printed as lines on standard error;
// the loader's progress lines drive a bar when standard error is a terminal,
// and are printed as plain lines at every tenth of a phase otherwise (a log
// or a script's pipe gets a readable record, not a thousand counters).
#pragma once

#include <mutex>
#include <ostream>
#include <string>

#include "desk/update/update_view.h"

class CConsoleUpdateView : public update::IUpdateView {
public:
    CConsoleUpdateView(std::ostream& err, bool drawBar);
    ~CConsoleUpdateView() override;

    void SetHeaderText(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void SetProgress(int position) override;
    void HideProgress() override;

    // The last status text (what the page's status line would show).
    std::string Status() const;
    // Prints a line of our own (clearing the bar first).
    void Note(const std::string& text);

private:
    void PrintLine(const std::string& text);
    void ClearBar();
    void DrawBar();

    mutable std::mutex mutex_;
    std::ostream& err_;
    bool drawBar_;
    bool barShown_ = false;
    std::string status_;
    // The status is a progress line: shown with the bar, not as a line.
    bool statusIsProgress_ = false;
    int position_ = -1;
    int lastPrintedStep_ = -1;
};
