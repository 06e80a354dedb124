/*
 * Simulates a speech module that takes one command letter followed by argument characters 0x40 to
 * 0x60 (values -1 to 31) and answers with a status letter whose values are handed out one per
 * space the client sends. CModulePersonality moves through idle, argument, busy and lip-sync
 * phases; kCommands maps each letter to its argument counts, version gates and handler. Handlers
 * read and change the module's memory through line.State(), take scripted results from
 * line.TakeOutcome or fall back to demo behaviour, and start timed operations whose deadline the
 * host reads from NextDeadlineMs before calling OnTimer. A "b" interrupts a running operation or
 * lip-sync.
 */
#include "sim/module_personality.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace sim {
namespace {

// ---- wire coding ----
constexpr std::uint8_t kArgumentFirst = 0x40;  // value -1
constexpr std::uint8_t kArgumentLast = 0x60;   // value 31
constexpr std::uint8_t kArgumentZero = 0x41;   // value 0
// In the idle phase a space asks for the next pending reply value.
constexpr std::uint8_t kPull = ' ';
constexpr std::uint8_t kBreak = 'b';

// ---- module-side durations, module milliseconds ----
constexpr std::uint32_t kSpeechMs = 1200;             // a demo speaker says a word
constexpr std::uint32_t kTokenHeardMs = 800;          // a token arrives in the demo
constexpr std::uint32_t kUnlimitedTimeoutMs = 5000;   // a queued timeout while listening has no limit
constexpr std::uint32_t kResetMs = 1500;              // erasing memory
constexpr std::uint32_t kRepairMs = 2500;             // repairing message memory
constexpr std::uint32_t kEraseMessageMs = 200;
constexpr std::uint32_t kSentenceMs = 900;            // one sound-table sentence
constexpr std::uint32_t kBeepMs = 200;                // sound 0, the built-in beep
constexpr std::uint32_t kToneStepMs = 40;             // DTMF durations come in steps of 40 ms
constexpr std::uint32_t kDialToneStepMs = 500;        // per count of the dial tone
constexpr std::uint32_t kTokenBaseMs = 200;           // sending a token: base and per bit
constexpr std::uint32_t kTokenPerBitMs = 40;
constexpr std::uint32_t kCompareMs = 50;              // verification of an imported template
constexpr std::uint32_t kLipsyncFrameMs = 40;         // the mouth moves at 25 frames a second
// Error codes go out as two nibble values after "e" (see ReplyError): 0x11 is sent as 1, 1.
constexpr int kRecognitionFailedCode = 0x11;
constexpr int kInvalidSetupCode = 0x09;
constexpr int kInvalidTemplateCode = 0x14;
constexpr int kTrainingDataReply = 3;                 // first value after "~" on a data read
// These are the first argument of "~" and select read, write or verify of a command's training
// data.
constexpr int kDataRead = 23;
constexpr int kDataWrite = 8;
constexpr int kDataVerify = 21;

// Built-in vocabularies (English labels; the desktop keeps its own per language).
const std::vector<std::string> kBuiltInWords[kBuiltInWordSets] = {
    {"ROBOT"},
    {"ACTION", "MOVE", "TURN", "RUN", "LOOK", "ATTACK", "STOP", "HELLO"},
    {"LEFT", "RIGHT", "UP", "DOWN", "FORWARD", "BACKWARD"},
    {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN"},
};

// Mouth shapes of the demo lip-sync, cycled while nobody scripted positions.
constexpr std::array<int, 16> kMouthCycle = {2, 8, 15, 22, 28, 24, 17, 9, 4, 12, 20, 26, 18, 10, 5, 1};

// Leaves every other field of SimOutcome at its default, so Listen and the other callers pick the
// timing.
SimOutcome Outcome(OutcomeTarget target, OutcomeKind kind, int value = 0) {
    SimOutcome outcome;
    outcome.target = target;
    outcome.kind = kind;
    outcome.value = value;
    return outcome;
}

// Example: 895 units give 24576 ms and 1 unit gives 27 ms (integer division); the largest
// two-character count, 1023, stays well inside 32 bits after the multiplication.
std::uint32_t TokenUnitsToMs(int units) { return static_cast<std::uint32_t>(units) * 24576u / 895u; }

// One command character: arguments as sent, and the alternate form selected
// by a first argument of -1. minVersion gates features the way the desktop
// expects them (version ID 1 sound table, 2 grammars, 3 microphone distance,
// 9 messages, 12 fast recognition and trailing silence).
class CModulePersonality;
using Handler = void (CModulePersonality::*)(ISimLine&);

struct CommandEntry {
    char command;
    int arguments;
    // The alternate count includes the leading -1: "v" with -1 takes two arguments, -1 and the
    // memory-check mode.
    int alternateArguments;  // 0: no alternate form
    int minVersion;
    int alternateMinVersion;
    Handler handler;
};

// Holds only the exchange in progress (phase, command, arguments, values waiting for pulls,
// running operation, lip-sync); the module's memory is reached through line.State() on every call.
class CModulePersonality final : public CSimPersonality {
public:
    std::string Name() const override { return "module"; }

    void OnByte(std::uint8_t byte, ISimLine& line) override {
        switch (phase_) {
        case Phase::kBusy: OnByteWhileBusy(byte, line); return;
        case Phase::kLipsync: OnByteDuringLipsync(byte, line); return;
        case Phase::kArguments:
            // 0x40 becomes -1, 0x41 becomes 0, 0x60 becomes 31. ArgumentsNeeded is asked again
            // after each argument because the alternate form and the lengths of "~" and "n" depend
            // on the arguments already received.
            if (byte >= kArgumentFirst && byte <= kArgumentLast) {
                arguments_.push_back(byte - kArgumentZero);
                if (static_cast<int>(arguments_.size()) >= ArgumentsNeeded()) Execute(line);
                return;
            }
            // Anything that is no argument character abandons the command
            // and counts as the start of the next one.
            phase_ = Phase::kIdle;
            // The abandoned command's arguments are cleared there before the byte is handled as a
            // command.
            OnIdleByte(byte, line);
            return;
        case Phase::kIdle: OnIdleByte(byte, line); return;
        }
    }

    // Lip-sync and busy operations without an end (unlimited listening) give no deadline; they end
    // only by a byte or the client closing.
    std::optional<std::uint64_t> NextDeadlineMs() const override {
        if (phase_ == Phase::kBusy && busy_.endMs) return busy_.endMs;
        return std::nullopt;
    }

    void OnTimer(ISimLine& line) override {
        // A call before the deadline, or outside the busy phase, does nothing.
        if (phase_ != Phase::kBusy || !busy_.endMs || *busy_.endMs > line.NowMs()) return;
        // busy_ is moved out and the phase set to idle before finish runs, so finish can reply or
        // start another operation without it being overwritten afterwards.
        Operation done = std::move(busy_);
        busy_ = Operation{};
        phase_ = Phase::kIdle;
        if (done.finish) done.finish(line);
    }

    void OnClientClosed(ISimLine& line) override {
        // The module itself does not see the PC go; ending what runs keeps
        // the next client from finding a half-done exchange.
        if (phase_ == Phase::kBusy && busy_.interrupt) busy_.interrupt(line, false);
        ResetExchange();
    }

    // ---- command handlers (public for the table) ----
    void Identify(ISimLine& line) { Reply(line, "x", {line.State().VersionId()}); }

    void SetReplyDelay(ISimLine& line) {
        // A first argument of -1 (0x40) is stored as 0.
        line.State().settings.replyDelayCode = std::max(arguments_[0], 0);
        Reply(line, "o");
    }

    void Level(ISimLine& line) {
        // "v" -1 mode is the memory check or repair, gated on version 9 by the table.
        if (Alternate()) return CheckMemory(line);
        if (!InRange(arguments_[0], 1, 5)) return;
        line.State().settings.level = arguments_[0];
        Reply(line, "o");
    }

    void Reset(ISimLine& line) {
        if (Alternate()) return Record(line);
        const int what = arguments_[0];
        // 17 clears commands and messages, 3 only commands, 12 only messages; any other code gets
        // no reply. The work is done when the kResetMs operation finishes, before its "o".
        if (what != 17 && what != 3 && what != 12) return;
        StartBusy(line, kResetMs, [this, what](ISimLine& l) {
            SimModuleState& s = l.State();
            if (what == 17 || what == 3) {
                for (SimGroup& group : s.groups) group.commands.clear();
            }
            if (what == 17 || what == 12) {
                s.messages = {};
                s.memoryStatus = 0;
            }
            Reply(l, "o");
        });
    }

    void CountCommands(ISimLine& line) {
        if (!ValidGroup(arguments_[0])) return;
        // Counts of 32 or more are reported as -1, which goes out as 0x40.
        Reply(line, "c", {CountValue(Group(line, arguments_[0]).commands.size())});
    }

    void Grammar(ISimLine& line) {
        const SimModuleState& s = line.State();
        const int n = arguments_[0];
        // -1 asks for the number of word sets: the built-in ones plus the custom grammars, from
        // version 2 on.
        if (n == -1) {
            if (s.VersionId() < 2) return;
            Reply(line, "c", {CountValue(s.grammars.size() + kBuiltInWordSets)});
            return;
        }
        const std::vector<std::string>* words = nullptr;
        int flags = 0;
        if (n < kBuiltInWordSets) {
            words = &kBuiltInWords[n];
        } else if (static_cast<std::size_t>(n - kBuiltInWordSets) < s.grammars.size()) {
            const SimGrammar& grammar = s.grammars[n - kBuiltInWordSets];
            words = &grammar.words;
            flags = grammar.flags;
        } else {
            return;
        }
        // Reply layout: flags, word count, then for each word its length and characters; "UP" adds
        // 2 and two character values.
        std::vector<int> values = {flags, CountValue(words->size())};
        for (const std::string& word : *words) {
            values.push_back(CountValue(word.size()));
            AppendLabel(values, word);
        }
        Reply(line, "z", values);
    }

    void GroupMask(ISimLine& line) {
        std::uint32_t mask = 0;
        for (int g = 0; g < kGroupCount; ++g) {
            // Bit g is set for each group holding at least one command.
            if (!line.State().groups[g].commands.empty()) mask |= 1u << g;
        }
        std::vector<int> nibbles;
        // Sent as eight nibbles, lowest first: groups 0 and 5 used give mask 0x21 and values 1, 2,
        // 0, 0, 0, 0, 0, 0.
        for (int k = 0; k < 8; ++k) nibbles.push_back(static_cast<int>((mask >> (4 * k)) & 0xF));
        Reply(line, "k", nibbles);
    }

    void ReadEntry(ISimLine& line) {
        if (Alternate()) return PlayMessage(line);
        SimCommand* command = FindCommand(line, arguments_[0], arguments_[1]);
        if (!command) return;
        // The training count sits in the low bits; 8 marks a conflict with a command and 16 one
        // with the trigger, whose index goes out as the second value.
        int flags = command->trainings;
        int value = 0;
        if (command->conflict == ConflictKind::kCommand) flags |= 8;
        if (command->conflict == ConflictKind::kTrigger) flags |= 16;
        if (command->conflict != ConflictKind::kNone) value = command->conflictValue;
        std::vector<int> values = {flags, value, static_cast<int>(command->label.size())};
        AppendLabel(values, command->label);
        Reply(line, "d", values);
    }

    void CreateCommand(ISimLine& line) {
        const int g = arguments_[0], i = arguments_[1];
        if (!ValidGroup(g)) return;
        std::vector<SimCommand>& commands = Group(line, g).commands;
        // i may equal the group's size, which appends; the per-group and total limits also refuse
        // silently.
        if (!InRange(i, 0, static_cast<int>(commands.size())) || commands.size() >= kMaxCommandsPerGroup ||
            line.State().CommandTotal() >= kMaxCommandsTotal)
            return;
        commands.insert(commands.begin() + i, SimCommand{});
        Reply(line, "o");
    }

    void RemoveCommand(ISimLine& line) {
        if (!FindCommand(line, arguments_[0], arguments_[1])) return;
        std::vector<SimCommand>& commands = Group(line, arguments_[0]).commands;
        // FindCommand has confirmed that the index is inside the group, so erase is in range.
        commands.erase(commands.begin() + arguments_[1]);
        Reply(line, "o");
    }

    void RenameCommand(ISimLine& line) {
        SimCommand* command = FindCommand(line, arguments_[0], arguments_[1]);
        if (!command) return;
        std::string label;
        // Argument 2 is the label length that sized the command in ArgumentsNeeded; the characters
        // start at argument 3. A -1 among them leaves the old label and sends no reply.
        for (std::size_t k = 3; k < arguments_.size(); ++k) {
            if (arguments_[k] < 0) return;  // 0x40 is no label character
            label += static_cast<char>(arguments_[k] + kArgumentZero);
        }
        command->label = label;
        Reply(line, "o");
    }

    void Erase(ISimLine& line) {
        if (Alternate()) {
            const int m = arguments_[1];
            // "e" -1 m erases message slot m after kEraseMessageMs, from version 9.
            if (line.State().VersionId() < 9 || !InRange(m, 0, kMessageSlots - 1)) return;
            StartBusy(line, kEraseMessageMs, [this, m](ISimLine& l) {
                l.State().messages[m] = SimMessage{};
                Reply(l, "o");
            });
            return;
        }
        SimCommand* command = FindCommand(line, arguments_[0], arguments_[1]);
        if (!command) return;
        command->trainings = 0;
        command->conflict = ConflictKind::kNone;
        command->conflictValue = 0;
        // The training data is reset to kTrainingDataSize zero bytes, the size a "~" read expects.
        command->data.assign(kTrainingDataSize, 0);
        Reply(line, "o");
    }

    void Recognize(ISimLine& line) {
        if (Alternate()) return ReadMessage(line);
        const int g = arguments_[0];
        // An invalid group is answered with "e" 0, 9 rather than silence.
        if (!ValidGroup(g)) return ReplyError(line, kInvalidSetupCode);
        std::optional<SimOutcome> outcome = line.TakeOutcome(OutcomeTarget::kRecognition);
        const bool scripted = outcome.has_value();
        // Demo result: the first trained command in the group is recognized; with none trained the
        // module times out.
        if (!outcome) {
            const std::vector<SimCommand>& commands = Group(line, g).commands;
            auto trained = std::find_if(commands.begin(), commands.end(), [](const SimCommand& c) { return c.trainings > 0; });
            if (trained == commands.end()) {
                outcome = Outcome(OutcomeTarget::kRecognition, OutcomeKind::kTimeout);
            } else {
                outcome = Outcome(OutcomeTarget::kRecognition, OutcomeKind::kCommand, static_cast<int>(trained - commands.begin()));
            }
        }
        // scripted lets Listen end a scripted timeout even when the listening window has no limit.
        Listen(line, *outcome, [this](ISimLine& l, const SimOutcome& o) { AnswerRecognition(l, o, false); }, scripted);
    }

    void RecognizeWord(ISimLine& line) {
        const int n = arguments_[0];
        const SimModuleState& s = line.State();
        const bool known = InRange(n, 0, kBuiltInWordSets - 1) ||
                           (n >= kBuiltInWordSets && static_cast<std::size_t>(n - kBuiltInWordSets) < s.grammars.size());
        if (!known) return ReplyError(line, kInvalidSetupCode);
        std::optional<SimOutcome> outcome = line.TakeOutcome(OutcomeTarget::kWord);
        const bool scripted = outcome.has_value();
        if (!outcome) {
            // Only an empty custom grammar times out in the demo; every other set recognizes its
            // word 0.
            const bool empty = n >= kBuiltInWordSets && s.grammars[n - kBuiltInWordSets].words.empty();
            outcome = empty ? Outcome(OutcomeTarget::kWord, OutcomeKind::kTimeout)
                            : Outcome(OutcomeTarget::kWord, OutcomeKind::kWord, 0);
        }
        Listen(line, *outcome, [this](ISimLine& l, const SimOutcome& o) { AnswerRecognition(l, o, true); }, scripted);
    }

    void Train(ISimLine& line) {
        if (Alternate()) {
            // "t" -1 s sets the trailing silence, from version 12, s from 0 to 31.
            if (line.State().VersionId() < 12 || !InRange(arguments_[1], 0, 31)) return;
            line.State().settings.trailingSilence = arguments_[1];
            return Reply(line, "o");
        }
        const int g = arguments_[0], i = arguments_[1];
        if (!FindCommand(line, g, i)) return ReplyError(line, kInvalidSetupCode);
        std::optional<SimOutcome> outcome = line.TakeOutcome(OutcomeTarget::kTraining);
        // Unscripted training always succeeds.
        if (!outcome) outcome = Outcome(OutcomeTarget::kTraining, OutcomeKind::kOk);
        Listen(line, *outcome, [this, g, i](ISimLine& l, const SimOutcome& o) { AnswerTemplate(l, o, g, i, true); });
    }

    void SoundTable(ISimLine& line) {
        const SimSoundTable& table = line.State().soundTable;
        // Without a sound table, or before version 1, the answer is a bare "m".
        if (line.State().VersionId() < 1 || !table.present) return Reply(line, "m");
        // The entry count goes out in base 32: 40 entries become 1, 8.
        std::vector<int> values = {table.count / 32, table.count % 32, static_cast<int>(table.label.size())};
        AppendLabel(values, table.label);
        Reply(line, "h", values);
    }

    void Play(ISimLine& line) {
        if (Alternate()) return PlayTone(line);
        const SimSoundTable& table = line.State().soundTable;
        // Sentence number in base 32: "w" 1, 2 selects sentence 34; 0 is the built-in beep,
        // allowed even without a table.
        const int k = arguments_[0] * 32 + arguments_[1];
        if (arguments_[0] < 0 || arguments_[1] < 0) return;
        if (k > 0 && (!table.present || k > table.count)) return;
        // The note is written only when the sentence text is known; playback runs either way.
        if (k > 0 && static_cast<std::size_t>(k) <= table.sentences.size()) line.Note("playing \"" + table.sentences[k - 1] + "\"");
        StartBusy(line, k == 0 ? kBeepMs : kSentenceMs, [this](ISimLine& l) { Reply(l, "o"); });
    }

    void Knob(ISimLine& line) {
        SimSettings& settings = line.State().settings;
        if (Alternate()) {
            if (line.State().VersionId() < 3 || !InRange(arguments_[1], 1, 3)) return;
            settings.micDistance = arguments_[1];
        } else {
            if (!InRange(arguments_[0], 0, 4)) return;
            settings.knob = arguments_[0];
        }
        Reply(line, "o");
    }

    void Language(ISimLine& line) {
        if (Alternate()) return StartLipsync(line);
        // Version 1 and later accept six languages (0 to 5), earlier ones four.
        const int languages = line.State().VersionId() >= 1 ? 6 : 4;
        if (!InRange(arguments_[0], 0, languages - 1)) return;
        line.State().settings.language = arguments_[0];
        Reply(line, "o");
    }

    void Timeout(ISimLine& line) {
        // Stored as sent; ListenLimitMs treats 0 and -1 as no limit.
        line.State().settings.timeoutSeconds = arguments_[0];
        Reply(line, "o");
    }

    void Fast(ISimLine& line) {
        if (Alternate()) {
            if (line.State().VersionId() < 12 || !InRange(arguments_[1], 0, 1)) return;
            line.State().settings.fastRecognition = arguments_[1];
            return Reply(line, "o");
        }
        // The plain form of "f" receives a token with four arguments.
        ReceiveToken(line);
    }

    void SendToken(ISimLine& line) {
        const int bits = arguments_[0];
        if (bits != 4 && bits != 8) return;
        if (std::any_of(arguments_.begin() + 1, arguments_.end(), [](int v) { return v < 0; })) return;
        // Token in base 32 from arguments 1 and 2; sending takes 200 ms plus 40 per bit, 520 ms
        // for 8 bits.
        const int token = arguments_[1] * 32 + arguments_[2];
        line.Note("sending token " + std::to_string(token));
        StartBusy(line, kTokenBaseMs + kTokenPerBitMs * static_cast<std::uint32_t>(bits),
                  [this](ISimLine& l) { Reply(l, "o"); });
    }

    void Pin(ISimLine& line) {
        const int p = arguments_[0], mode = arguments_[1];
        // Pins are numbered from 1. Modes 0 and 1 are answered with "o", modes 2 to 4 with "p" and
        // the pin's input level.
        if (!InRange(p, 1, kPinCount) || !InRange(mode, 0, 4)) return;
        SimPin& pin = line.State().pins[p - 1];
        pin.mode = mode;
        if (mode <= 1) return Reply(line, "o");
        Reply(line, "p", {pin.inputLevel});
    }

    void Service(ISimLine& line) {
        const int what = arguments_[0];
        const int g = arguments_[1], i = arguments_[2];
        SimCommand* command = FindCommand(line, g, i);
        if (what == kDataRead) {
            if (!command) return;
            std::vector<int> values = {kTrainingDataReply};
            // A read answers "~" with 3 and then each data byte's low nibble.
            for (std::uint8_t v : command->data) values.push_back(v & 0xF);
            return Reply(line, "~", values);
        }
        if (what == kDataWrite) {
            if (!command) return;
            std::vector<std::uint8_t> data;
            for (std::size_t k = 3; k < arguments_.size(); ++k) {
                // ArgumentsNeeded made room for kTrainingDataSize nibbles after the group and
                // index; any value outside 0 to 15 refuses the write.
                if (!InRange(arguments_[k], 0, 15)) return;
                data.push_back(static_cast<std::uint8_t>(arguments_[k]));
            }
            const bool any = std::any_of(data.begin() + 1, data.end(), [](std::uint8_t v) { return v != 0; });
            // The first nibble is taken as the training count when it is 1 to kMaxTrainings;
            // otherwise any nonzero data counts as two trainings and all-zero data as none.
            command->trainings = InRange(data[0], 1, kMaxTrainings) ? data[0] : (any ? 2 : 0);
            command->conflict = ConflictKind::kNone;
            command->data = std::move(data);
            return Reply(line, "o");
        }
        if (what == kDataVerify) {
            if (!command) return ReplyError(line, kInvalidSetupCode);
            std::optional<SimOutcome> outcome = line.TakeOutcome(OutcomeTarget::kVerify);
            if (!outcome) {
                // Unscripted verification passes for a trained command and fails with 0x14 for an
                // untrained one.
                outcome = command->trainings > 0 ? Outcome(OutcomeTarget::kVerify, OutcomeKind::kOk)
                                                 : Outcome(OutcomeTarget::kVerify, OutcomeKind::kError, kInvalidTemplateCode);
            }
            SimOutcome o = *outcome;
            // A scripted afterMs replaces the kCompareMs verification time.
            StartBusy(line, o.afterMs.value_or(kCompareMs),
                      [this, o, g, i](ISimLine& l) { AnswerTemplate(l, o, g, i, false); });
        }
    }

private:
    enum class Phase { kIdle, kArguments, kBusy, kLipsync };

    // A module operation that takes time; "b" interrupts it.
    struct Operation {
        std::optional<std::uint64_t> endMs;  // nothing: runs until interrupted
        std::function<void(ISimLine&)> finish;
        // answer: send "i" (a break), or end quietly (the client went away)
        std::function<void(ISimLine&, bool answer)> interrupt;
    };

    static const CommandEntry* FindEntry(char command);

    // Drops everything, including a running operation, without calling its finish.
    void ResetExchange() {
        phase_ = Phase::kIdle;
        arguments_.clear();
        pending_.clear();
        busy_ = Operation{};
        lipsyncScript_.reset();
        entry_ = nullptr;
    }

    void OnIdleByte(std::uint8_t byte, ISimLine& line) {
        if (byte == kPull) {
            // Values are handed out one per pull, shifted back to argument characters.
            if (pending_.empty()) return;  // nothing to hand out: a module stays silent
            const int value = pending_.front();
            pending_.pop_front();
            Send(line, std::string(1, static_cast<char>(value + kArgumentZero)));
            return;
        }
        // Any other byte starts a new exchange, discarding values the client never pulled.
        pending_.clear();
        arguments_.clear();
        if (byte == kBreak) {
            // An idle "b" cancels replies scheduled with SendAt but not yet sent, then answers
            // "o".
            line.CancelPendingReplies();
            Send(line, "o");
            return;
        }
        entry_ = FindEntry(static_cast<char>(byte));
        if (!entry_) return;  // no command: silence
        // Commands without arguments run on their letter alone.
        if (ArgumentsNeeded() == 0) {
            Execute(line);
        } else {
            phase_ = Phase::kArguments;
        }
    }

    void OnByteWhileBusy(std::uint8_t byte, ISimLine& line) {
        // Pulls and command letters are ignored while busy.
        if (byte != kBreak) return;  // the module is listening or playing
        Operation stopped = std::move(busy_);
        busy_ = Operation{};
        phase_ = Phase::kIdle;
        // Operations from StartBusy always have an interrupt, which by default sends "i".
        if (stopped.interrupt) {
            stopped.interrupt(line, true);
        } else {
            Send(line, "i");
        }
    }

    int ArgumentsNeeded() const {
        if (!entry_) return 0;
        if (entry_->command == '~') {
            // "~" waits for its first argument; a data write then needs group, index and
            // kTrainingDataSize nibbles, every other action three arguments.
            if (arguments_.empty()) return 1;
            return arguments_[0] == kDataWrite ? 3 + kTrainingDataSize : 3;
        }
        if (entry_->command == 'n') {
            // "n" needs group, index and length, then that many characters: length 4 makes 7
            // arguments, and a length of -1 counts as 0.
            if (arguments_.size() < 3) return 3;
            return 3 + std::max(arguments_[2], 0);
        }
        if (entry_->arguments == 0) return 0;
        if (arguments_.empty()) return entry_->arguments;
        // Until the first argument is known the plain count applies; for "l" a first argument of 0
        // executes at once, while -1 raises the need to 5.
        return Alternate() ? entry_->alternateArguments : entry_->arguments;
    }

    // Only commands with an alternate form treat -1 as the selector; for "y" a -1 is an ordinary
    // value.
    bool Alternate() const { return entry_ && entry_->alternateArguments > 0 && !arguments_.empty() && arguments_[0] == -1; }

    void Execute(ISimLine& line) {
        phase_ = Phase::kIdle;
        const CommandEntry* entry = entry_;
        const int version = line.State().VersionId();
        // A command below its version gate is dropped without any reply.
        if (version >= (Alternate() ? entry->alternateMinVersion : entry->minVersion)) (this->*(entry->handler))(line);
        // When the handler left the module busy or in lip-sync, arguments_ and entry_ stay until
        // EndLipsync or the next idle byte clears them.
        if (phase_ == Phase::kIdle) {
            arguments_.clear();
            entry_ = nullptr;
        }
    }

    // ---- replies ----
    void Send(ISimLine& line, const std::string& bytes) {
        // Every reply byte leaves after the delay selected by the stored reply delay code.
        line.SendAt(line.NowMs() + ReplyDelayMs(line.State().settings.replyDelayCode), bytes);
    }

    // A status character; the values wait for the client's pulls.
    void Reply(ISimLine& line, const std::string& status, const std::vector<int>& values = {}) {
        // Earlier unpulled values are replaced, not appended.
        pending_.assign(values.begin(), values.end());
        Send(line, status);
    }

    // 0x14 goes out as "e" with values 1, 4.
    void ReplyError(ISimLine& line, int code) { Reply(line, "e", {(code >> 4) & 0xF, code & 0xF}); }

    static int CountValue(std::size_t count) { return count >= 32 ? -1 : static_cast<int>(count); }
    static bool InRange(int v, int low, int high) { return v >= low && v <= high; }
    static bool ValidGroup(int g) { return InRange(g, 0, kGroupCount - 1); }
    static void AppendLabel(std::vector<int>& values, const std::string& label) {
        // Characters are offset by 0x41, so the client gets each character back unchanged when the
        // value is sent as an argument character.
        for (char c : label) values.push_back(static_cast<unsigned char>(c) - kArgumentZero);
    }
    static SimGroup& Group(ISimLine& line, int g) { return line.State().groups[g]; }
    static SimCommand* FindCommand(ISimLine& line, int g, int i) {
        if (!ValidGroup(g) || i < 0) return nullptr;
        std::vector<SimCommand>& commands = Group(line, g).commands;
        return static_cast<std::size_t>(i) < commands.size() ? &commands[i] : nullptr;
    }

    // ---- operations that take time ----
    void StartBusy(ISimLine& line, std::optional<std::uint32_t> durationMs, std::function<void(ISimLine&)> finish,
                   std::function<void(ISimLine&, bool)> interrupt = {}) {
        phase_ = Phase::kBusy;
        // No duration means no deadline: the operation runs until "b" or the client closes.
        busy_.endMs = durationMs ? std::optional<std::uint64_t>(line.NowMs() + *durationMs) : std::nullopt;
        busy_.finish = std::move(finish);
        // The default interrupt answers "i" only when a "b" stopped it.
        busy_.interrupt = interrupt ? std::move(interrupt) : [this](ISimLine& l, bool answer) {
            if (answer) Send(l, "i");
        };
    }

    // Listening window of the module, in ms; nothing when it has no limit.
    static std::optional<std::uint32_t> ListenLimitMs(ISimLine& line) {
        const int seconds = line.State().settings.timeoutSeconds;
        // 0 or -1 seconds means no limit; 5 gives 5000 ms.
        if (seconds <= 0) return std::nullopt;
        return static_cast<std::uint32_t>(seconds) * 1000;
    }

    // Listens until the outcome happens: a timeout at the end of the window,
    // anything else when the (scripted or demo) speaker has spoken. When
    // nobody is going to speak and the window has no limit, the module
    // listens until it is interrupted.
    void Listen(ISimLine& line, const SimOutcome& outcome, std::function<void(ISimLine&, const SimOutcome&)> answer,
                bool scripted = true) {
        const std::optional<std::uint32_t> limit = ListenLimitMs(line);
        std::optional<std::uint32_t> at;
        if (outcome.kind == OutcomeKind::kTimeout) {
            // A timeout without its own time ends with the window; when the window is unlimited a
            // scripted timeout still ends after kUnlimitedTimeoutMs, while the demo listens until
            // interrupted.
            at = outcome.afterMs ? outcome.afterMs : limit;
            // A scripted timeout must end even when the module listens without limit.
            if (!at && scripted) at = kUnlimitedTimeoutMs;
        } else {
            // The speaker talks for kSpeechMs or half the window, whichever is shorter: a 5 s
            // window gives 1200 ms, a 2 s window 1000 ms.
            at = outcome.afterMs.value_or(limit ? std::min(kSpeechMs, *limit / 2) : kSpeechMs);
        }
        StartBusy(line, at, [answer, outcome](ISimLine& l) { answer(l, outcome); });
    }

    void AnswerRecognition(ISimLine& line, const SimOutcome& o, bool words) {
        switch (o.kind) {
        // A command index answers "r" to "d" and "s" to "i".
        case OutcomeKind::kCommand: return words ? Reply(line, "s", {o.value}) : Reply(line, "r", {o.value});
        case OutcomeKind::kNumber: return Reply(line, words ? "s" : "r", {o.value});
        case OutcomeKind::kTrigger:
        case OutcomeKind::kWord: return Reply(line, "s", {o.value});
        case OutcomeKind::kTimeout: return Reply(line, "t");
        case OutcomeKind::kError: return ReplyError(line, o.value);
        case OutcomeKind::kInterrupted: return Reply(line, "i");
        // Kinds without a meaning here answer error 0x11.
        default: return ReplyError(line, kRecognitionFailedCode);
        }
    }

    // Training and verification: the stored template follows the outcome.
    void AnswerTemplate(ISimLine& line, const SimOutcome& o, int g, int i, bool training) {
        SimCommand* command = FindCommand(line, g, i);
        // The command may have been removed or reset while the module was listening.
        if (!command) return ReplyError(line, kInvalidSetupCode);  // removed meanwhile by a reset
        ConflictKind conflict = ConflictKind::kNone;
        std::string status = "o";
        switch (o.kind) {
        case OutcomeKind::kOk: break;
        case OutcomeKind::kCommand:
        case OutcomeKind::kNumber:
            conflict = ConflictKind::kCommand;
            status = "r";
            break;
        case OutcomeKind::kTrigger:
            conflict = ConflictKind::kTrigger;
            status = "s";
            break;
        case OutcomeKind::kTimeout: return Reply(line, "t");
        case OutcomeKind::kError: return ReplyError(line, o.value);
        case OutcomeKind::kInterrupted: return Reply(line, "i");
        default: return ReplyError(line, kRecognitionFailedCode);
        }
        command->conflict = conflict;
        // The conflict index is clamped to 0..31 so it fits one argument character.
        command->conflictValue = conflict == ConflictKind::kNone ? 0 : std::clamp(o.value, 0, 31);
        if (training) {
            // Trainings count up to kMaxTrainings, and the template is rebuilt from group, index,
            // label and count.
            command->trainings = std::min(command->trainings + 1, kMaxTrainings);
            command->data = MakeTrainingData(g, i, command->label, command->trainings);
        }
        if (conflict == ConflictKind::kNone) return Reply(line, status);
        Reply(line, status, {command->conflictValue});
    }

    void CheckMemory(ISimLine& line) {
        SimModuleState& s = line.State();
        // "v" -1 0 reports the memory status, "v" -1 1 repairs; both from version 9.
        if (s.VersionId() < 9 || !InRange(arguments_[1], 0, 1)) return;
        if (arguments_[1] == 0) {
            if (s.memoryStatus == 0) return Reply(line, "o");
            // A nonzero status goes out as two nibbles, like an error code.
            return Reply(line, "e", {(s.memoryStatus >> 4) & 0xF, s.memoryStatus & 0xF});
        }
        StartBusy(line, kRepairMs, [this](ISimLine& l) {
            SimModuleState& st = l.State();
            for (SimMessage& message : st.messages) {
                if (message.damaged) message = SimMessage{};  // what cannot be saved is lost
            }
            st.memoryStatus = 0;
            Reply(l, "o");
        });
    }

    void ReadMessage(ISimLine& line) {
        const int m = arguments_[1];
        if (line.State().VersionId() < 9 || !InRange(m, 0, kMessageSlots - 1)) return;
        const SimMessage& message = line.State().messages[m];
        if (message.damaged) return Reply(line, "e");
        // An empty slot answers "g" with a single 0.
        if (message.bits <= 0) return Reply(line, "g", {0});
        std::vector<int> values = {message.bits};
        // The length goes out in six nibbles, lowest first: 0x1234 gives 4, 3, 2, 1, 0, 0.
        for (int k = 0; k < 6; ++k) values.push_back(static_cast<int>((message.length >> (4 * k)) & 0xF));
        Reply(line, "g", values);
    }

    void PlayMessage(ISimLine& line) {
        const int m = arguments_[1];
        if (line.State().VersionId() < 9 || !InRange(m, 0, kMessageSlots - 1)) return;
        StartBusy(line, MessageDurationMs(line.State().messages[m]), [this](ISimLine& l) { Reply(l, "o"); });
    }

    void Record(ISimLine& line) {
        SimModuleState& s = line.State();
        const int m = arguments_[1], bits = arguments_[2], seconds = arguments_[3];
        if (s.VersionId() < 9 || !InRange(m, 0, kMessageSlots - 1) || !InRange(bits, 1, 31) || seconds < 0) return;
        // The slot's old recording goes first; what is left bounds the new one.
        s.messages[m] = SimMessage{};
        // Free memory is counted after the slot was cleared, so the old recording's space is
        // available again.
        const std::uint32_t free = kMessageMemorySize - std::min(kMessageMemorySize, s.MessageMemoryUsed());
        const std::uint32_t perTenth = std::max<std::uint32_t>(MessageLength(bits, 1), 1);
        // Integer steps: with 1000 free and 10 per tenth of a second, memory lasts 100 tenths, so
        // fullMs is 10000.
        const std::uint32_t fullMs = free / perTenth * 100;
        const std::uint64_t started = line.NowMs();

        std::optional<SimOutcome> outcome = line.TakeOutcome(OutcomeTarget::kRecord);
        std::optional<std::uint32_t> at;
        OutcomeKind kind = OutcomeKind::kOk;
        if (outcome) {
            kind = outcome->kind;
            at = outcome->afterMs;
            // A scripted time wins; otherwise a timeout waits for the time limit (or
            // kUnlimitedTimeoutMs), memory full waits for fullMs, other kinds except interruption
            // for the limit or kSpeechMs, and interruption for kSpeechMs.
            if (!at && kind == OutcomeKind::kTimeout) at = seconds > 0 ? seconds * 1000u : kUnlimitedTimeoutMs;
            if (!at && kind == OutcomeKind::kMemoryFull) at = fullMs;
            if (!at && kind != OutcomeKind::kInterrupted) at = seconds > 0 ? seconds * 1000u : kSpeechMs;
            if (!at) at = kSpeechMs;
        } else if (seconds > 0 && seconds * 1000u <= fullMs) {
            at = seconds * 1000u;  // the demo speaker talks for the whole time
        } else {
            kind = OutcomeKind::kMemoryFull;
            at = fullMs;  // without a time limit, the recording ends when memory runs out
        }

        auto store = [m, bits, started, free](ISimLine& l) {
            // Length follows the elapsed tenths of a second and never exceeds the free memory;
            // under 100 ms nothing is stored.
            const std::uint32_t tenths = static_cast<std::uint32_t>((l.NowMs() - started) / 100);
            if (tenths == 0) return;
            SimMessage& message = l.State().messages[m];
            message.bits = bits;
            message.length = std::min(MessageLength(bits, tenths), free);
        };
        StartBusy(
            line, at,
            [this, kind, store, started](ISimLine& l) {
                switch (kind) {
                case OutcomeKind::kTimeout: return Reply(l, "t");  // nobody spoke: nothing stored
                case OutcomeKind::kMemoryFull: store(l); return Reply(l, "m");
                case OutcomeKind::kInterrupted: store(l); return Reply(l, "i");
                default: {
                    store(l);
                    // Recorded seconds in base 32 with the high value capped at 31: 70 s gives 2,
                    // 6.
                    const int total = static_cast<int>((l.NowMs() - started) / 1000);
                    return Reply(l, "o", {std::min(total / 32, 31), total % 32});
                }
                }
            },
            [this, store](ISimLine& l, bool answer) {
                // A "b" keeps what was recorded so far, and the client's departure does too.
                store(l);
                if (answer) Send(l, "i");
            });
    }

    void PlayTone(ISimLine& line) {
        const int key = arguments_[1], code = arguments_[2];
        if (!InRange(key, -1, 15) || code < 0) return;
        // Key -1 is the dial tone: code 3 lasts 4 × 500 = 2000 ms; any key 0 to 15 with code 3
        // lasts 160 ms.
        const std::uint32_t ms = key == -1 ? (code + 1) * kDialToneStepMs : (code + 1) * kToneStepMs;
        StartBusy(line, ms, [this](ISimLine& l) { Reply(l, "o"); });
    }

    void ReceiveToken(ISimLine& line) {
        const int bits = arguments_[0], rejection = arguments_[1];
        if ((bits != 4 && bits != 8) || !InRange(rejection, 0, 31) || arguments_[2] < 0 || arguments_[3] < 0) return;
        const int units = arguments_[2] * 32 + arguments_[3];
        // Window from arguments 2 and 3 in base 32, converted by TokenUnitsToMs; 0 means no
        // window.
        const std::optional<std::uint32_t> limit =
            units > 0 ? std::optional<std::uint32_t>(TokenUnitsToMs(units)) : std::nullopt;
        std::optional<SimOutcome> outcome = line.TakeOutcome(OutcomeTarget::kToken);
        if (!outcome || outcome->kind == OutcomeKind::kTimeout) {
            std::optional<std::uint32_t> at = outcome && outcome->afterMs ? outcome->afterMs : limit;
            // A scripted timeout without a time and without a window still ends after
            // kUnlimitedTimeoutMs.
            if (outcome && !at) at = kUnlimitedTimeoutMs;
            // Nothing scripted: nobody sends a token; the window runs out, or
            // without a window the module listens until interrupted.
            StartBusy(line, at, [this](ISimLine& l) { Reply(l, "t"); });
            return;
        }
        if (outcome->kind == OutcomeKind::kInterrupted) {
            StartBusy(line, outcome->afterMs.value_or(kTokenHeardMs), [this](ISimLine& l) { Reply(l, "i"); });
            return;
        }
        // The token is cut to the requested width: 0x1F with 4 bits becomes 15.
        const int token = outcome->value & ((1 << bits) - 1);
        // Unscripted timing is kTokenHeardMs, shortened to the window when that is smaller.
        std::uint32_t at = outcome->afterMs.value_or(limit ? std::min(kTokenHeardMs, *limit) : kTokenHeardMs);
        StartBusy(line, at, [this, token](ISimLine& l) { Reply(l, "f", {token / 32, token % 32}); });
    }

    void StartLipsync(ISimLine& line) {
        if (std::any_of(arguments_.begin() + 1, arguments_.end(), [](int v) { return v < 0; })) return;
        // The duration is read in base 16 here: arguments 1, 4 give 20 s; 0 means no end.
        const int seconds = arguments_[3] * 16 + arguments_[4];
        lipsyncEndMs_ = seconds > 0 ? std::optional<std::uint64_t>(line.NowMs() + seconds * 1000u) : std::nullopt;
        lipsyncStartMs_ = line.NowMs();
        lipsyncScript_.reset();
        if (std::optional<SimOutcome> outcome = line.TakeOutcome(OutcomeTarget::kLipsync)) {
            lipsyncScript_ = std::deque<int>();
            // Scripted positions are used as given, a single number is clamped to 0..31; any other
            // scripted kind leaves an empty script, so the first pull ends with "t".
            if (outcome->kind == OutcomeKind::kPositions) lipsyncScript_->assign(outcome->positions.begin(), outcome->positions.end());
            if (outcome->kind == OutcomeKind::kNumber) lipsyncScript_->push_back(std::clamp(outcome->value, 0, 31));
        }
        Reply(line, "l");
        // Set after Reply so Execute sees a non-idle phase and keeps the command's state.
        phase_ = Phase::kLipsync;
    }

    void OnByteDuringLipsync(std::uint8_t byte, ISimLine& line) {
        if (byte == kBreak) {
            EndLipsync();
            Send(line, "i");
            return;
        }
        if (byte != kPull) return;
        if (lipsyncScript_) {
            // A scripted lip-sync ends with "t" once its positions are used up, whatever time
            // remains.
            if (lipsyncScript_->empty()) return EndLipsync(line, "t");
            const int position = lipsyncScript_->front();
            lipsyncScript_->pop_front();
            return Send(line, std::string(1, static_cast<char>(position + kArgumentZero)));
        }
        if (lipsyncEndMs_ && line.NowMs() >= *lipsyncEndMs_) return EndLipsync(line, "t");
        // One shape per 40 ms frame since the start: a pull at 100 ms reads frame 2, shape 15.
        const std::uint64_t frame = (line.NowMs() - lipsyncStartMs_) / kLipsyncFrameMs;
        Send(line, std::string(1, static_cast<char>(kMouthCycle[frame % kMouthCycle.size()] + kArgumentZero)));
    }

    // Sends nothing itself; the "b" path answers "i" and the other path its own status.
    void EndLipsync() {
        phase_ = Phase::kIdle;
        lipsyncScript_.reset();
        lipsyncEndMs_.reset();
        arguments_.clear();
        entry_ = nullptr;
    }
    void EndLipsync(ISimLine& line, const char* status) {
        EndLipsync();
        Send(line, status);
    }

    Phase phase_ = Phase::kIdle;
    const CommandEntry* entry_ = nullptr;
    std::vector<int> arguments_;
    // Reply values waiting for the client's pulls, in sending order.
    std::deque<int> pending_;
    Operation busy_;
    std::optional<std::uint64_t> lipsyncEndMs_;
    std::uint64_t lipsyncStartMs_ = 0;
    // Present only when a lip-sync outcome was scripted; otherwise the demo mouth cycle runs.
    std::optional<std::deque<int>> lipsyncScript_;
};

// The module's command set. Argument counts as the PC sends them; "~" and
// "n" size themselves from their first arguments (see ArgumentsNeeded).
constexpr CommandEntry kCommands[] = {
    {'x', 0, 0, 0, 0, &CModulePersonality::Identify},
    {'y', 1, 0, 0, 0, &CModulePersonality::SetReplyDelay},
    {'v', 1, 2, 0, 9, &CModulePersonality::Level},
    {'r', 1, 4, 0, 9, &CModulePersonality::Reset},
    {'c', 1, 0, 0, 0, &CModulePersonality::CountCommands},
    {'z', 1, 0, 2, 2, &CModulePersonality::Grammar},
    {'m', 0, 0, 0, 0, &CModulePersonality::GroupMask},
    {'p', 2, 3, 0, 9, &CModulePersonality::ReadEntry},
    {'g', 2, 0, 0, 0, &CModulePersonality::CreateCommand},
    {'u', 2, 0, 0, 0, &CModulePersonality::RemoveCommand},
    {'n', 3, 0, 0, 0, &CModulePersonality::RenameCommand},
    {'e', 2, 2, 0, 9, &CModulePersonality::Erase},
    {'d', 1, 2, 0, 9, &CModulePersonality::Recognize},
    {'i', 1, 0, 0, 0, &CModulePersonality::RecognizeWord},
    {'t', 2, 2, 0, 12, &CModulePersonality::Train},
    {'h', 0, 0, 0, 0, &CModulePersonality::SoundTable},
    {'w', 3, 3, 1, 0, &CModulePersonality::Play},
    {'k', 1, 2, 0, 3, &CModulePersonality::Knob},
    {'l', 1, 5, 0, 0, &CModulePersonality::Language},
    {'o', 1, 0, 0, 0, &CModulePersonality::Timeout},
    {'f', 4, 2, 0, 12, &CModulePersonality::Fast},
    {'j', 5, 0, 0, 0, &CModulePersonality::SendToken},
    {'q', 2, 0, 0, 0, &CModulePersonality::Pin},
    {'~', 3, 0, 0, 0, &CModulePersonality::Service},
};

// Linear search of kCommands; an unknown letter gives nullptr, which leaves the byte unanswered.
const CommandEntry* CModulePersonality::FindEntry(char command) {
    for (const CommandEntry& entry : kCommands) {
        if (entry.command == command) return &entry;
    }
    return nullptr;
}

// Registers the factory under the name "module" during static initialization.
CSimPersonalityRegistrar registerModule("module", [] { return MakeModulePersonality(); });

}  // namespace

// Each call makes a fresh personality with an idle exchange.
std::unique_ptr<CSimPersonality> MakeModulePersonality() { return std::make_unique<CModulePersonality>(); }

}  // namespace sim
