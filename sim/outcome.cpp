/*
 * Turns "next [TARGET]: OUTCOME" lines into SimOutcome values and back, and decides which
 * operations may take an outcome. ParseOutcome splits the text at the first colon and reads an
 * optional target word through kTargetNames. It passes the words after the colon to
 * ParseOutcomeWords, then checks the result against kFits through OutcomeFits. DescribeOutcome
 * writes the first spelling of the target and the outcome in the same syntax. The two tables are
 * constant and are the only state the functions share.
 */
#include "sim/outcome.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace sim {
namespace {

// Words are compared after Words has lowercased them, so each spelling here must be lowercase to
// ever match.
struct TargetName {
    const char* word;
    OutcomeTarget target;
};

// Accepted spellings; the first one of each target is the one written back.
constexpr TargetName kTargetNames[] = {
    {"training", OutcomeTarget::kTraining},       {"train", OutcomeTarget::kTraining},
    {"verify", OutcomeTarget::kVerify},           {"verification", OutcomeTarget::kVerify},
    {"recognition", OutcomeTarget::kRecognition}, {"recognize", OutcomeTarget::kRecognition},
    {"word", OutcomeTarget::kWord},               {"words", OutcomeTarget::kWord},
    {"token", OutcomeTarget::kToken},             {"record", OutcomeTarget::kRecord},
    {"recording", OutcomeTarget::kRecord},        {"lipsync", OutcomeTarget::kLipsync},
    {"lip-sync", OutcomeTarget::kLipsync},
};

// Which outcome kinds each operation can use.
struct Fit {
    OutcomeTarget target;
    std::vector<OutcomeKind> kinds;
};

// A target with no entry here fits nothing. kAny has no entry, so OutcomeFits with kAny as the
// operation is always false.
const Fit kFits[] = {
    {OutcomeTarget::kTraining,
     {OutcomeKind::kOk, OutcomeKind::kCommand, OutcomeKind::kTrigger, OutcomeKind::kTimeout, OutcomeKind::kError,
      OutcomeKind::kInterrupted, OutcomeKind::kNumber}},
    {OutcomeTarget::kVerify,
     {OutcomeKind::kOk, OutcomeKind::kCommand, OutcomeKind::kTrigger, OutcomeKind::kError, OutcomeKind::kNumber}},
    {OutcomeTarget::kRecognition,
     {OutcomeKind::kCommand, OutcomeKind::kTrigger, OutcomeKind::kTimeout, OutcomeKind::kError,
      OutcomeKind::kInterrupted, OutcomeKind::kNumber}},
    {OutcomeTarget::kWord,
     {OutcomeKind::kWord, OutcomeKind::kTrigger, OutcomeKind::kTimeout, OutcomeKind::kError,
      OutcomeKind::kInterrupted, OutcomeKind::kNumber}},
    {OutcomeTarget::kToken,
     {OutcomeKind::kToken, OutcomeKind::kTimeout, OutcomeKind::kInterrupted, OutcomeKind::kNumber}},
    {OutcomeTarget::kRecord,
     {OutcomeKind::kOk, OutcomeKind::kTimeout, OutcomeKind::kMemoryFull, OutcomeKind::kInterrupted}},
    {OutcomeTarget::kLipsync, {OutcomeKind::kPositions, OutcomeKind::kTimeout, OutcomeKind::kNumber}},
};

// Splits on whitespace and commas, drops empty pieces and lowercases the rest: "Command 2,,after"
// gives ["command", "2", "after"].
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Decimal or 0x-hexadecimal; nothing on anything else.
std::optional<int> Number(const std::string& word) {
    // The length cap keeps strtol's input short; the range test below rejects larger values
    // anyway.
    if (word.empty() || word.size() > 10) return std::nullopt;
    char* end = nullptr;
    // Base 0 lets strtol choose the base: "0x11" reads as 17, and a leading zero means octal, so
    // "010" is 8 and "09" fails at the '9'.
    long value = std::strtol(word.c_str(), &end, 0);
    // Trailing text such as "12ms" leaves end short of the terminator and is rejected. -1 passes,
    // so callers that need non-negative values test for it themselves.
    if (*end != '\0' || value < -1 || value > 0xFFFF) return std::nullopt;
    return static_cast<int>(value);
}

// Always returns false so a caller can write "return Fail(...)". error may be null.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Reads OUTCOME words (after the colon) into outcome.
bool ParseOutcomeWords(std::vector<std::string> words, SimOutcome& outcome, std::string* error) {
    // "... after MS [ms]"
    auto after = std::find(words.begin(), words.end(), "after");
    // Everything from the first "after" on is cut off before the kind is read. The tail must be
    // one number, optionally followed by "ms": "timeout after 200 ms" gives 200.
    if (after != words.end()) {
        std::vector<std::string> tail(after + 1, words.end());
        words.erase(after, words.end());
        if (!tail.empty() && tail.back() == "ms") tail.pop_back();
        std::optional<int> ms = tail.size() == 1 ? Number(tail[0]) : std::nullopt;
        if (!ms || *ms < 0) return Fail(error, "\"after\" needs a number of milliseconds");
        outcome.afterMs = static_cast<std::uint32_t>(*ms);
    }
    // Filler words that only make the line read well.
    std::erase_if(words, [](const std::string& w) { return w == "similar" || w == "to" || w == "with"; });
    // "similar to command 2" is now ["command", "2"].
    if (words.empty()) return Fail(error, "missing outcome after ':'");

    const std::string& head = words[0];
    auto numberAt = [&](std::size_t i) { return i < words.size() ? Number(words[i]) : std::nullopt; };
    // Used for kinds that take no value; a second word is an error.
    auto single = [&](OutcomeKind kind) {
        outcome.kind = kind;
        return words.size() == 1 || Fail(error, "unexpected words after \"" + head + "\"");
    };
    // The value is the second word. The fallback is used only when that word is missing or is not
    // a number. More than two words is always an error.
    auto withNumber = [&](OutcomeKind kind, std::optional<int> fallback) {
        std::optional<int> n = numberAt(1);
        if (!n) n = fallback;
        if (!n || words.size() > 2) return Fail(error, "\"" + head + "\" needs one number");
        outcome.kind = kind;
        outcome.value = *n;
        return true;
    };

    if (head == "ok" || head == "success") return single(OutcomeKind::kOk);
    // "no" on its own falls through to "unknown outcome".
    if (head == "no" && words.size() == 2 && words[1] == "conflict") {
        outcome.kind = OutcomeKind::kOk;
        return true;
    }
    if (head == "timeout") return single(OutcomeKind::kTimeout);
    if (head == "interrupted") return single(OutcomeKind::kInterrupted);
    if (head == "full" || (head == "memory" && words.size() == 2 && words[1] == "full")) {
        outcome.kind = OutcomeKind::kMemoryFull;
        return true;
    }
    if (head == "command") return withNumber(OutcomeKind::kCommand, std::nullopt);
    if (head == "word") return withNumber(OutcomeKind::kWord, std::nullopt);
    if (head == "token") return withNumber(OutcomeKind::kToken, std::nullopt);
    if (head == "trigger") {
        // "trigger word 3" becomes ["trigger", "3"] with value 3. A plain "trigger" takes the
        // fallback 0.
        if (words.size() > 1 && words[1] == "word") words.erase(words.begin() + 1);
        return withNumber(OutcomeKind::kTrigger, 0);
    }
    if (head == "error") {
        if (!withNumber(OutcomeKind::kError, std::nullopt)) return false;
        // withNumber has already stored the value, so this runs afterwards. The check for below
        // zero is needed because Number accepts -1.
        if (outcome.value < 0 || outcome.value > 0xFF) return Fail(error, "error codes are 0 to 0xFF");
        return true;
    }
    // Each position must be 0 to 31. "positions" with no numbers is accepted and gives an empty
    // list.
    if (head == "positions" || head == "mouth") {
        for (std::size_t i = 1; i < words.size(); ++i) {
            std::optional<int> p = Number(words[i]);
            if (!p || *p < 0 || *p > 31) return Fail(error, "mouth positions are 0 to 31");
            outcome.positions.push_back(*p);
        }
        outcome.kind = OutcomeKind::kPositions;
        return true;
    }
    // This relies on ParseOutcome having set the target first. For lip-sync, "3 5 7" is parsed
    // again as "positions 3 5 7". The recursion goes only one level, and "after" was already
    // removed.
    if (std::optional<int> n = Number(head)) {
        if (outcome.target == OutcomeTarget::kLipsync) {
            words.insert(words.begin(), "positions");
            return ParseOutcomeWords(words, outcome, error);
        }
        if (words.size() > 1) return Fail(error, "one number expected");
        outcome.kind = OutcomeKind::kNumber;
        outcome.value = *n;
        return true;
    }
    return Fail(error, "unknown outcome \"" + head + "\"");
}

}  // namespace

