// The text form of scripted outcomes.
#include <gtest/gtest.h>

#include "sim/outcome.h"

namespace {

using sim::OutcomeKind;
using sim::OutcomeTarget;

// Each case is parsed by ParseOutcome and checked for target, kind and value. A line with no word
// before the colon, such as "next: timeout", gets kAny. The mixed-case verify line shows that
// letters are read without regard to case. The text DescribeOutcome writes is then parsed again,
// and only kind and value are compared on that second pass.
TEST(SimOutcomeTest, ParsesTheDocumentedForms) {
    struct Case {
        const char* text;
        OutcomeTarget target;
        OutcomeKind kind;
        int value;
    };
    const Case cases[] = {
        {"next training: similar to command 2", OutcomeTarget::kTraining, OutcomeKind::kCommand, 2},
        {"next recognition: trigger word", OutcomeTarget::kRecognition, OutcomeKind::kTrigger, 0},
        {"next: timeout", OutcomeTarget::kAny, OutcomeKind::kTimeout, 0},
        {"next: error 0x11", OutcomeTarget::kAny, OutcomeKind::kError, 0x11},
        {"next token: 34", OutcomeTarget::kToken, OutcomeKind::kNumber, 34},
        {"Next Verify: No Conflict", OutcomeTarget::kVerify, OutcomeKind::kOk, 0},
        {"next word: word 5", OutcomeTarget::kWord, OutcomeKind::kWord, 5},
        {"next record: memory full", OutcomeTarget::kRecord, OutcomeKind::kMemoryFull, 0},
        {"next: similar to trigger word 3", OutcomeTarget::kAny, OutcomeKind::kTrigger, 3},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<sim::SimOutcome> outcome = sim::ParseOutcome(c.text, &error);
        ASSERT_TRUE(outcome) << c.text << ": " << error;
        EXPECT_EQ(outcome->target, c.target) << c.text;
        EXPECT_EQ(outcome->kind, c.kind) << c.text;
        EXPECT_EQ(outcome->value, c.value) << c.text;
        // What DescribeOutcome writes reads back the same.
        std::optional<sim::SimOutcome> again = sim::ParseOutcome(sim::DescribeOutcome(*outcome));
        ASSERT_TRUE(again) << sim::DescribeOutcome(*outcome);
        EXPECT_EQ(again->kind, c.kind);
        EXPECT_EQ(again->value, c.value);
    }
    // A lip-sync line fills positions and afterMs rather than value: "positions 1 2 31 after 250"
    // gives the list {1, 2, 31} and 250 ms.
    std::optional<sim::SimOutcome> late = sim::ParseOutcome("next lipsync: positions 1 2 31 after 250");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->positions, (std::vector<int>{1, 2, 31}));
    EXPECT_EQ(late->afterMs, 250u);
}

// Every line here must both fail and leave a non-empty reason in error. Several sit just past a
// form that parses elsewhere: "next: error 0x100" against 0x11, "positions 40" against 31, "token
// 3" aimed at record, and "next: ok after" with no number.
TEST(SimOutcomeTest, RefusesBrokenLinesWithAReason) {
    const char* bad[] = {"",           "training: ok",          "next",         "next banana: ok",
                         "next:",      "next: error",           "next: error 0x100", "next: command x",
                         "next: ok after", "next lipsync: positions 40", "next record: token 3", "next: ok ok"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(sim::ParseOutcome(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// The same token outcome fits kToken but not kTraining. A timeout aimed at recognition fits
// kRecognition but not kTraining.
TEST(SimOutcomeTest, OperationsTakeOnlyOutcomesTheyCanUse) {
    sim::SimOutcome token = *sim::ParseOutcome("next: token 3");
    EXPECT_TRUE(sim::OutcomeFits(token, OutcomeTarget::kToken));
    EXPECT_FALSE(sim::OutcomeFits(token, OutcomeTarget::kTraining));
    sim::SimOutcome timeout = *sim::ParseOutcome("next recognition: timeout");
    EXPECT_TRUE(sim::OutcomeFits(timeout, OutcomeTarget::kRecognition));
    EXPECT_FALSE(sim::OutcomeFits(timeout, OutcomeTarget::kTraining));
}

}  // namespace
