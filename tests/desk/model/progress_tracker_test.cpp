/*
 * Tests the progress tracker, which adds its open ranges into one total and position for an
 * attached observer, along with its Begin handles, Advance, End and Nudge.
 */
#include <gtest/gtest.h>

#include <vector>

#include "desk/model/progress_tracker.h"

namespace {

// Keeps every figure reported, so a test checks the latest.
struct Recorder : IProgressObserver {
    void OnProgress(std::uint32_t total, std::uint32_t position) override { figures.push_back({total, position}); }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> figures;
};

TEST(ProgressTracker, RangesAddUpAndEndTakesThemOut) {
    CProgressTracker tracker;
    Recorder bar;
    tracker.Attach(&bar);
    EXPECT_EQ(bar.figures.back(), std::make_pair(1u, 0u));
    auto a = tracker.Begin(10);
    EXPECT_EQ(a, 0xA55AA55Au);  // no range open yet: 0 x 247
    auto b = tracker.Begin(4);
    // With one range open the handle is 1 times 247 XORed with the same constant.
    EXPECT_EQ(b, (1u * 247u) ^ 0xA55AA55Au);
    tracker.Advance(a, 3);
    tracker.Advance(b);
    EXPECT_EQ(tracker.Total(), 15u);
    EXPECT_EQ(tracker.Position(), 4u);
    tracker.End(a);
    // Ending a takes out its 10 and its 3 steps: 15 - 10 = 5 and 4 - 3 = 1, leaving b's 4 and 1
    // plus the idle total of 1.
    EXPECT_EQ(tracker.Total(), 5u);
    EXPECT_EQ(tracker.Position(), 1u);
    tracker.End(b);
    EXPECT_EQ(bar.figures.back(), std::make_pair(1u, 0u));
    tracker.Attach(nullptr);
}

TEST(ProgressTracker, RangesEndingOutOfOrderKeepDistinctHandles) {
    CProgressTracker tracker;
    auto a = tracker.Begin(2);
    auto b = tracker.Begin(3);
    tracker.End(a);
    auto c = tracker.Begin(7);  // one range open: the handle of count 1 is b's
    EXPECT_NE(c, b);
    tracker.Advance(b, 3);
    tracker.End(b);
    // b's 3 of 3 go out, leaving c's 7 plus the idle 1.
    EXPECT_EQ(tracker.Total(), 8u);
    EXPECT_EQ(tracker.Position(), 0u);
    tracker.End(c);
    EXPECT_EQ(tracker.OpenRanges(), 0u);
}

TEST(ProgressTracker, NudgeShowsAConnectedIdleProgramFull) {
    CProgressTracker tracker;
    Recorder bar;
    tracker.Attach(&bar);
    tracker.Nudge(true);
    EXPECT_EQ(bar.figures.back(), std::make_pair(1u, 1u));
    tracker.Nudge(false);
    tracker.Nudge(false);  // never below zero
    EXPECT_EQ(tracker.Position(), 0u);
    tracker.End(12345);  // unknown handles are ignored
    EXPECT_EQ(tracker.Total(), 1u);
    tracker.Attach(nullptr);
}

}  // namespace
