// IUpdateView: what the custom data and firmware jobs show while they run:
// the page's header line (the step), its status line (the outcome, and every
// output line of the child), and its progress bar. The GUI page implements it
// with its controls, orvanictl on the console.
//
// The jobs call it on the thread that runs them.
#pragma once

#include <string>

namespace update {

// Range of the progress bar: erase 0-100, program 100-200, verify 200-300.
inline constexpr int kProgressRange = 300;

class IUpdateView {
public:
    virtual ~IUpdateView() = default;
    virtual void SetHeaderText(const std::string& text) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    // Sets the bar to `position` (0 to kProgressRange) and shows it.
    virtual void SetProgress(int position) = 0;
    virtual void HideProgress() = 0;
};

}  // namespace update
