/*
 * Splits a template value into four '|'-separated fields, and splits a filter string at '^' into
 * pairs of description and pattern.
 */
#include "desk/model/template_spec.h"

namespace model {

namespace {

constexpr char kFieldSeparator = '|';
constexpr char kFilterSeparator = '^';

}  // namespace

std::optional<TemplateSpec> ParseTemplateSpec(std::string_view text) {
    std::string_view fields[3];
    // Only three separators are looked for, and everything after the third becomes the fourth
    // field, so "a|b|c|d|e" gives a, b, c and "d|e".
    for (auto& field : fields) {
        std::size_t bar = text.find(kFieldSeparator);
        if (bar == std::string_view::npos) return std::nullopt;
        field = text.substr(0, bar);
        text.remove_prefix(bar + 1);
    }
    TemplateSpec spec{std::string(fields[0]), std::string(fields[1]), std::string(fields[2]), std::string(text)};
    if (spec.file.empty() || spec.pattern.empty()) return std::nullopt;
    return spec;
}

std::vector<FilterEntry> ParseFilter(std::string_view filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < filter.size(); ++i) {
        if (filter[i] != kFilterSeparator) continue;
        parts.emplace_back(filter.substr(start, i - start));
        start = i + 1;
    }
    // Text after the last separator is a part too (a value without its
    // closing "^").
    if (start < filter.size()) parts.emplace_back(filter.substr(start));
    std::vector<FilterEntry> entries;
    // Parts are paired in order and an odd last part is dropped, so "Code^*.ino^Other" gives one
    // entry. Empty parts from "^^" still take a place in a pair.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) entries.push_back({parts[i], parts[i + 1]});
    return entries;
}

}  // namespace model
