/*
 * Checks the pure text helpers for command labels and message slots: typed labels normalized,
 * encoded to the module's form and decoded back, and slot status and duration texts.
 */
#include <gtest/gtest.h>

#include "desk/model/command_label.h"
#include "desk/model/message_slot.h"

namespace {

TEST(CommandLabel, TypedLabelBecomesModuleForm) {
    EXPECT_EQ(model::NormalizeTypedLabel("my cmd-1"), "MY_CMD_1");
    // The normalized label has 8 characters but 9 once encoded, as a digit takes two characters,
    // like the 2 of LIGHT2 below.
    EXPECT_EQ(model::EncodedLabelLength("MY_CMD_1"), 9u);
    EXPECT_EQ(model::EncodeLabel("LIGHT2"), "LIGHT^C");
    EXPECT_EQ(model::DecodeLabel("LIGHT^C"), "LIGHT2");
    EXPECT_EQ(model::EncodeLabel("0123456789ABCDEFGHIJKL").size(), 31u);
    EXPECT_EQ(model::DecodeLabel("A^"), "A^");  // a lone caret at the end stays
}

TEST(MessageSlot, StatusAndDuration) {
    EXPECT_EQ(model::MessageStatusText(0), "Empty Slot");
    EXPECT_EQ(model::MessageStatusText(-1), "Message Error");
    EXPECT_EQ(model::MessageStatusText(8), "Recorded Message");
    EXPECT_EQ(model::MessageDurationText(4, 3760), "0:01.0");
    EXPECT_EQ(model::MessageDurationText(8, 458752), "1:01.0");
    EXPECT_EQ(model::MessageDurationText(0, 100), "0:00.0");
}

}  // namespace
