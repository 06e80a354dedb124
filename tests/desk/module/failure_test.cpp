// Every failure path: its text, caption, icon and system text, and that the
// module object is settled afterwards (lock free, no prompt open).
#include <functional>

#include "tests/desk/module/module_fixture.h"

namespace {

// These are the system texts added to failure messages after two line breaks: for a failed write,
// a status reply that never came, a reply that broke the expected format, and an argument out of
// range.
constexpr const char* kDeviceFailure = "\n\nA device attached to the system is not functioning.";
constexpr const char* kWaitTimeout = "\n\nThe wait operation timed out.";
constexpr const char* kCannotComplete = "\n\nCannot complete this function.";
// A value pull that got nothing: the serial time-out itself.
constexpr const char* kSerialTimeout = "\n\nThis operation returned because the timeout period expired.";
constexpr const char* kBadParameter = "\n\nThe parameter is incorrect.";

// One failure scenario holds the operation to run, the script that makes the fake line misbehave,
// the full text expected in the single message box, its icon and what the operation must return.
struct FailureCase {
    const char* name;
    std::function<bool(CVoiceModule&)> operation;
    std::function<void(CFakeSerialLine&)> script;
    std::string text;  // system text included
    MessageIcon icon;
    // This defaults to false. Only the cases where a training or recognition happened but its
    // number could not be read back expect true.
    bool result = false;
};

// Makes the write fail with kErrorGenFailure, which the report turns into the kDeviceFailure text.
void SendFails(CFakeSerialLine& line) { line.FailWrite(0, platform::kErrorGenFailure); }
// Keeps the line quiet, so the operation's own wait for a status runs out.
void NoReply(CFakeSerialLine& line) { line.Silence(); }
// The bytes are captured by value, so the script outlives the argument it was built from.
std::function<void(CFakeSerialLine&)> Replies(std::string bytes) {
    return [bytes](CFakeSerialLine& line) { line.Reply(bytes); };
}
// The bytes are delivered and then nothing more, so any pull past them ends in the serial
// time-out.
std::function<void(CFakeSerialLine&)> RepliesThenSilence(std::string bytes) {
    return [bytes](CFakeSerialLine& line) { line.Reply(bytes).Silence(); };
}

// Each adapter gives its operation throwaway outputs, so the table can call every operation
// through the same signature.
bool Version(CVoiceModule& m) { std::int32_t v; return m.ReadVersionId(v); }
bool Check(CVoiceModule& m) { std::int32_t s; return m.CheckMemory(false, s); }
bool Mask(CVoiceModule& m) { std::uint32_t k; return m.ReadGroupMask(k); }
bool Count(CVoiceModule& m) { std::int32_t c; return m.ReadCommandCount(3, c); }
bool GrammarCount(CVoiceModule& m) { std::int32_t c; return m.ReadGrammarCount(c); }
bool WordCount(CVoiceModule& m) { std::int32_t c; return m.ReadGrammarWordCount(6, c); }
bool Words(CVoiceModule& m) {
    std::int32_t f, c;
    std::vector<std::string> w;
    return m.ReadGrammarWords(6, f, c, w);
}
bool Entry(CVoiceModule& m) {
    std::string l;
    std::int32_t t, c;
    bool f;
    return m.ReadCommand(2, 7, l, t, f, c);
}
// "GO" passes label preparation unchanged, so the failures come from the exchange with the device.
bool Rename(CVoiceModule& m) {
    std::string label = "GO";
    return m.RenameCommand(2, 7, label);
}
bool Train(CVoiceModule& m) { std::int32_t o, e; return m.TrainCommand(2, 7, o, e); }
bool Verify(CVoiceModule& m) { std::int32_t o, e; return m.VerifyCommand(2, 7, o, e); }
bool RecognizeGroup(CVoiceModule& m) { std::int32_t o; return m.RecognizeCommand(2, o); }
bool RecognizeSet(CVoiceModule& m) { std::int32_t o; return m.RecognizeWord(3, o); }
bool Message(CVoiceModule& m) { std::int32_t s, l; return m.ReadMessage(9, s, l); }
// Unlike a poll's -1 timeout, these arguments start a recording, so the request really is sent and
// a reply awaited.
bool Record(CVoiceModule& m) { bool f; return m.RecordMessage(9, 8, 5, f); }
bool SoundTable(CVoiceModule& m) { std::string l; std::int32_t c; return m.ReadSoundTable(l, c); }
bool InputPin(CVoiceModule& m) { std::int32_t l; return m.QueryPin(4, 3, l); }
// These arguments reappear word for word in the expected texts, which shows that each failure
// message carries its call's values.
bool Listen(CVoiceModule& m) { std::int32_t t; return m.ReceiveToken(8, 1, 2000, t); }
bool Export(CVoiceModule& m) { std::string d; return m.ExportCommand(2, 7, d); }

// Joins a message and its system text. Cases with no system text give the whole string directly.
std::string Text(const char* text, const char* system = "") { return std::string(text) + system; }

// The list is built on first use and kept for the rest of the run.
const std::vector<FailureCase>& Cases() {
    // The wrong bytes target single checks. Q is 'A' + 16, one past a nibble's range, and '!',
    // '\r' and a lowercase a are rejected where they stand. "zACCAB" reads flags 0, count 2 and
    // word 0 as AB, so the pull for word 1's length is the one that times out.
    static const std::vector<FailureCase> cases = {
        // Command layer.
        {"enter control, send", [](CVoiceModule& m) { return m.EnterControl(); }, SendFails,
         Text("Could not enter control mode.\n", kDeviceFailure), kIconError},
        {"enter control, wrong acknowledge", [](CVoiceModule& m) { return m.EnterControl(); }, Replies("?z"),
         Text("Could not enter control mode.\n", kCannotComplete), kIconError},
        {"enter control, reply delay", [](CVoiceModule& m) { return m.EnterControl(); }, RepliesThenSilence("?o"),
         Text("Could not set reply delay.\n", kWaitTimeout), kIconError},
        {"leave control", [](CVoiceModule& m) { return m.LeaveControl(); }, NoReply,
         Text("Could not leave control mode.\n", "\n\nThis operation returned because the timeout period expired."),
         kIconWarning},
        {"reply delay, wrong status", [](CVoiceModule& m) { return m.SetReplyDelay(0); }, Replies("e"),
         "Unexpected reply (0x65).\n", kIconError},
        {"version, no reply", Version, NoReply, Text("Could not read version ID.\n", kWaitTimeout), kIconError},
        {"version, value missing", Version, RepliesThenSilence("x"),
         "Unexpected reply (0x78) or invalid arguments.\n", kIconError},
        {"version, wrong status", Version, Replies("o"), "Unexpected reply (0x6F) or invalid arguments.\n",
         kIconError},
        {"check memory, send", Check, SendFails, Text("Could not check device memory.\n", kDeviceFailure),
         kIconError},
        {"check memory, status", Check, Replies("k"), "Unexpected reply (0x6B) or invalid arguments.\n", kIconError},
        {"check memory, code missing", Check, Replies("eB!"), "Unexpected reply (0x65) or invalid arguments.\n",
         kIconError},
        {"reset, no reply", [](CVoiceModule& m) { return m.ResetMemory(17); }, NoReply,
         Text("Could not reset all memory.\n", kWaitTimeout), kIconError},
        {"reset, wrong status", [](CVoiceModule& m) { return m.ResetMemory(17); }, Replies("e"),
         "Unexpected reply (0x65).\n", kIconError},
        // Groups, commands and grammars.
        {"mask, send", Mask, SendFails, Text("Could not read active group mask.\n", kDeviceFailure), kIconError},
        {"mask, short", Mask, RepliesThenSilence("kBA"), "Unexpected reply (0x6B) or invalid arguments.\n",
         kIconError},
        {"mask, nibble out of range", Mask, Replies("kBAQAAAAA"), "Unexpected reply (0x6B) or invalid arguments.\n",
         kIconError},
        {"count, no reply", Count, NoReply, Text("Could not read command count for group 3.\n", kWaitTimeout),
         kIconError},
        {"count, wrong status", Count, Replies("d"), "Unexpected reply (0x64) or invalid arguments.\n", kIconError},
        {"grammar count", GrammarCount, NoReply, Text("Could not read grammars count.\n", kWaitTimeout), kIconError},
        {"word count", WordCount, NoReply, Text("Could not read grammar 6 words count.\n", kWaitTimeout),
         kIconError},
        {"word count, wrong status", WordCount, Replies("c"), "Unexpected reply (0x63) or invalid arguments.\n",
         kIconError},
        {"words, no reply", Words, NoReply, Text("Could not read grammar 6 words count.\n", kWaitTimeout),
         kIconError},
        {"words, header", Words, Replies("zA!"), "Unexpected reply (0x7A) or invalid arguments.\n", kIconError},
        {"words, length", Words, RepliesThenSilence("zACCAB"),
         Text("Could not read word 1 length in grammar 6.\n", kSerialTimeout), kIconError},
        {"words, label", Words, Replies("zABDAB!"), Text("Could not read word 0 label in grammar 6.\n", kCannotComplete),
         kIconError},
        {"entry, send", Entry, SendFails, Text("Could not read command 7 of group 2.\n", kDeviceFailure), kIconError},
        {"entry, wrong status", Entry, Replies("o"), "Unexpected reply (0x6F).\n", kIconError},
        {"entry, params", Entry, RepliesThenSilence("dB"),
         Text("Could not read params for command 7 of group 2.\n", kSerialTimeout), kIconError},
        {"entry, label", Entry, Replies("dBADAB\r"),
         Text("Could not read label for command 7 of group 2.\n", kCannotComplete), kIconError},
        {"create", [](CVoiceModule& m) { return m.CreateCommand(2, 7); }, NoReply,
         Text("Could not create command 7 of group 2.\n", kWaitTimeout), kIconError},
        {"create, memory full", [](CVoiceModule& m) { return m.CreateCommand(2, 7); }, Replies("m"),
         "Unexpected reply (0x6D).\n", kIconError},
        {"remove", [](CVoiceModule& m) { return m.RemoveCommand(2, 7); }, SendFails,
         Text("Could not remove command 7 of group 2.\n", kDeviceFailure), kIconError},
        {"erase", [](CVoiceModule& m) { return m.EraseTraining(2, 7); }, NoReply,
         Text("Could not erase command 7 of group 2.\n", kWaitTimeout), kIconError},
        {"rename", Rename, NoReply, Text("Could not rename command 7 of group 2.\n", kWaitTimeout), kIconError},
        {"rename, wrong status", Rename, Replies("e"), "Unexpected reply (0x65).\n", kIconError},
        // Training and recognition.
        {"train, send", Train, SendFails, Text("Could not train command 7 of group 2.\n", kDeviceFailure), kIconError},
        {"train, no reply", Train, NoReply, Text("Could not train command 7 of group 2.\n", kWaitTimeout),
         kIconError},
        {"train, similar but which", Train, RepliesThenSilence("r"),
         Text("Trained command similar to another. Could not retrieve which one.\n", kSerialTimeout), kIconError,
         true},
        {"train, timeout", Train, Replies("t"), "Timeout expired.\n", kIconInformation},
        {"train, known error", Train, Replies("eAF"), "Training error: spoke too loud.\n", kIconWarning},
        {"train, unknown error", Train, Replies("eAI"), "Training ended with error (0x08).\n", kIconWarning},
        {"train, error code missing", Train, RepliesThenSilence("eA"),
         Text("Training ended with error. Could not retrieve error code.\n", kSerialTimeout), kIconError},
        {"train, error nibble out of range", Train, Replies("eQA"),
         Text("Training ended with error. Could not retrieve error code.\n", kCannotComplete),
         kIconError},
        {"train, other status", Train, Replies("x"), "Unexpected reply (0x78).\n", kIconError},
        {"verify, no reply", Verify, NoReply, Text("Could not verify command 7 of group 2.\n", kWaitTimeout),
         kIconError},
        {"verify, timeout status", Verify, Replies("t"), "Unexpected reply (0x74).\n", kIconError},
        {"verify, error", Verify, Replies("eCK"), "Training error: net structure incompatibility.\n", kIconWarning},
        {"recognize, no reply", RecognizeGroup, NoReply,
         Text("Could not recognize commands in group 2.\n", kWaitTimeout), kIconError},
        {"recognize, which", RecognizeGroup, Replies("s!"),
         Text("Recognized a command. Could not retrieve which one.\n", kCannotComplete), kIconError, true},
        {"recognize, timeout", RecognizeGroup, Replies("t"), "Timeout expired.\n", kIconInformation},
        {"recognize, error 0x11", RecognizeGroup, Replies("eBB"), "Recognition error: recognition failed.\n",
         kIconWarning},
        {"recognize, error 0x08", RecognizeGroup, Replies("eAI"), "Recognition failed with error (0x08).\n",
         kIconWarning},
        {"recognize, error 0x80", RecognizeGroup, Replies("eIA"), "Recognition error: none of the above.\n",
         kIconWarning},
        {"recognize, error not an argument", RecognizeGroup, Replies("ea"),
         Text("Recognition failed. Could not retrieve error code.\n", kCannotComplete), kIconError},
        {"recognize, other", RecognizeGroup, Replies("o"), "Unexpected reply (0x6F).\n", kIconError},
        {"recognize word, send", RecognizeSet, SendFails, Text("Could not recognize word in set 3.\n", kDeviceFailure),
         kIconError},
        {"recognize word, r", RecognizeSet, Replies("r"), "Unexpected reply (0x72).\n", kIconError},
        {"recognize word, which", RecognizeSet, RepliesThenSilence("s"),
         Text("Recognized a word. Could not retrieve which one.\n", kSerialTimeout), kIconError, true},
        // Messages and sound table.
        {"message, no reply", Message, NoReply, Text("Could not read message 9.\n", kWaitTimeout), kIconError},
        {"message, status", Message, RepliesThenSilence("g"),
         Text("Could not read status for message 9.\n", kSerialTimeout), kIconError},
        {"message, length", Message, RepliesThenSilence("gIAB"),
         Text("Could not read length for message 9.\n", kSerialTimeout), kIconError},
        {"message, wrong status", Message, Replies("o"), "Unexpected reply (0x6F).\n", kIconError},
        {"record, send", Record, SendFails,
         Text("Could not record message 9 with 8 bits, timeout 5 ms.\n", kDeviceFailure), kIconError},
        {"record, no reply", Record, NoReply,
         Text("No reply while recording message 9 with 8 bits, timeout 5 ms.\n", kWaitTimeout), kIconWarning},
        {"record, values missing", Record, RepliesThenSilence("o"),
         "Unexpected reply (0x6F) or invalid arguments.\n", kIconError},
        {"record, other", Record, Replies("e"), "Unexpected reply (0x65) or invalid arguments.\n", kIconError},
        {"play message, send", [](CVoiceModule& m) { return m.PlayMessage(9, 20, 0, 0); }, SendFails,
         Text("Could not play message 9.\n", kDeviceFailure), kIconError},
        {"play message, no reply", [](CVoiceModule& m) { return m.PlayMessage(9, 20, 0, 0); }, NoReply,
         Text("No reply while playing message 9.\n", kWaitTimeout), kIconWarning},
        {"erase message", [](CVoiceModule& m) { return m.EraseMessage(9); }, NoReply,
         Text("Could not erase message 9.\n", kWaitTimeout), kIconError},
        {"sound table, no reply", SoundTable, NoReply, Text("Could not read optional sound table.\n", kWaitTimeout),
         kIconError},
        {"sound table, params", SoundTable, RepliesThenSilence("hB"),
         Text("Could not read params for sound table.\n", kSerialTimeout), kIconError},
        {"sound table, negative", SoundTable, Replies("h@AA"),
         Text("Read invalid params for sound table.\n", kBadParameter), kIconError},
        {"sound table, label", SoundTable, RepliesThenSilence("hBAC"),
         Text("Could not read label for sound table.\n", kSerialTimeout), kIconError},
        {"sound table, other", SoundTable, Replies("k"), "Unexpected reply (0x6B).\n", kIconError},
        {"sentence, send", [](CVoiceModule& m) { return m.PlaySentence(40, 256); }, SendFails,
         Text("Could not play sentence 40.\n", kDeviceFailure), kIconError},
        {"sentence, no reply", [](CVoiceModule& m) { return m.PlaySentence(40, 256); }, NoReply,
         Text("No reply while playing sentence 40.\n", kWaitTimeout), kIconWarning},
        // Settings, language and pins.
        {"knob", [](CVoiceModule& m) { return m.SetKnob(2); }, NoReply,
         Text("Could not set confidence knob.\n", kWaitTimeout), kIconError},
        {"level", [](CVoiceModule& m) { return m.SetLevel(2); }, SendFails,
         Text("Could not set strictness level.\n", kDeviceFailure), kIconError},
        {"distance", [](CVoiceModule& m) { return m.SetMicDistance(2); }, NoReply,
         Text("Could not set microphone distance.\n", kWaitTimeout), kIconError},
        {"silence", [](CVoiceModule& m) { return m.SetTrailingSilence(12); }, NoReply,
         Text("Could not set trailing silence.\n", kWaitTimeout), kIconError},
        {"fast", [](CVoiceModule& m) { return m.SetFastRecognition(0); }, NoReply,
         Text("Could not set fast recognition.\n", kWaitTimeout), kIconError},
        {"timeout", [](CVoiceModule& m) { return m.SetTimeout(5); }, NoReply,
         Text("Could not set timeout.\n", kWaitTimeout), kIconError},
        {"timeout, wrong status", [](CVoiceModule& m) { return m.SetTimeout(5); }, Replies("e"),
         "Unexpected reply (0x65).\n", kIconError},
        {"language", [](CVoiceModule& m) { return m.SetLanguage(2); }, NoReply,
         Text("Could not set language.\n", kWaitTimeout), kIconError},
        {"output pin, send", [](CVoiceModule& m) { return m.SetPin(4, 0); }, SendFails,
         Text("Could not query output pin 4.\n", kDeviceFailure), kIconError},
        {"output pin, no reply", [](CVoiceModule& m) { return m.SetPin(4, 0); }, NoReply,
         Text("No reply while querying output pin 4.\n", kWaitTimeout), kIconWarning},
        {"input pin, send", InputPin, SendFails, Text("Could not query input pin 4.\n", kDeviceFailure), kIconError},
        {"input pin, no reply", InputPin, NoReply, Text("No reply while querying input pin 4.\n", kWaitTimeout),
         kIconWarning},
        {"input pin, answered o", InputPin, Replies("o"), "Unexpected reply (0x6F) or invalid arguments.\n",
         kIconError},
        // Tones, tokens and lip-sync start.
        {"tone, send", [](CVoiceModule& m) { return m.PlayTone(11, 80); }, SendFails,
         Text("Could not play tone 11.\n", kDeviceFailure), kIconError},
        {"tone, no reply", [](CVoiceModule& m) { return m.PlayTone(11, 80); }, NoReply,
         Text("No reply while playing tone 11.\n", kWaitTimeout), kIconWarning},
        {"tone, duration out of range", [](CVoiceModule& m) { return m.PlayTone(11, 2000); }, Replies(""),
         Text("Could not play tone 11.\n", kBadParameter), kIconError},
        {"send token, send", [](CVoiceModule& m) { return m.SendToken(8, 200, 40); }, SendFails,
         Text("Could not send token 200 with 8 bits, delayed by 40 ms.\n", kDeviceFailure), kIconError},
        {"send token, no reply", [](CVoiceModule& m) { return m.SendToken(8, 200, 40); }, NoReply,
         Text("No reply while sending token 200 with 8 bits, delayed by 40 ms.\n", kWaitTimeout), kIconWarning},
        {"send token, other", [](CVoiceModule& m) { return m.SendToken(8, 200, 40); }, Replies("e"),
         "Unexpected reply (0x65).\n", kIconError},
        {"receive token, send", Listen, SendFails,
         Text("Could not receive token with 8 bits, rejection 1, timeout 2000 ms.\n", kDeviceFailure), kIconError},
        {"receive token, no reply", Listen, NoReply,
         Text("No reply while receiving token with 8 bits, rejection 1, timeout 2000 ms.\n", kWaitTimeout),
         kIconWarning},
        {"receive token, values missing", Listen, Replies("fB!"), "Unexpected reply (0x66) or invalid arguments.\n",
         kIconError},
        // Command data.
        {"export, send", Export, SendFails, Text("Could not export command 7 in group 2.\n", kDeviceFailure),
         kIconError},
        {"export, no reply", Export, NoReply, Text("Could not export command 7 in group 2.\n", kWaitTimeout),
         kIconError},
        {"export, wrong status", Export, Replies("o"), "Unexpected reply (0x6F) or invalid arguments.\n", kIconError},
        {"export, format not 3", Export, Replies("~C"), "Unexpected reply (0x7E) or invalid arguments.\n",
         kIconError},
        {"export, data short", Export, RepliesThenSilence("~D" + std::string(515, 'A')),
         "Unexpected or invalid data.\n", kIconError},
        {"export, value above 15", Export, Replies("~D" + std::string(100, 'A') + "Q" + std::string(415, 'A')),
         "Unexpected or invalid data.\n", kIconError},
        {"import, send", [](CVoiceModule& m) { return m.ImportCommand(2, 7, std::string(516, 'a')); }, SendFails,
         Text("Could not import command 7 in group 2.\n", kDeviceFailure), kIconError},
        {"import, no reply", [](CVoiceModule& m) { return m.ImportCommand(2, 7, std::string(516, 'F')); }, NoReply,
         Text("Could not import command 7 in group 2.\n", kWaitTimeout), kIconError},
        {"import, other", [](CVoiceModule& m) { return m.ImportCommand(2, 7, std::string(516, '0')); }, Replies("e"),
         "Unexpected reply (0x65) or invalid arguments.\n", kIconError},
    };
    // An unanswered status wait reports kWaitTimeout, while a value pull that gets nothing reports
    // kSerialTimeout. The export reply "~D" is format 3 followed by digits, and 515 digits then
    // silence is one fewer than the 516 the import cases pass.
    return cases;
}

// Every case runs against the same fixture module, so each one also proves that the failure before
// it left nothing behind.
TEST_F(ModuleTest, EveryFailureShowsItsTextAndLeavesTheModuleSettled) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Clearing the UI and the writes limits the single-message count and the prompt counts to
        // this case.
        ui.Clear();
        line->ClearWrites();
        c.script(*line);
        // The result is compared with the case rather than asserted false, because the cases that
        // recognized or trained something but could not say which one return true.
        EXPECT_EQ(c.operation(module), c.result);
        ASSERT_EQ(ui.MessageCount(), 1u);
        const auto message = ui.LastMessage();
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.icon, c.icon);
        // The caption follows from the icon alone: error, warning, or information otherwise.
        EXPECT_EQ(message.caption, c.icon == kIconError     ? "Error"
                                   : c.icon == kIconWarning ? "Warning"
                                                            : "Information");
        // The text shown must also remain as the module's message text.
        EXPECT_EQ(module.MessageText(), c.text);
        ExpectSettled();
        // The script must be consumed exactly, with no faults recorded, so an operation that reads
        // too little or too much fails here.
        EXPECT_TRUE(line->ScriptDone());
        EXPECT_EQ(line->ScriptFaults(), 0);
        // Every prompt that opened was closed again.
        EXPECT_EQ(ui.PromptHides(), static_cast<int>(ui.Prompts().size()));
    }
}

