// Groups, commands and grammars: reading the module's structure and editing
// its commands.
#include <cctype>

#include "desk/module/module_exchange.h"

namespace {

// The group mask arrives as eight 4-bit pieces, least significant first, which make one 32-bit
// mask.
constexpr int kMaskNibbles = 8;
// A count the module reports as -1 means 32.
std::int32_t CountOf(std::int32_t value) { return value == -1 ? 32 : value; }
// The characters a label may hold after upper-casing: A to Z, underscore and caret.
bool IsLabelCharacter(char c) { return (c >= 'A' && c <= 'Z') || c == '_' || c == '^'; }

// Entry flags of "p": training count in bits 0-2 (7 means untrained), 8 a
// similar command of the group, 16 a similar trigger word.
constexpr std::int32_t kTrainCountMask = 7;
// A raw flags value of exactly 7 means untrained, and ReadCommand turns it into a training count
// of 0.
constexpr std::int32_t kUntrainedFlags = 7;
constexpr std::int32_t kSimilarCommandFlag = 8;
constexpr std::int32_t kSimilarTriggerFlag = 16;

}  // namespace

// Sends "m" and expects "k" with eight pieces; a piece outside 0..15 is reported as an unexpected
// or invalid "k" reply, and mask is written only on success.
bool CVoiceModule::ReadGroupMask(std::uint32_t& mask) {
    Exchange exchange(*this);
    exchange.Discard();
    std::uint8_t status = 0;
    if (!exchange.Send('m', {}) || !exchange.Receive(status, kReplyWaitDefault))
        return exchange.Fail("Could not read active group mask.\n", true, kIconError);
    std::int32_t nibbles[kMaskNibbles] = {};
    if (status != 'k' || !exchange.Fetch(nibbles)) return exchange.FailUnexpectedOrInvalid(status);
    if (!NumberOfNibbles(nibbles, mask)) return exchange.FailUnexpectedOrInvalid('k');
    return exchange.Finish(true);
}

// Reply "c" carries one value; CountOf reads -1 as 32 and passes every other value through as it
// stands.
bool CVoiceModule::ReadCommandCount(std::int32_t group, std::int32_t& count) {
    Exchange exchange(*this);
    exchange.Discard();
    std::uint8_t status = 0;
    if (!exchange.Send('c', {group}) || !exchange.Receive(status, kReplyWaitDefault))
        return exchange.Fail(FormatText("Could not read command count for group %d.\n", group), true, kIconError);
    std::int32_t value = 0;
    if (status != 'c' || !exchange.Fetch(value)) return exchange.FailUnexpectedOrInvalid(status);
    count = CountOf(value);
    return exchange.Finish(true);
}

bool CVoiceModule::ReadGrammarCount(std::int32_t& count) {
    Exchange exchange(*this);
    exchange.Discard();
    std::uint8_t status = 0;
    // The grammar count is the second function of "z", selected by a first value of -1, and its
    // reply status is "c", the same as for the command count.
    if (!exchange.Send('z', {kSelectSecondFunction}) || !exchange.Receive(status, kReplyWaitDefault))
        return exchange.Fail("Could not read grammars count.\n", true, kIconError);
    std::int32_t value = 0;
    if (status != 'c' || !exchange.Fetch(value)) return exchange.FailUnexpectedOrInvalid(status);
    count = CountOf(value);
    return exchange.Finish(true);
}

// Fetches the flags and the word count from the "z" reply but drops the flags, and reads none of
// the word labels that follow.
bool CVoiceModule::ReadGrammarWordCount(std::int32_t grammar, std::int32_t& count) {
    Exchange exchange(*this);
    exchange.Discard();
    std::uint8_t status = 0;
    if (!exchange.Send('z', {grammar}) || !exchange.Receive(status, kReplyWaitDefault))
        return exchange.Fail(FormatText("Could not read grammar %d words count.\n", grammar), true, kIconError);
    std::int32_t values[2] = {};  // flags (dropped), word count
    if (status != 'z' || !exchange.Fetch(values)) return exchange.FailUnexpectedOrInvalid(status);
    count = CountOf(values[1]);
    return exchange.Finish(true);
}

// Sends the same request as ReadGrammarWordCount and so shares its failure text; then, for each
// word, reads a length followed by that many label values.
bool CVoiceModule::ReadGrammarWords(std::int32_t grammar, std::int32_t& flags, std::int32_t& count,
                                    std::vector<std::string>& labels) {
    Exchange exchange(*this);
    exchange.Discard();
    std::uint8_t status = 0;
    if (!exchange.Send('z', {grammar}) || !exchange.Receive(status, kReplyWaitDefault))
        return exchange.Fail(FormatText("Could not read grammar %d words count.\n", grammar), true, kIconError);
    std::int32_t header[2] = {};
    if (status != 'z' || !exchange.Fetch(header)) return exchange.FailUnexpectedOrInvalid(status);
    // The flags pass through CountOf too, so a flags value of -1 comes back as 32.
    flags = CountOf(header[0]);
    count = CountOf(header[1]);
    labels.clear();
    for (std::int32_t word = 0; word < count; ++word) {
        std::int32_t length = 0;
        if (!exchange.Fetch(length))
            return exchange.Fail(FormatText("Could not read word %d length in grammar %d.\n", word, grammar), true,
                                 kIconError);
        // A length of -1 becomes 32, the most the buffer holds; any other negative length becomes
        // 0 and gives an empty label.
        length = CountOf(length);
        if (length < 0) length = 0;
        std::int32_t characters[32] = {};
        // A word longer than the module's 32 characters is a broken reply.
        if (length > static_cast<std::int32_t>(std::size(characters))) return exchange.FailUnexpectedOrInvalid(status);
        if (!exchange.Fetch(std::span<std::int32_t>(characters, static_cast<std::size_t>(length))))
            return exchange.Fail(FormatText("Could not read word %d label in grammar %d.\n", word, grammar), true,
                                 kIconError);
        labels.push_back(LabelOf(std::span<const std::int32_t>(characters, static_cast<std::size_t>(length))));
    }
    return exchange.Finish(true);
}

