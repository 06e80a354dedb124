// IUserInterface: the one way the link and module layers reach the user.
//
// Nothing below the front ends shows anything itself. A module operation that
// fails composes its text and hands it here; a long exchange opens the prompt
// window here; the connection flow writes its status texts here. Each front
// end implements the interface:
//   - orvanidesk with Qt widgets. Calls may come from any thread (worker
//     threads read the module); the GUI marshals them to its own thread and
//     the calling thread waits for the answer (for a message box: the button).
//   - orvanictl on the console (messages on standard error, questions read as
//     y/n lines from standard input).
//   - tests with a recorder (tests/support/recording_user_interface.h).
//
// Texts are UTF-8 and may contain "\n" and "\r\n" line breaks exactly as the
// module layer composed them.
//
// Thread safety: every method may be called from any thread, also while the
// caller holds the module lock. An implementation must therefore never wait
// for the module lock itself while it serves a call.
#pragma once

#include <cstdint>
#include <string>

// Icon kinds of a message box. The numbers are those the module layer passes
// to Report (error 0x10, warning 0x30, information 0x40); question is used by
// confirmations.
enum MessageIcon : std::uint32_t {
    kIconNone = 0x00,
    kIconError = 0x10,
    kIconQuestion = 0x20,
    kIconWarning = 0x30,
    kIconInformation = 0x40,
};

// Button sets of a message box.
enum MessageButtons : std::uint32_t {
    kButtonsOk = 0,
    kButtonsOkCancel = 1,
    kButtonsYesNoCancel = 3,
    kButtonsYesNo = 4,
};

// The button the user pressed (closing a box counts as Cancel, or as No for a
// Yes/No box, or as OK for an OK box).
enum MessageResult : int {
    kResultOk = 1,
    kResultCancel = 2,
    kResultYes = 6,
    kResultNo = 7,
};

class IUserInterface {
public:
    virtual ~IUserInterface() = default;

    // A modal message box over the active window (or the main window) with
    // the text, the caption ("Error", "Warning", "Information",
    // "Confirmation") and the icon; returns the button pressed.
    virtual MessageResult ShowMessage(const std::string& text, const std::string& caption,
                                      MessageIcon icon, MessageButtons buttons = kButtonsOk) = 0;

    // A Yes/No question with the question icon; true for Yes. Front ends
    // without a person in front of them (orvanictl --yes, end of input)
    // answer as their options say.
    bool Ask(const std::string& text, const std::string& caption) {
        return ShowMessage(text, caption, kIconQuestion, kButtonsYesNo) == kResultYes;
    }

    // The prompt window shown while the module is busy with a long exchange
    // ("Speak now...", "Erasing memory...\n"). Showing it blocks input to the
    // main window and shows the wait cursor until HidePrompt. Showing it while
    // it is open replaces the text in place (no second window).
    virtual void ShowPrompt(const std::string& text) = 0;
    // Closes the prompt, restores the cursor and re-enables the main window
    // only if it was enabled before. Harmless when no prompt is open.
    virtual void HidePrompt() = 0;

    // Connection texts ("Detected %s on %s...", "Connected to %s on %s",
    // "Disconnected"): the status bar's connection pane in the GUI.
    virtual void SetStatusText(const std::string& text) = 0;

    // The wait cursor around a flow that blocks the user (connection probing).
    // Calls nest: the cursor returns when every Begin has its End.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Progress of a long task (bridge download, command export and import).
    // Begin starts a task of `total` steps, Advance moves it on, End finishes
    // it (also when the task stopped early).
    virtual void BeginProgress(int total) = 0;
    virtual void AdvanceProgress(int steps = 1) = 0;
    virtual void EndProgress() = 0;
};