// Error codes are read high nibble first, so "eBB" gives 0x11, and an out-of-range nibble such as
// Q sets error to -1. RecognitionErrorText has texts for known codes and gives nullptr for others
// such as 0x08, which is why those are shown as a hex number.
TEST_F(ModuleTest, TheRecognitionErrorCodeIsKept) {
    line->Reply("eBB");
    std::int32_t outcome = 0, error = 0;
    EXPECT_FALSE(module.TrainCommand(1, 1, outcome, error));
    EXPECT_EQ(error, 0x11);
    line->Reply("eQQ");
    EXPECT_FALSE(module.TrainCommand(1, 1, outcome, error));
    EXPECT_EQ(error, -1);
    EXPECT_STREQ(CVoiceModule::RecognitionErrorText(0x2D), "trigger recognized Out of Vocabulary");
    EXPECT_EQ(CVoiceModule::RecognitionErrorText(0x08), nullptr);
}

// Showing the report must leave the platform's last error untouched, so callers can still read the
// wait time-out afterwards.
TEST_F(ModuleTest, TheLastErrorSurvivesTheReport) {
    line->Silence();
    EXPECT_FALSE(module.SetKnob(1));
    EXPECT_EQ(platform::LastError(), platform::kErrorWaitTimeout);
}

// The digits are checked before anything is sent. 'G' at index 300 is not a hex digit, and "0123"
// is far shorter than the 516 digits the other imports pass; both return false with nothing
// written. Lowercase digits pass, as the "import, send" case reaches the write.
TEST_F(ModuleTest, AnImportWithABadDigitSendsNothing) {
    std::string digits(516, '0');
    digits[300] = 'G';
    EXPECT_FALSE(module.ImportCommand(1, 1, digits));
    EXPECT_EQ(ui.LastMessage().text, "Unexpected or invalid data.\n");
    EXPECT_EQ(line->WrittenBytes(), "");
    EXPECT_FALSE(module.ImportCommand(1, 1, "0123"));
    EXPECT_EQ(line->WrittenBytes(), "");
    ExpectSettled();
}

// The module has already accepted the language, "lC" carrying C = 2, when saving the setting
// fails, and SetLanguage still returns false.
TEST_F(ModuleTest, SavingTheLanguageCanFailAfterTheModuleTookIt) {
    // A settings "file" that is a folder cannot be written.
    std::filesystem::create_directories(settingsFile);
    line->Reply("o");
    EXPECT_FALSE(module.SetLanguage(2));
    EXPECT_EQ(line->WrittenBytes(), "lC");
    // rfind at position 0 can only match at the start, so this checks that the message begins with
    // this text, whatever system text follows.
    EXPECT_EQ(ui.LastMessage().text.rfind("Could not save language permanently.\n\n", 0), 0u);
    // Removes the folder so later tests can write the settings file.
    std::filesystem::remove_all(settingsFile);
}

}  // namespace
