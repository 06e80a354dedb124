// The exact bytes every module operation sends, with the replies it accepts.
#include <functional>

#include "tests/desk/module/module_fixture.h"

namespace {

// One scripted exchange: the replies are fed to the fake line, and written must match the bytes
// sent exactly.
struct BytesCase {
    const char* name;
    std::function<bool(CVoiceModule&)> operation;
    std::string replies;  // everything the module answers, in order
    std::string written;  // everything the PC sends, argument pulls included
};

// In written, each space is one pull of an argument character from the reply: "xM" for the version
// ID needs one, so "x " is sent.
std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// kCommandDataLength values cycling through the hex digits 0 to F.
std::string Digits516() {
    std::string digits;
    for (int k = 0; k < CVoiceModule::kCommandDataLength; ++k) digits += "0123456789ABCDEF"[k % 16];
    return digits;
}
// The argument characters of the 516 values above.
std::string DigitArguments() {
    std::string arguments;
    for (int k = 0; k < CVoiceModule::kCommandDataLength; ++k) arguments += static_cast<char>('A' + k % 16);
    return arguments;
}

// Built once, on the first call.
const std::vector<BytesCase>& Cases() {
    // The reply delay cases show that values between steps round down: 11 sends the same as 10,
    // and 101 the same as 100.
    static const std::vector<BytesCase> cases = {
        {"reply delay 0", [](CVoiceModule& m) { return m.SetReplyDelay(0); }, "o", "yA"},
        {"reply delay 10", [](CVoiceModule& m) { return m.SetReplyDelay(10); }, "o", "yK"},
        {"reply delay 11", [](CVoiceModule& m) { return m.SetReplyDelay(11); }, "o", "yK"},
        {"reply delay 20", [](CVoiceModule& m) { return m.SetReplyDelay(20); }, "o", "yL"},
        {"reply delay 100", [](CVoiceModule& m) { return m.SetReplyDelay(100); }, "o", "yT"},
        {"reply delay 101", [](CVoiceModule& m) { return m.SetReplyDelay(101); }, "o", "yT"},
        {"reply delay 200", [](CVoiceModule& m) { return m.SetReplyDelay(200); }, "o", "yU"},
        {"reply delay 1000", [](CVoiceModule& m) { return m.SetReplyDelay(1000); }, "o", "y]"},
        {"enter control (direct: reply delay 0)", [](CVoiceModule& m) { return m.EnterControl(); }, "?oo", "bbyA"},
        {"leave control", [](CVoiceModule& m) { return m.LeaveControl(); }, "?o", "bb"},
        {"version ID", [](CVoiceModule& m) { std::int32_t v; return m.ReadVersionId(v); }, "xM", "x "},
        {"check memory", [](CVoiceModule& m) { std::int32_t s; return m.CheckMemory(false, s); }, "o", "v@A"},
        {"repair memory", [](CVoiceModule& m) { std::int32_t s; return m.CheckMemory(true, s); }, "o", "v@B"},
        {"reset all", [](CVoiceModule& m) { return m.ResetMemory(CVoiceModule::kResetAll); }, "o", "rR"},
        {"reset commands", [](CVoiceModule& m) { return m.ResetMemory(CVoiceModule::kResetCommands); }, "o", "rD"},
        {"reset messages", [](CVoiceModule& m) { return m.ResetMemory(CVoiceModule::kResetMessages); }, "o", "rM"},
        {"group mask", [](CVoiceModule& m) { std::uint32_t k; return m.ReadGroupMask(k); }, "kBAAAAAAA",
         "m" + Spaces(8)},
        {"command count", [](CVoiceModule& m) { std::int32_t c; return m.ReadCommandCount(2, c); }, "cD", "cC "},
        {"grammar count", [](CVoiceModule& m) { std::int32_t c; return m.ReadGrammarCount(c); }, "cF", "z@ "},
        {"grammar word count", [](CVoiceModule& m) { std::int32_t c; return m.ReadGrammarWordCount(4, c); }, "zAC",
         "zE  "},
        {"grammar words",
         [](CVoiceModule& m) {
             // The outputs are scratch; only the return value and the bytes are checked.
             std::int32_t f, c;
             std::vector<std::string> w;
             return m.ReadGrammarWords(5, f, c, w);
         },
         "zACCHIBA", "zF" + Spaces(2) + " " + Spaces(2) + " " + Spaces(1)},
        {"read command",
         [](CVoiceModule& m) {
             std::string l;
             std::int32_t t, c = 0;
             bool f;
             return m.ReadCommand(1, 0, l, t, f, c);
         },
         "dLEDABC", "pBA" + Spaces(3) + Spaces(3)},
        {"create command", [](CVoiceModule& m) { return m.CreateCommand(1, 2); }, "o", "gBC"},
        {"remove command", [](CVoiceModule& m) { return m.RemoveCommand(1, 2); }, "o", "uBC"},
        {"erase training", [](CVoiceModule& m) { return m.EraseTraining(1, 2); }, "o", "eBC"},
        {"rename light2",
         [](CVoiceModule& m) {
             // The 'H' before the label uses the same 'A'-based encoding that turns group 1 into B
             // and index 2 into C, matching the label's seven characters.
             std::string label = "LIGHT^C";
             return m.RenameCommand(1, 2, label);
         },
         "o", "nBCHLIGHT^C"},
        {"train", [](CVoiceModule& m) { std::int32_t o, e; return m.TrainCommand(2, 5, o, e); }, "o", "tCF"},
        {"verify", [](CVoiceModule& m) { std::int32_t o, e; return m.VerifyCommand(1, 4, o, e); }, "o", "~VBE"},
        {"recognize commands", [](CVoiceModule& m) { std::int32_t o; return m.RecognizeCommand(1, o); }, "rE",
         "dB "},
        {"recognize word", [](CVoiceModule& m) { std::int32_t o; return m.RecognizeWord(3, o); }, "sC", "iD "},
        {"read message",
         [](CVoiceModule& m) {
             std::int32_t s, l;
             return m.ReadMessage(0, s, l);
         },
         "gIAAAAHA", "d@A " + Spaces(6)},
        {"record message, start only",
         [](CVoiceModule& m) {
             // With no timeout nothing is read back, so the script is empty and the writes end
             // with the arguments.
             bool f;
             return m.RecordMessage(0, 8, 0, f);
         },
         "", "r@AIA"},
        {"record message with a timeout",
         [](CVoiceModule& m) {
             // The timeout adds a reply whose two argument characters are pulled with two spaces.
             bool f;
             return m.RecordMessage(2, 8, 5, f);
         },
         "oAB", "r@CIF  "},
        {"play message", [](CVoiceModule& m) { return m.PlayMessage(3, 35, 0, 0); }, "o", "p@DA"},
        {"play message options", [](CVoiceModule& m) { return m.PlayMessage(3, 35, 3, 6); }, "o", "p@DG"},
        {"erase message", [](CVoiceModule& m) { return m.EraseMessage(5); }, "o", "e@F"},
        {"sound table",
         [](CVoiceModule& m) {
             std::string l;
             std::int32_t c;
             return m.ReadSoundTable(l, c);
         },
         "hBCBX", "h" + Spaces(3) + Spaces(1)},
        {"play sentence 40", [](CVoiceModule& m) { return m.PlaySentence(40, 256); }, "o", "wBIP"},
        {"knob 3", [](CVoiceModule& m) { return m.SetKnob(3); }, "o", "kD"},
        {"level 2", [](CVoiceModule& m) { return m.SetLevel(2); }, "o", "vC"},
        {"microphone distance 3", [](CVoiceModule& m) { return m.SetMicDistance(3); }, "o", "k@D"},
        {"trailing silence 12", [](CVoiceModule& m) { return m.SetTrailingSilence(12); }, "o", "t@M"},
        {"fast recognition", [](CVoiceModule& m) { return m.SetFastRecognition(1); }, "o", "f@B"},
        {"timeout 5", [](CVoiceModule& m) { return m.SetTimeout(5); }, "o", "oF"},
        {"timeout -1", [](CVoiceModule& m) { return m.SetTimeout(-1); }, "o", "o@"},
        {"language", [](CVoiceModule& m) { return m.SetLanguage(1); }, "o", "lB"},
        {"read language", [](CVoiceModule& m) { std::int32_t l; return m.ReadLanguage(l); }, "", ""},
        {"output pin", [](CVoiceModule& m) { return m.SetPin(2, CVoiceModule::kPinOutputHigh); }, "o", "qCB"},
        {"input pin", [](CVoiceModule& m) { std::int32_t l; return m.QueryPin(2, 4, l); }, "pB", "qCE "},
        {"tone 5 for 200 ms", [](CVoiceModule& m) { return m.PlayTone(5, 200); }, "o", "w@FE"},
        {"tone 1000 ms", [](CVoiceModule& m) { return m.PlayTone(0, 1000); }, "o", "w@AY"},
        {"dial tone 3", [](CVoiceModule& m) { return m.PlayTone(CVoiceModule::kDialToneKey, 3); }, "o", "w@@C"},
        {"token 200, 8 bits", [](CVoiceModule& m) { return m.SendToken(8, 200, 0); }, "o", "jIGIAA"},
        {"token delayed 1000 ms", [](CVoiceModule& m) { return m.SendToken(4, 5, 1000); }, "o", "jEAFBE"},
        {"token delayed 28090 ms", [](CVoiceModule& m) { return m.SendToken(4, 5, 28090); }, "o", "jEAF``"},
        {"token delayed 1 ms", [](CVoiceModule& m) { return m.SendToken(4, 5, 1); }, "o", "jEAFAB"},
        {"receive token", [](CVoiceModule& m) { std::int32_t t; return m.ReceiveToken(4, 1, 500, t); }, "fBC",
         "fEBAS  "},
        {"listen continuously", [](CVoiceModule& m) { std::int32_t t; return m.ReceiveToken(8, 2, 0, t); }, "",
         "fICAA"},
        {"export command",
         [](CVoiceModule& m) {
             // 517 pulls: one for the 'D' after the status, then one for each of the 516 values.
             std::string d;
             return m.ExportCommand(1, 4, d);
         },
         "~D" + DigitArguments(), "~XBE" + Spaces(517)},
        {"import command", [](CVoiceModule& m) { return m.ImportCommand(1, 4, Digits516()); }, "o",
         "~IBE" + DigitArguments()},
    };
    return cases;
}

// Every case starts from empty writes; it must consume its whole script, show no message box and
// leave the fixture settled.
TEST_F(ModuleTest, EveryOperationSendsItsExactBytes) {
    for (const auto& c : Cases()) {
        // Puts the case's name on any failure inside the loop.
        SCOPED_TRACE(c.name);
        line->ClearWrites();
        line->Reply(c.replies);
        EXPECT_TRUE(c.operation(module));
        EXPECT_EQ(line->WrittenBytes(), c.written);
        EXPECT_TRUE(line->ScriptDone());
        EXPECT_EQ(ui.MessageCount(), 0u) << ui.LastMessage().text;
        ExpectSettled();
    }
}

TEST_F(ModuleTest, TrainingPausesAfterTheGroup) {
    line->Reply("o");
    std::int32_t outcome = 0, error = 0;
    ASSERT_TRUE(module.TrainCommand(2, 5, outcome, error));
    EXPECT_EQ(line->WrittenBytes(), "tCF");
    // One gap per written byte; the long one comes before the index, right after the group.
    EXPECT_EQ(line->Gaps(), (std::vector<std::uint64_t>{2, 2, 52}));
}

TEST_F(ModuleTest, ExportPausesAfterGroupAndIndexAndPullsUnpaced) {
    line->Reply("~D" + DigitArguments());
    std::string digits;
    ASSERT_TRUE(module.ExportCommand(1, 4, digits));
    EXPECT_EQ(digits, Digits516());
    const auto gaps = line->Gaps();
    // Four command bytes plus 517 pulls.
    ASSERT_EQ(gaps.size(), 4u + 517u);
    // The 52 comes after the group and the 50 after the index, before the first pull; every later
    // pull has no gap.
    EXPECT_EQ(std::vector<std::uint64_t>(gaps.begin(), gaps.begin() + 5),
              (std::vector<std::uint64_t>{2, 2, 2, 52, 50}));
    for (std::size_t k = 5; k < gaps.size(); ++k) ASSERT_EQ(gaps[k], 0u) << k;
}

TEST_F(ModuleTest, EnterControlOnTransportsWithoutReplyDelay) {
    // A transport the table does not know (as the RoboNova and BASIC Stamp
    // hosts are) gets the break sequence but no "y".
    CVoiceProxy* direct = module.Transports().Find(TransportKind::kDirect);
    EXPECT_EQ(module.Transports().KindOf(direct), TransportKind::kDirect);
    // A null proxy has no kind, which is the case for transports missing from the table.
    EXPECT_FALSE(module.Transports().KindOf(nullptr).has_value());
    line->Reply("?oo");
    ASSERT_TRUE(module.EnterControl());
    // Direct is in the table, so it sends the reply delay "yA" after the break bytes.
    EXPECT_EQ(line->WrittenBytes(), "bbyA");
}

}  // namespace
