#include "desk/ctl/console_update_view.h"

#include <algorithm>

#include "desk/update/output_line_handler.h"

namespace {

constexpr int kBarWidth = 30;
// Plain output prints a progress line each time this many bar units pass
// (a tenth of the erase, program or verify third).
constexpr int kPlainProgressStep = 10;
// The status beside the bar is cut to keep the bar on one terminal line.
constexpr std::size_t kBarStatusWidth = 40;

}  // namespace

CConsoleUpdateView::CConsoleUpdateView(std::ostream& err, bool drawBar) : err_(err), drawBar_(drawBar) {}

CConsoleUpdateView::~CConsoleUpdateView() {
    std::lock_guard lock(mutex_);
    ClearBar();
}

void CConsoleUpdateView::ClearBar() {
    if (!barShown_) return;
    err_ << '\r' << std::string(kBarWidth + kBarStatusWidth + 10, ' ') << '\r';
    err_.flush();
    barShown_ = false;
}

void CConsoleUpdateView::DrawBar() {
    const int position = std::clamp(position_, 0, update::kProgressRange);
    const int filled = position * kBarWidth / update::kProgressRange;
    std::string status = statusIsProgress_ ? status_ : std::string();
    if (status.size() > kBarStatusWidth) status.resize(kBarStatusWidth);
    err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] "
         << position * 100 / update::kProgressRange << "% " << status << "\x1b[K";
    err_.flush();
    barShown_ = true;
}

void CConsoleUpdateView::PrintLine(const std::string& text) {
    const bool redraw = barShown_;
    ClearBar();
    err_ << text << '\n';
    err_.flush();
    if (redraw) DrawBar();
}

void CConsoleUpdateView::SetHeaderText(const std::string& text) {
    std::lock_guard lock(mutex_);
    PrintLine(text);
}

void CConsoleUpdateView::SetStatusText(const std::string& text) {
    std::lock_guard lock(mutex_);
    status_ = text;
    // The same test as the page's handler: a line that moves the bar.
    statusIsProgress_ = update::InterpretOutputLine(text).progress.has_value();
    if (!statusIsProgress_) PrintLine(text);
}

void CConsoleUpdateView::SetProgress(int position) {
    std::lock_guard lock(mutex_);
    position_ = position;
    if (drawBar_) {
        DrawBar();
        return;
    }
    const int step = position / kPlainProgressStep;
    if (step == lastPrintedStep_) return;
    lastPrintedStep_ = step;
    if (statusIsProgress_) PrintLine(status_);
}

void CConsoleUpdateView::HideProgress() {
    std::lock_guard lock(mutex_);
    ClearBar();
    position_ = -1;
    lastPrintedStep_ = -1;
}

std::string CConsoleUpdateView::Status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void CConsoleUpdateView::Note(const std::string& text) {
    std::lock_guard lock(mutex_);
    PrintLine(text);
}
