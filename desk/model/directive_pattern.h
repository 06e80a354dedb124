// The directive pattern of a code template: field 4 of its specification, a
// scan format such as "//@%c%c" that a template line matches when it is a
// directive, yielding the directive letter and its operator.
//
// Only the part of the scan-format language such a pattern needs is
// understood, and nothing of a general scanner is run on the user's files:
//   - an ordinary character matches itself;
//   - white space matches any run of white space in the line, also none;
//   - "%%" matches "%";
//   - "%c" (also written "%1c") takes the next character, whatever it is.
// The pattern must end in exactly two "%c" conversions. Any other conversion
// ("%d", "%s", "%[", "%*c", a width other than 1) makes the pattern unusable:
// a template with it is refused rather than half understood.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

struct DirectiveMatch {
    char letter;
    char op;
    // Characters of the line the pattern matched: the directive's own text,
    // cut from the front to leave the body.
    std::size_t length;
};

class CDirectivePattern {
public:
    // Nothing, with the reason in *error, when the pattern is unusable.
    static std::optional<CDirectivePattern> Parse(std::string_view format, std::string* error = nullptr);

    // Both characters when the line is a directive, else nothing.
    std::optional<DirectiveMatch> Match(std::string_view line) const;

private:
    struct Element {
        enum Kind { kLiteral, kSpace, kChar } kind;
        char c;
    };
    std::vector<Element> elements_;
};

}  // namespace model
