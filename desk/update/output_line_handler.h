// The output line handler: what one line of koltaflash or koltapack output
// does to the page. The line, trimmed, becomes the status text; a line ending
// in a percentage moves the progress bar: erasing on 0-100, programming on
// 100-200, verifying on 200-300 ("Program block 1F000 : 7%" gives 107).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/platform/child_runner.h"
#include "desk/update/update_view.h"

namespace update {

struct OutputLineEffect {
    // The new status text; nullopt leaves it as it is (an empty line).
    std::optional<std::string> status;
    // The new bar position; nullopt leaves the bar alone.
    std::optional<int> progress;
};

OutputLineEffect InterpretOutputLine(std::string_view line);
// Applies the line's effect to the view.
void ApplyOutputLine(std::string_view line, IUpdateView& view);

// A runner sink that sends every line through the handler into a view; the
// end is left to the job that started the run.
class COutputLineSink : public platform::IChildOutputSink {
public:
    explicit COutputLineSink(IUpdateView& view) : view_(view) {}
    void OnChildLine(const std::string& line, std::uint32_t cookie) override;
    void OnChildFinished(platform::ResultWord result, std::uint32_t cookie) override;

private:
    IUpdateView& view_;
};

}  // namespace update