// The head must be "next", optionally followed by one target word. "Next Token: 34" gives target
// kToken, kind kNumber and value 34.
std::optional<SimOutcome> ParseOutcome(std::string_view text, std::string* error) {
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        Fail(error, "expected \"next [TARGET]: OUTCOME\"");
        return std::nullopt;
    }
    std::vector<std::string> head = Words(text.substr(0, colon));
    if (head.empty() || head[0] != "next" || head.size() > 2) {
        Fail(error, "expected \"next [TARGET]: OUTCOME\"");
        return std::nullopt;
    }
    SimOutcome outcome;
    if (head.size() == 2) {
        auto found = std::find_if(std::begin(kTargetNames), std::end(kTargetNames),
                                  [&](const TargetName& t) { return head[1] == t.word; });
        if (found == std::end(kTargetNames)) {
            Fail(error, "unknown target \"" + head[1] + "\"");
            return std::nullopt;
        }
        outcome.target = found->target;
    }
    if (!ParseOutcomeWords(Words(text.substr(colon + 1)), outcome, error)) return std::nullopt;
    // A kAny outcome skips this check because no operation is known yet. OutcomeFits with kAny
    // would always reject it.
    if (outcome.target != OutcomeTarget::kAny && !OutcomeFits(outcome, outcome.target)) {
        Fail(error, "that outcome cannot happen to this operation");
        return std::nullopt;
    }
    return outcome;
}

