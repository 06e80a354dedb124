// What one line of the loader's (or the builder's) output does to the page.
#include "desk/update/output_line_handler.h"

#include <gtest/gtest.h>

#include "recording_update_view.h"

namespace update {
namespace {

TEST(OutputLineHandlerTest, StatusAndProgressOfALine) {
    const struct {
        const char* line;
        std::optional<std::string> status;
        std::optional<int> progress;
    } cases[] = {
        {"Erase sector 3A000 : 45%", "Erase sector 3A000 : 45%", 45},
        {"\rProgram block 1F000 : 7%", "Program block 1F000 : 7%", 107},
        {"\rVerify block 7FF00 : 100%  ", "Verify block 7FF00 : 100%", 300},
        {"ERASED +3%", "ERASED +3%", 3},
        {"verification -5%", "verification -5%", 200},  // kept within its phase
        {"Found 12 blocks to be programmed...", "Found 12 blocks to be programmed...", std::nullopt},
        {"100%", "100%", std::nullopt},        // digits only: nothing before them
        {"Program block %", "Program block %", std::nullopt},  // no digit
        {"Program block 5", "Program block 5", std::nullopt},
        {"Copy 50%", "Copy 50%", std::nullopt},  // no phase word
        // The number is read from the character before the digits on, as a
        // C number reader would: ":45" reads as 0.
        {"Erase:45%", "Erase:45%", 0},
        {"Program 99999999999999999999%", "Program 99999999999999999999%", 200},
        {"Error: failed programming block", "Error: failed programming block", std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"\r   \t", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const OutputLineEffect effect = InterpretOutputLine(c.line);
        EXPECT_EQ(effect.status, c.status) << c.line;
        EXPECT_EQ(effect.progress, c.progress) << c.line;
    }
}

TEST(OutputLineHandlerTest, SinkAppliesLinesToTheView) {
    update_test::CRecordingUpdateView view;
    COutputLineSink sink(view);
    sink.OnChildLine("Found 2 sectors to be erased...", 0);
    sink.OnChildLine("", 0);
    sink.OnChildLine("\rErase sector 00000 : 50%", 0);
    sink.OnChildFinished(platform::kChildRanBit, 0);
    EXPECT_EQ(view.statuses, (std::vector<std::string>{"Found 2 sectors to be erased...", "Erase sector 00000 : 50%"}));
    EXPECT_EQ(view.positions, std::vector<int>{50});
}

}  // namespace
}  // namespace update
