/*
 * Compiles a directive scan format once into a list of literal, space and character elements, then
 * matches template lines against that list instead of running a general scanner. Parse folds each
 * white-space run into one space element and accepts only %c, %1c and %%. It insists that exactly
 * two character elements end the list. Match walks the elements over a line and returns both taken
 * characters and how far it got.
 */
#include "desk/model/directive_pattern.h"

#include <cctype>

#include "common/platform/program_settings.h"

namespace model {

namespace {

// Parse demands exactly this many %c elements, which is what keeps taken[] in Match within bounds.
constexpr int kConversions = 2;

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::optional<CDirectivePattern> CDirectivePattern::Parse(std::string_view format, std::string* error) {
    // Config.ini gives at most this much; a longer pattern did not come from it.
    if (format.size() > platform::kMaxTemplateLength) {
        Fail(error, "the directive pattern is too long");
        return std::nullopt;
    }
    CDirectivePattern pattern;
    auto& elements = pattern.elements_;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (IsSpace(c)) {
            // Consecutive white space collapses into one element, since a space element already
            // swallows any run, including none.
            if (elements.empty() || elements.back().kind != Element::kSpace) elements.push_back({Element::kSpace, ' '});
            continue;
        }
        if (c != '%') {
            elements.push_back({Element::kLiteral, c});
            continue;
        }
        std::string_view rest = format.substr(i + 1);
        // "%%" is tested before "%c", so "%%c" is a literal '%' followed by a literal 'c'.
        if (rest.starts_with("%")) {
            elements.push_back({Element::kLiteral, '%'});
            i += 1;
        } else if (rest.starts_with("c")) {
            elements.push_back({Element::kChar, 0});
            i += 1;
        } else if (rest.starts_with("1c")) {
            elements.push_back({Element::kChar, 0});
            i += 2;
        } else {
            Fail(error, "the directive pattern \"" + std::string(format) + "\" may only use %c and %%");
            return std::nullopt;
        }
    }
    int conversions = 0;
    for (const auto& e : elements) conversions += e.kind == Element::kChar ? 1 : 0;
    const std::size_t n = elements.size();
    // Example: "//@%c%c" gives literals '/', '/', '@' and then two char elements, and passes;
    // "%c//" fails because it has one conversion. Requiring two conversions first guarantees n >=
    // 2 before the indexing.
    if (conversions != kConversions || elements[n - 1].kind != Element::kChar ||
        elements[n - 2].kind != Element::kChar) {
        Fail(error, "the directive pattern \"" + std::string(format) + "\" must end in two %c conversions");
        return std::nullopt;
    }
    return pattern;
}

std::optional<DirectiveMatch> CDirectivePattern::Match(std::string_view line) const {
    std::size_t at = 0;
    char taken[kConversions] = {};
    int count = 0;
    for (const auto& e : elements_) {
        switch (e.kind) {
            case Element::kLiteral:
                if (at >= line.size() || line[at] != e.c) return std::nullopt;
                ++at;
                break;
            case Element::kSpace:
                while (at < line.size() && IsSpace(line[at])) ++at;
                break;
            case Element::kChar:
                if (at >= line.size()) return std::nullopt;
                taken[count++] = line[at++];
                break;
        }
    }
    // length covers only the matched prefix; Match does not require the line to end there, and the
    // rest is the body.
    return DirectiveMatch{taken[0], taken[1], at};
}

}  // namespace model