// Expects reply "d" and three values; trainCount is the low three bits of the flags, and the
// conflict is either a command index or, for a similar trigger word, a negative code.
bool CVoiceModule::ReadCommand(std::int32_t group, std::int32_t index, std::string& label, std::int32_t& trainCount,
                               bool& conflictFlag, std::int32_t& conflict) {
    Exchange exchange(*this);
    exchange.Discard();
    std::uint8_t status = 0;
    if (!exchange.Send('p', {group, index}) || !exchange.Receive(status, kReplyWaitDefault))
        return exchange.Fail(FormatText("Could not read command %d of group %d.\n", index, group), true,
                             kIconError);
    if (status != 'd') return exchange.FailUnexpected(status);
    std::int32_t params[3] = {};  // flags, similar entry, label length
    if (!exchange.Fetch(params))
        return exchange.Fail(FormatText("Could not read params for command %d of group %d.\n", index, group), true,
                             kIconError);
    std::int32_t flags = params[0];
    // Negative flags and the untrained value 7 both count as no training and no conflict.
    if (flags < 0 || flags == kUntrainedFlags) flags = 0;
    trainCount = flags & kTrainCountMask;
    // The trigger flag is tested first, so when both 8 and 16 are set the conflict reports the
    // trigger word.
    if (flags & kSimilarTriggerFlag) {
        conflictFlag = true;
        // Puts the trigger case below zero so callers can tell it from a command index: entry 0
        // gives -1, and entry 2 gives -3.
        conflict = -(params[1] + 1);
    } else if (flags & kSimilarCommandFlag) {
        conflictFlag = true;
        conflict = params[1];
    } else {
        // conflict keeps whatever value the caller passed in.
        conflictFlag = false;
    }
    const std::int32_t length = params[2];
    // A length outside 1..kMaxLabelLength ends the exchange as a success with an empty label, and
    // no label values are fetched.
    if (length < 1 || length > kMaxLabelLength) {
        label.clear();
        return exchange.Finish(true);
    }
    std::int32_t characters[kMaxLabelLength] = {};
    const std::span<std::int32_t> wanted(characters, static_cast<std::size_t>(length));
    if (!exchange.Fetch(wanted))
        return exchange.Fail(FormatText("Could not read label for command %d of group %d.\n", index, group), true,
                             kIconError);
    label = LabelOf(wanted);
    return exchange.Finish(true);
}

// Create, remove and erase differ only in the command letter and the failure text they give
// ExpectOk; each sends the group and the index.
bool CVoiceModule::CreateCommand(std::int32_t group, std::int32_t index) {
    return ExpectOk('g', {group, index}, kReplyWaitDefault,
                    FormatText("Could not create command %d of group %d.\n", index, group));
}

bool CVoiceModule::RemoveCommand(std::int32_t group, std::int32_t index) {
    return ExpectOk('u', {group, index}, kReplyWaitDefault,
                    FormatText("Could not remove command %d of group %d.\n", index, group));
}

bool CVoiceModule::EraseTraining(std::int32_t group, std::int32_t index) {
    return ExpectOk('e', {group, index}, kReplyWaitDefault,
                    FormatText("Could not erase command %d of group %d.\n", index, group));
}

// label is rewritten in place: for "go left" the space stops the scan, label becomes "GO", and
// group, index, 2, 6, 14 are sent.
bool CVoiceModule::RenameCommand(std::int32_t group, std::int32_t index, std::string& label) {
    // Capitals only, cut at the first character the module cannot store, and
    // at most 31 characters; the caller keeps exactly what was sent.
    std::size_t accepted = 0;
    while (accepted < label.size() && accepted < static_cast<std::size_t>(kMaxLabelLength)) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(label[accepted])));
        if (!IsLabelCharacter(c)) break;
        label[accepted] = c;
        ++accepted;
    }
    // Drops everything from the first refused character on, including any valid characters after
    // it.
    label.resize(accepted);
    // The count sent is the kept length, which is 0 when the label starts with a refused
    // character.
    std::vector<std::int32_t> values = {group, index, static_cast<std::int32_t>(accepted)};
    for (const char c : label) values.push_back(LabelValue(c));
    return ExpectOk('n', values, kReplyWaitDefault,
                    FormatText("Could not rename command %d of group %d.\n", index, group));
}
