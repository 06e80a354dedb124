#include "desk/model/code_template.h"

#include <set>
#include <tuple>

#include "desk/model/command_label.h"
#include "desk/model/message_format.h"

namespace model {

namespace {

constexpr char kGroupLetter = 'G';
constexpr char kCommandLetter = 'C';
constexpr char kLineLetter = 'L';
constexpr char kLoopStart = '>';
constexpr char kLoopNext = '+';
constexpr char kLoopBack = '^';
// A command without a label is written as this and its index.
constexpr const char* kUnnamedCommandPrefix = "UNNAMED_COMMAND_";
constexpr const char* kEndlessLoops = "the template's loops do not end";

// Every CR LF of an expansion ("%n" gives one) becomes a line feed: the
// output is text with "\n" line ends.
void AppendText(std::string& out, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
}

std::string LabelOf(const std::string& stored, int index) {
    if (!stored.empty()) return DecodeLabel(stored);
    return kUnnamedCommandPrefix + std::to_string(index);
}

class CTemplateRunner {
public:
    CTemplateRunner(const CodeContent& content, int language) : content_(content) { values_.language = language; }

    // Handles one directive; the index of the next piece to read.
    std::size_t Directive(const DirectiveMatch& match, const std::string& piece, std::size_t next) {
        const std::string body = piece.substr(match.length);
        switch (match.letter) {
            case kGroupLetter: return GroupDirective(match.op, body, next);
            case kCommandLetter: return CommandDirective(match.op, body, next);
            case kLineLetter: Write(body); return next;
            default: Out() += piece; return next;
        }
    }

    std::string& Out() { return out_; }

    // Everything the way through the template depends on, with the piece
    // about to be read: the text written never changes where a run goes.
    using LoopState = std::tuple<std::size_t, int, int, std::size_t, std::size_t>;
    LoopState State(std::size_t at) const {
        return {at, values_.group, values_.command, groupStart_, commandStart_};
    }

private:
    std::size_t GroupDirective(char op, const std::string& body, std::size_t next) {
        switch (op) {
            case kLoopStart:
                SetGroup(-1);
                groupStart_ = next;
                Write(body);
                return next;
            case kLoopNext: {
                int g = values_.group + 1;
                while (g < kCommandGroupCount && content_.groups[static_cast<std::size_t>(g)].empty()) ++g;
                SetGroup(g < kCommandGroupCount ? g : -1);
                if (values_.group >= 0) Write(body);
                return next;
            }
            case kLoopBack:
                if (values_.group < 0) return next;
                Write(body);
                return groupStart_;
            default:
                if (values_.group >= 0) Write(body);
                return next;
        }
    }

    std::size_t CommandDirective(char op, const std::string& body, std::size_t next) {
        if (values_.group < 0) return next;
        switch (op) {
            case kLoopStart:
                SetCommand(-1);
                commandStart_ = next;
                Write(body);
                return next;
            case kLoopNext:
                SetCommand(values_.command + 1 < values_.count ? values_.command + 1 : -1);
                if (values_.command >= 0) Write(body);
                return next;
            case kLoopBack:
                if (values_.command < 0) return next;
                Write(body);
                return commandStart_;
            default:
                if (values_.command >= 0) Write(body);
                return next;
        }
    }

    void SetGroup(int group) {
        values_.group = group;
        values_.count = group >= 0 ? static_cast<int>(content_.groups[static_cast<std::size_t>(group)].size()) : 0;
    }

    // The index is kept across groups, as the loop's own lines leave it; one
    // that lies beyond the new group's count makes the next "+" end the loop.
    void SetCommand(int command) {
        values_.command = command;
        const auto& labels = content_.groups[static_cast<std::size_t>(values_.group)];
        values_.label = command >= 0 && command < static_cast<int>(labels.size())
                            ? LabelOf(labels[static_cast<std::size_t>(command)], command)
                            : std::string();
    }

    void Write(const std::string& body) { AppendText(out_, ExpandInsertions(body, values_)); }

    const CodeContent& content_;
    TemplateInsertions values_;
    // Before their ">" is seen, both loops go back to the template's start.
    std::size_t groupStart_ = 0;
    std::size_t commandStart_ = 0;
    std::string out_;
};

}  // namespace

std::vector<std::string> SplitTemplatePieces(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        lines += text[i];
    }
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < lines.size()) {
        std::size_t end = lines.find('\n', at);
        std::size_t length = end == std::string::npos ? lines.size() - at : end - at + 1;
        if (length > kTemplatePieceChars) length = kTemplatePieceChars;
        pieces.push_back(lines.substr(at, length));
        at += length;
    }
    return pieces;
}

TemplateRun RunCodeTemplate(std::string_view templateText, const CDirectivePattern& pattern,
                            const CodeContent& content, int language) {
    const std::vector<std::string> pieces = SplitTemplatePieces(templateText);
    CTemplateRunner runner(content, language);
    const std::size_t budget = pieces.size() * kMaxVisitsPerPiece;
    std::size_t visits = 0;
    // A run is determined by its state, so one that jumps back into a state
    // it has been in before goes round for ever: said at once, rather than
    // after the budget of visits (a long template whose loop writes nothing
    // would otherwise keep the program busy for a long time).
    std::set<CTemplateRunner::LoopState> jumpedTo;
    for (std::size_t at = 0; at < pieces.size();) {
        if (++visits > budget) return {false, {}, kEndlessLoops};
        const std::string& piece = pieces[at];
        if (auto match = pattern.Match(piece)) {
            const std::size_t next = runner.Directive(*match, piece, at + 1);
            if (next <= at && !jumpedTo.insert(runner.State(next)).second) return {false, {}, kEndlessLoops};
            at = next;
        } else {
            runner.Out() += piece;
            ++at;
        }
        if (runner.Out().size() > kMaxGeneratedBytes) return {false, {}, "the generated code grows without end"};
    }
    return {true, std::move(runner.Out()), {}};
}

}  // namespace model
