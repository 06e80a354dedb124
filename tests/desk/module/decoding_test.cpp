// How replies are decoded into the out values.
#include "desk/module/module_values.h"
#include "tests/desk/module/module_fixture.h"

namespace {

TEST_F(ModuleTest, GroupMaskNibblesComeLeastSignificantFirst) {
    const struct {
        const char* reply;
        std::uint32_t mask;
    } cases[] = {
        {"kBAAAAAAA", 0x1},
        {"kAABAAAAA", 0x100},
        {"kPPBAAAAA", 0x1FF},
        {"kAAAABAAA", 0x10000},
        {"kPPPPPPPP", 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        line->Reply(c.reply);
        std::uint32_t mask = 0;
        ASSERT_TRUE(module.ReadGroupMask(mask));
        EXPECT_EQ(mask, c.mask);
    }
}

// An argument byte of '@' is one below 'A', so it stands for -1. Every count reader turns -1 into
// 32, while "cF" shows an ordinary count of 5 passing through unchanged.
TEST_F(ModuleTest, CountsOfMinusOneMean32) {
    std::int32_t count = 0;
    line->Reply("c@");
    ASSERT_TRUE(module.ReadCommandCount(3, count));
    EXPECT_EQ(count, 32);
    line->Reply("cF");
    ASSERT_TRUE(module.ReadCommandCount(3, count));
    EXPECT_EQ(count, 5);
    line->Reply("c@");
    ASSERT_TRUE(module.ReadGrammarCount(count));
    EXPECT_EQ(count, 32);
    // The word count reply carries the flags byte D before the count, so here the -1 is the second
    // argument byte.
    line->Reply("zD@");
    ASSERT_TRUE(module.ReadGrammarWordCount(4, count));
    EXPECT_EQ(count, 32);
}

// Each reply is d, then the flags f, the value v and the label length, each as 'A' plus the value.
// The cases show f = 0x0B giving three trainings and f = 0x12 giving two. A conflict with a
// command is reported as v itself, and a conflict with trigger word v as -(v + 1), so v = 3 gives
// -4.
TEST_F(ModuleTest, CommandEntriesDecodeTrainingAndConflict) {
    const struct {
        const char* what;
        std::string reply;
        std::int32_t trainCount;
        bool conflictFlag;
        std::int32_t conflict;  // 99: left as the caller set it
        const char* label;
    } cases[] = {
        {"f = 7 is untrained", "dHEA", 0, false, 99, ""},
        {"f = 0x0B, v = 4: similar to command 4", "dLEA", 3, true, 4, ""},
        {"f = 0x12, v = 0: similar to trigger word 0", "dSAA", 2, true, -1, ""},
        {"f = 0x12, v = 3: trigger word 3", "dSDA", 2, true, -4, ""},
        {"f = -1 reads as untrained", "d@EA", 0, false, 99, ""},
        {"label of 5", "dCAFLIGHT", 2, false, 99, "LIGHT"},
        {"label length -1: empty, no fetch", "dBA@", 1, false, 99, ""},
        {"label length 0", "dBAA", 1, false, 99, ""},
        {"label of 31", "dBA`" + std::string(31, 'Z'), 1, false, 99, "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the writes makes the byte count below cover this read alone.
        line->ClearWrites();
        line->Reply(c.reply);
        // The outputs start at values no case expects, so the checks also show what ReadCommand
        // writes: conflict stays 99 whenever no conflict is flagged, while label, trainCount and
        // conflictFlag are always overwritten.
        std::string label = "old";
        std::int32_t trainCount = -5;
        bool conflictFlag = true;
        std::int32_t conflict = 99;
        ASSERT_TRUE(module.ReadCommand(1, 2, label, trainCount, conflictFlag, conflict));
        EXPECT_EQ(trainCount, c.trainCount);
        EXPECT_EQ(conflictFlag, c.conflictFlag);
        EXPECT_EQ(conflict, c.conflict);
        EXPECT_EQ(label, c.label);
        // The script must be used up exactly. That catches a read that pulls too few label bytes,
        // for example for the length byte '`', which is 'A' + 31.
        EXPECT_TRUE(line->ScriptDone());
        // Three parameter pulls, then one per label character.
        EXPECT_EQ(line->WrittenBytes().size(), 3u + 3u + std::string(c.label).size());
    }
}

// "zCCFROBOTCGO" reads as flags 2 and count 2. Each word then follows as a length byte and its
// letters: F = 5 for ROBOT and C = 2 for GO.
TEST_F(ModuleTest, GrammarWordsReadEveryLabelAndAcceptAnEmptyGrammar) {
    line->Reply("zCCFROBOTCGO");
    std::int32_t flags = 0, count = 0;
    std::vector<std::string> words;
    ASSERT_TRUE(module.ReadGrammarWords(4, flags, count, words));
    EXPECT_EQ(flags, 2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(words, (std::vector<std::string>{"ROBOT", "GO"}));

    // A count of 0 must leave the vector empty even though it still holds two words from the call
    // above, so the reader replaces the list rather than appending to it.
    line->Reply("zAA");
    ASSERT_TRUE(module.ReadGrammarWords(4, flags, count, words));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(words.empty());
}

// The label is uppercased in the caller's string and cut short. "ab-cd" is cut at '-', a leading
// digit empties the whole label, '^' and '_' are kept, and anything past 31 characters is dropped.
TEST_F(ModuleTest, RenamePreparesTheLabelInPlace) {
    const struct {
        const char* text;
        const char* kept;
    } cases[] = {
        {"light^c", "LIGHT^C"},
        {"ab-cd", "AB"},
        {"go_on", "GO_ON"},
        {"0abc", ""},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        line->ClearWrites();
        line->Reply("o");
        std::string label = c.text;
        ASSERT_TRUE(module.RenameCommand(3, 1, label));
        EXPECT_EQ(label, c.kept);
        // The frame is n, group D = 3, command B = 1, a length byte 'A' + size and the prepared
        // label. So the device receives the label exactly as it is left in the caller's string.
        std::string expected = "nDB";
        expected += static_cast<char>(0x41 + label.size());
        expected += label;
        EXPECT_EQ(line->WrittenBytes(), expected);
    }
}

// o means no conflict, r is followed by a command number, and s by a trigger word index v,
// reported as -(v + 1). Of these cases only t, the time-out, makes TrainCommand return false.
TEST_F(ModuleTest, TrainingOutcomes) {
    const struct {
        const char* reply;
        bool result;
        std::int32_t outcome;
        const char* messageText;
    } cases[] = {
        {"o", true, CVoiceModule::kOutcomeNoConflict, ""},
        {"rE", true, 4, "Trained command 5 is similar to command 4 in the same group.\n"},
        {"sA", true, -1, "Trained command 5 is similar to trigger word.\n"},
        {"sC", true, -3, "Trained command 5 is similar to trigger word.\n"},
        {"t", false, CVoiceModule::kOutcomeTimedOut, "Timeout expired.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // The message text and the fake UI are reset so each case's text and its single prompt are
        // checked on their own.
        module.SetMessageText("");
        ui.Clear();
        line->Reply(c.reply);
        // error starts at 77, so the check below shows that none of these replies touches it.
        std::int32_t outcome = 0, error = 77;
        EXPECT_EQ(module.TrainCommand(2, 5, outcome, error), c.result);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(module.MessageText(), c.messageText);
        EXPECT_EQ(error, 77);  // written only after "e"
        EXPECT_EQ(ui.Prompts(), (std::vector<std::string>{"Speak now..."}));
        ExpectSettled();
    }
    // A similar entry is a success without a message box; the timeout is
    // shown as information.
    EXPECT_EQ(ui.LastMessage().caption, "Information");
    // Outcomes above "no conflict" are conflicts.
    EXPECT_GT(-1, CVoiceModule::kOutcomeNoConflict);
    // Together with the check above, this places the no-conflict value strictly between
    // kOutcomeTimedOut - 3 and -1.
    EXPECT_GT(CVoiceModule::kOutcomeNoConflict, CVoiceModule::kOutcomeTimedOut - 3);
}

// SetTimeout(5) stores 50 as the recognition timeout. A training reply may then arrive up to 6000
// ms and a recognition reply up to 7000 ms, as the delays just inside and just past each limit
// show.
TEST_F(ModuleTest, TrainingAndRecognitionWaitForTheRecognitionTimeoutPlusAMargin) {
    line->Reply("o");
    ASSERT_TRUE(module.SetTimeout(5));
    EXPECT_EQ(module.RecognitionTimeout(), 50);

    std::int32_t outcome = 0, error = 0;
    line->Reply("o", 5999);
    EXPECT_TRUE(module.TrainCommand(1, 0, outcome, error));
    line->Reply("o", 6001);
    EXPECT_FALSE(module.TrainCommand(1, 0, outcome, error));
    // The late reply was never read, so it is dropped before the next one is scripted.
    line->ClearScript();
    line->Reply("rB", 6999);
    EXPECT_TRUE(module.RecognizeCommand(1, outcome));
    line->Reply("r", 7001);
    EXPECT_FALSE(module.RecognizeCommand(1, outcome));
}

// Recognition results go only into the message text, and no message box appears for any of them.
// "sH" gives word 7, since H is 'A' + 7.
TEST_F(ModuleTest, RecognitionOutcomes) {
    std::int32_t outcome = 0;
    line->Reply("rE");
    ASSERT_TRUE(module.RecognizeCommand(1, outcome));
    EXPECT_EQ(outcome, 4);
    EXPECT_EQ(module.MessageText(), "Recognized command 4.\n");
    line->Reply("sA");
    ASSERT_TRUE(module.RecognizeCommand(1, outcome));
    EXPECT_EQ(outcome, -1);
    EXPECT_EQ(module.MessageText(), "Recognized trigger word.\n");
    line->Reply("sH");
    ASSERT_TRUE(module.RecognizeWord(2, outcome));
    EXPECT_EQ(outcome, 7);
    EXPECT_EQ(module.MessageText(), "Recognized word 7.\n");
    EXPECT_EQ(ui.MessageCount(), 0u);
}

// VerifyCommand accepts the same r and o statuses as training, so "rC" gives 2.
TEST_F(ModuleTest, VerificationHandlesTheTrainingStatuses) {
    std::int32_t outcome = 0, error = 0;
    line->Reply("rC");
    ASSERT_TRUE(module.VerifyCommand(1, 4, outcome, error));
    EXPECT_EQ(outcome, 2);
    line->Reply("o");
    ASSERT_TRUE(module.VerifyCommand(1, 4, outcome, error));
    EXPECT_EQ(outcome, CVoiceModule::kOutcomeNoConflict);
    EXPECT_TRUE(ui.Prompts().empty());  // verification does not listen
}

// The status code is two argument bytes, high nibble first, so "eBC" gives 0x12. That is the
// reverse of the group mask's nibble order.
TEST_F(ModuleTest, CheckMemoryStatus) {
    std::int32_t status = -1;
    line->Reply("o");
    ASSERT_TRUE(module.CheckMemory(false, status));
    EXPECT_EQ(status, 0);
    line->Reply("eBC");
    ASSERT_TRUE(module.CheckMemory(true, status));
    EXPECT_EQ(status, 0x12);
    EXPECT_EQ(ui.Prompts(), (std::vector<std::string>{"Fixing memory...\n"}));
}

// Each delay is fake time before the reply arrives, placed just within or just past the wait of
// that operation.
TEST_F(ModuleTest, LongWaitsOfMemoryOperations) {
    std::int32_t status = -1;
    line->Reply("o", 39'000);  // repair waits up to 40 s
    EXPECT_TRUE(module.CheckMemory(true, status));
    line->Reply("o", 30'000);  // a reset answered after 30 s
    EXPECT_TRUE(module.ResetMemory(CVoiceModule::kResetAll));
    EXPECT_EQ(ui.Prompts(), (std::vector<std::string>{"Fixing memory...\n", "Erasing memory...\n"}));
    line->Reply("o", 3'001);  // a check waits 3 s only
    EXPECT_FALSE(module.CheckMemory(false, status));
    // Drops the reply that the failed check left unread.
    line->ClearScript();
}

// A reply is g, a status byte and six length nibbles, lowest first. "gBBCDEFG" gives status 1 and
// 0x654321, and "gIAAAAHA" puts 7 in nibble 4 for 0x70000. A status of 0 stops after one pull, and
// e pulls nothing and leaves both outputs at -1.
TEST_F(ModuleTest, MessageSlots) {
    const struct {
        const char* reply;
        std::int32_t status;
        std::int32_t length;
        std::size_t pulls;
    } cases[] = {
        {"gIAAAAHA", 8, 0x70000, 7},
        {"gIPPPPPP", 8, 0xFFFFFF, 7},
        {"gBBCDEFG", 1, 0x654321, 7},
        {"gA", 0, 0, 1},
        {"e", -1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        line->ClearWrites();
        line->Reply(c.reply);
        std::int32_t status = 99, length = 99;
        ASSERT_TRUE(module.ReadMessage(4, status, length));
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(length, c.length);
        // Each value pulled writes one space after the "d@E" request, so a full reply counts seven
        // pulls.
        EXPECT_EQ(line->WrittenBytes(), "d@E" + std::string(c.pulls, ' '));
    }
    EXPECT_EQ(ui.MessageCount(), 0u);
}

// At 8 bits the cases fit 752 length units per tenth of a second: 458752 / 752 is 610.04, which
// gives 610 tenths, formatted as minutes, seconds and tenths, 1:01.0. A first argument of 0, a
// length of 0, or -1 for both gives 0.
TEST(ModuleValuesTest, MessageDuration) {
    EXPECT_EQ(module_values::MessageDurationTenths(8, 458752), 610u);
    EXPECT_EQ(module_values::FormatMessageDuration(610), "1:01.0");
    EXPECT_EQ(module_values::MessageDurationTenths(8, 0), 0u);
    EXPECT_EQ(module_values::MessageDurationTenths(0, 1000), 0u);
    EXPECT_EQ(module_values::MessageDurationTenths(-1, -1), 0u);
    EXPECT_EQ(module_values::MessageDurationTenths(8, 3008), 4u);  // 3.76 rounds to 4 tenths... of 752 units
    EXPECT_EQ(module_values::FormatMessageDuration(35), "0:03.5");
    // 6005 tenths is 600.5 s, so the minutes grow past one digit without padding.
    EXPECT_EQ(module_values::FormatMessageDuration(6005), "10:00.5");
}

// The cases fit about 27.5 input units per token unit (28090 / 1023). An input of 1 still gives 1,
// and larger inputs are held at 1023.
TEST(ModuleValuesTest, TokenUnits) {
    EXPECT_EQ(module_values::TokenUnits(0), 0);
    EXPECT_EQ(module_values::TokenUnits(1), 1);
    EXPECT_EQ(module_values::TokenUnits(500), 18);
    EXPECT_EQ(module_values::TokenUnits(1000), 36);
    EXPECT_EQ(module_values::TokenUnits(28090), 1023);
    EXPECT_EQ(module_values::TokenUnits(100000), 1023);  // ten bits at most
}

// A 35-tenth message lasts 3.5 s, so with the extra second the reply is due by 4500 ms, and 4501
// ms is already too late.
TEST_F(ModuleTest, PlayMessageWaitsItsDurationPlusOneSecond) {
    line->Reply("o", 4500);
    EXPECT_TRUE(module.PlayMessage(1, 35, 0, 0));
    line->Reply("o", 4501);
    EXPECT_FALSE(module.PlayMessage(1, 35, 0, 0));
    line->ClearScript();
}

// After h, the count is two argument bytes of five bits each, high first: "hBCA" gives 1 * 32 + 2
// = 34. Since '`' is 'A' + 31, "h``A" gives 31 * 32 + 31 = 1023. The last byte is the label
// length, E = 4 for DEMO. An m reply leaves the count 0 and the label empty.
TEST_F(ModuleTest, SoundTable) {
    const struct {
        const char* reply;
        std::int32_t count;
        const char* label;
    } cases[] = {
        {"m", 0, ""},
        {"hBCA", 34, ""},
        {"h``A", 1023, ""},
        {"hABEDEMO", 1, "DEMO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        line->Reply(c.reply);
        std::string label = "old";
        std::int32_t count = 99;
        ASSERT_TRUE(module.ReadSoundTable(label, count));
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(label, c.label);
    }
}

// The first call starts recording, sends its request and returns at once with finished false.
// Later calls with a timeout of -1 are polls that only look for a reply that is already waiting.
TEST_F(ModuleTest, RecordingStartsPollsAndFinishes) {
    bool finished = true;
    ASSERT_TRUE(module.RecordMessage(0, 8, 0, finished));
    EXPECT_FALSE(finished);
    EXPECT_EQ(line->WrittenBytes(), "r@AIA");

    // A poll with nothing waiting: no, quietly, at once.
    const auto before = clock.NowMs();
    EXPECT_FALSE(module.RecordMessage(0, 0, -1, finished));
    EXPECT_FALSE(finished);
    EXPECT_EQ(clock.NowMs(), before);
    EXPECT_EQ(ui.MessageCount(), 0u);

    const struct {
        const char* reply;
        const char* text;
    } ends[] = {{"t", "Timeout expired.\n"}, {"i", "Interrupted.\n"}, {"m", "Memory full.\n"}};
    // Each end status t, i or m returns true, sets finished and shows its own text as information.
    for (const auto& end : ends) {
        SCOPED_TRACE(end.reply);
        line->Reply(end.reply);
        EXPECT_TRUE(module.RecordMessage(0, 0, -1, finished));
        EXPECT_TRUE(finished);
        EXPECT_EQ(ui.LastMessage().text, end.text);
        EXPECT_EQ(ui.LastMessage().caption, "Information");
        EXPECT_EQ(ui.LastMessage().icon, kIconInformation);
        ExpectSettled();
    }
    // Polls send nothing.
    EXPECT_EQ(line->WrittenBytes(), "r@AIA");
}

// "pB" gives level 1. Only one reply is scripted, for SetLanguage, and ReadLanguage afterwards
// reports the value that was just set.
TEST_F(ModuleTest, PinsAndLanguage) {
    std::int32_t level = -5;
    line->Reply("pB");
    ASSERT_TRUE(module.QueryPin(2, CVoiceModule::kPinInputWeakPullUp, level));
    EXPECT_EQ(level, 1);

    line->Reply("o");
    ASSERT_TRUE(module.SetLanguage(3));
    std::int32_t language = -1;
    ASSERT_TRUE(module.ReadLanguage(language));
    EXPECT_EQ(language, 3);
}

// "fBC" decodes like the sound table count, 1 * 32 + 2 = 34, and opens a Listening prompt.
TEST_F(ModuleTest, TokensAndTheirTimeouts) {
    std::int32_t token = 0;
    line->Reply("fBC");
    ASSERT_TRUE(module.ReceiveToken(4, 1, 500, token));
    EXPECT_EQ(token, 34);
    EXPECT_EQ(ui.Prompts(), (std::vector<std::string>{"Listening..."}));

    line->Reply("t", 1500);  // waits 500 / 100 + 10 tenths
    ASSERT_TRUE(module.ReceiveToken(4, 1, 500, token));
    EXPECT_EQ(token, -1);
    EXPECT_EQ(ui.LastMessage().text, "Timeout expired.\n");

    // Polls of continuous listening.
    EXPECT_FALSE(module.ReceiveToken(0, 0, -1, token));
    line->Reply("fAF");
    ASSERT_TRUE(module.ReceiveToken(0, 0, -1, token));
    EXPECT_EQ(token, 5);

    // The allowed wait for sending grows with the bit count, so the same kind of reply is in time
    // at 8 bits and late at 4.
    line->Reply("o", 1700);  // 8 bits: 1.7 s
    EXPECT_TRUE(module.SendToken(8, 200, 0));
    line->Reply("o", 1101);  // 4 bits: 1.1 s
    EXPECT_FALSE(module.SendToken(4, 2, 0));
}

// Report keeps the message text, adds two more line breaks, then the platform's text for the last
// error. The warning icon sets the caption.
TEST_F(ModuleTest, ReportCaptionsAndSystemText) {
    platform::SetLastError(platform::kErrorWaitTimeout);
    module.SetMessageText("Text.\n");
    EXPECT_EQ(module.Report(true, kIconWarning), kResultOk);
    EXPECT_EQ(ui.LastMessage().text, "Text.\n\n\nThe wait operation timed out.");
    EXPECT_EQ(ui.LastMessage().caption, "Warning");
    module.Report("Other.\n", false, 0);
    EXPECT_EQ(ui.LastMessage().caption, "Warning");  // kind 0 keeps the caption
    EXPECT_EQ(ui.LastMessage().text, "Other.\n");
    // Information and error icons each set their own caption, which CaptionText then returns.
    module.Report("Info.\n", false, kIconInformation);
    EXPECT_EQ(module.CaptionText(), "Information");
    module.Report("Err.\n", false, kIconError);
    EXPECT_EQ(module.CaptionText(), "Error");
}

// A second ShowPrompt replaces the text of the open prompt without closing it, and std::nullopt
// closes it, so exactly one hide is counted.
TEST_F(ModuleTest, PromptReplacesItsTextAndClosesOnce) {
    module.ShowPrompt("One", false);
    module.ShowPrompt("Two", false);
    EXPECT_TRUE(ui.PromptOpen());
    module.ShowPrompt(std::nullopt, false);
    EXPECT_FALSE(ui.PromptOpen());
    EXPECT_EQ(ui.Prompts(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(ui.PromptHides(), 1);
}

// Without a transport, the read fails with "The device is not ready." as its system text and
// Interrupt returns false, leaving no lock or prompt behind.
TEST_F(ModuleTest, OperationsWhileDisconnectedFailWithTheirTexts) {
    module.SetCurrentTransport(nullptr);
    std::int32_t version = 0;
    EXPECT_FALSE(module.ReadVersionId(version));
    EXPECT_EQ(ui.LastMessage().text, "Could not read version ID.\n\n\nThe device is not ready.");
    EXPECT_FALSE(module.Interrupt());
    ExpectSettled();
}

}  // namespace
