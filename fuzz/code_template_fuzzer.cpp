// The code template engine on any template, over a small fixed module: the
// directive pattern of the template's first line, the template run with its insertions,
// and the dialog filter. A run ends with the generated text or a reason,
// bounded in time and size; a template without directives comes out as it
// was read.
//
// The input's first line is a "Template" value of Config.ini; when it is a
// usable one its pattern drives the rest, else the whole input is a template
// with the shipped Arduino pattern.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "desk/model/code_template.h"
#include "desk/model/directive_pattern.h"
#include "desk/model/message_format.h"
#include "desk/model/template_choice.h"
#include "desk/model/template_spec.h"

namespace {

constexpr std::string_view kDefaultPattern = "//@%c%c";

// Commands in groups 0, 1, 3 and 16: empty labels, encoded digits, a label
// that ends in the digit escape, and a full password group.
const CodeContent& SampleContent() {
    static const CodeContent content = [] {
        CodeContent c;
        c.groups[0] = {"ORVANI"};
        c.groups[1] = {"LIGHTS_ON", "LIGHTS_OFF", ""};
        c.groups[3] = {"CMD^B", "", "GO^"};
        for (int i = 0; i < model::kMaxPasswordCommands; ++i) c.groups[16].push_back("PASS^" + std::string(1, 'A' + i % 10));
        return c;
    }();
    return content;
}

// The most one insertion may write: its width or precision, or the label.
constexpr std::size_t kMaxInsertionText = model::kMaxInsertionWidth + 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t firstEnd = input.find('\n');
    std::string_view templateText = input;
    std::optional<model::CDirectivePattern> pattern;
    if (auto spec = model::ParseTemplateSpec(input.substr(0, firstEnd))) {
        std::string error;
        pattern = model::CDirectivePattern::Parse(spec->pattern, &error);
        if (!pattern && error.empty()) std::abort();
        if (pattern) templateText = firstEnd == std::string_view::npos ? std::string_view() : input.substr(firstEnd + 1);
        const model::TemplateFilter filter = model::MakeTemplateFilter({*spec});
        if (filter.entries.size() != filter.owners.size() || filter.entries.size() < 2) std::abort();
        (void)model::ProposedOutputName(spec->file, spec->extension);
    }
    if (!pattern) pattern = model::CDirectivePattern::Parse(kDefaultPattern);
    if (!pattern) std::abort();

    const std::vector<std::string> pieces = model::SplitTemplatePieces(templateText);
    bool anyDirective = false;
    std::string asRead;
    model::TemplateInsertions values;
    values.group = 3;
    values.count = 3;
    values.command = 2;
    for (const std::string& piece : pieces) {
        if (piece.empty() || piece.size() > model::kTemplatePieceChars) std::abort();
        asRead += piece;
        if (auto match = pattern->Match(piece)) {
            anyDirective = true;
            if (match->length > piece.size()) std::abort();
        }
        // Any text as a body, with itself as the label: widths are capped,
        // so the expansion stays in proportion to the body.
        values.label = piece;
        const std::string expanded = model::ExpandInsertions(piece, values);
        if (expanded.size() > (piece.size() + 1) * (kMaxInsertionText + piece.size())) std::abort();
    }

    const model::TemplateRun run = model::RunCodeTemplate(templateText, *pattern, SampleContent(), 1);
    if (run.ok == !run.error.empty()) std::abort();
    if (!run.ok) return 0;
    // One write past the cap ends a run, so no output is much larger.
    if (run.output.size() > model::kMaxGeneratedBytes + (model::kTemplatePieceChars + 1) * kMaxInsertionText) std::abort();
    if (!anyDirective && run.output != asRead) std::abort();
    return 0;
}
