#include "desk/update/output_line_handler.h"

#include <algorithm>
#include <cctype>

namespace update {
namespace {

// Words that place a percentage on the bar, checked in this order in the
// lower-case line, with the start of their third of the range.
struct ProgressPhase {
    std::string_view word;
    int base;
};
constexpr ProgressPhase kProgressPhases[] = {
    {"program", 100},
    {"verif", 200},
    {"eras", 0},
};

constexpr int kPhaseSpan = 100;

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The percentage a line ends with: digits before the final "%", with a
// non-digit before them; nullopt otherwise.
std::optional<int> TrailingPercent(std::string_view line) {
    if (line.empty() || line.back() != '%') return std::nullopt;
    std::size_t start = line.size() - 1;
    while (start > 0 && IsDigit(line[start - 1])) --start;
    if (start == line.size() - 1 || start == 0) return std::nullopt;
    // The number is read from that non-digit on, as a C number reader does:
    // blanks skipped, a sign taken, anything else reads as 0.
    int value = 0;
    for (std::size_t i = start; i + 1 < line.size(); ++i)
        value = std::min(value * 10 + (line[i] - '0'), kProgressRange);  // a long number must not overflow
    const char before = line[start - 1];
    if (before == '-') return -value;
    if (before == '+' || IsSpace(before)) return value;
    return 0;
}

}  // namespace

OutputLineEffect InterpretOutputLine(std::string_view line) {
    OutputLineEffect effect;
    const std::string_view text = Trim(line);
    if (text.empty()) return effect;
    effect.status = std::string(text);
    const std::optional<int> percent = TrailingPercent(text);
    if (!percent) return effect;
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    for (const ProgressPhase& phase : kProgressPhases) {
        if (lower.find(phase.word) != std::string::npos) {
            // A percentage out of 0-100 stays within its phase's third.
            effect.progress = std::clamp(phase.base + *percent, phase.base, phase.base + kPhaseSpan);
            break;
        }
    }
    return effect;
}

void ApplyOutputLine(std::string_view line, IUpdateView& view) {
    const OutputLineEffect effect = InterpretOutputLine(line);
    if (effect.status) view.SetStatusText(*effect.status);
    if (effect.progress) view.SetProgress(*effect.progress);
}

void COutputLineSink::OnChildLine(const std::string& line, std::uint32_t) { ApplyOutputLine(line, view_); }

void COutputLineSink::OnChildFinished(platform::ResultWord, std::uint32_t) {}

}  // namespace update