std::string DescribeOutcome(const SimOutcome& outcome) {
    std::ostringstream out;
    out << "next";
    // kAny has no spelling, so it writes just "next: ". The break keeps the first, canonical
    // spelling.
    for (const TargetName& t : kTargetNames) {
        if (t.target == outcome.target) {
            out << ' ' << t.word;
            break;
        }
    }
    out << ": ";
    switch (outcome.kind) {
    case OutcomeKind::kOk: out << "ok"; break;
    case OutcomeKind::kCommand: out << "command " << outcome.value; break;
    case OutcomeKind::kTrigger: out << "trigger word " << outcome.value; break;
    case OutcomeKind::kWord: out << "word " << outcome.value; break;
    case OutcomeKind::kToken: out << "token " << outcome.value; break;
    case OutcomeKind::kTimeout: out << "timeout"; break;
    // 17 is written as "error 0x11", which Number reads back. std::dec restores decimal for the
    // "after" value.
    case OutcomeKind::kError: out << "error 0x" << std::hex << outcome.value << std::dec; break;
    case OutcomeKind::kMemoryFull: out << "memory full"; break;
    case OutcomeKind::kInterrupted: out << "interrupted"; break;
    case OutcomeKind::kPositions:
        out << "positions";
        for (int p : outcome.positions) out << ' ' << p;
        break;
    case OutcomeKind::kNumber: out << outcome.value; break;
    }
    // The test is whether the value is set, not whether it is non-zero, so "after 0" is written
    // too.
    if (outcome.afterMs) out << " after " << *outcome.afterMs;
    return out.str();
}

// An outcome bound to a different target never fits. An unbound one fits whenever its kind is in
// the operation's kFits list: kMemoryFull, for example, fits only kRecord.
bool OutcomeFits(const SimOutcome& outcome, OutcomeTarget target) {
    if (outcome.target != OutcomeTarget::kAny && outcome.target != target) return false;
    for (const Fit& fit : kFits) {
        if (fit.target == target)
            return std::find(fit.kinds.begin(), fit.kinds.end(), outcome.kind) != fit.kinds.end();
    }
    return false;
}

}  // namespace sim
