// The insertions of a code template's directive bodies, in the message-format
// notation: "%1" to "%5", each optionally with a printf conversion between
// "!" marks ("%2!d!", "%4!-20s!", "%5!02X!").
//
// The expander is our own and bounded: it reads only the body and the five
// values below, never hands the user's text to a formatting function as its
// format, and caps widths and precisions, so a template cannot crash the
// program or make it write without end.
#pragma once

#include <string>
#include <string_view>

namespace model {

// The values a directive body can insert.
struct TemplateInsertions {
    int language = 0;    // %1 the module's built-in language (0 English .. 5 French)
    int group = -1;      // %2 active group, -1 outside a group
    int count = 0;       // %3 commands of the active group (0 outside a group)
    std::string label;   // %4 label of the active command, as the user reads it
    int command = -1;    // %5 active command index, -1 outside a command
};

// Widths and precisions above this are not honoured (the insertion is then
// written as it stands in the template).
inline constexpr int kMaxInsertionWidth = 255;

// Expands one body. What the notation means here:
//   %1..%5          the value; numbers default to "d", the label to "s";
//   %N!spec!        spec is flags (- + space # 0), width, .precision, an
//                   optional size (h, hh, l, ll, w, I32, I64; ignored: every
//                   value is 32 bits) and a conversion that suits the value:
//                   d i u x X o c for the numbers, s S for the label;
//   %%  %.  %!  %b  "%", ".", "!", " "; %t a tab; %r a CR; %n a line break;
//   %0              ends the text there (a body with only "%0" writes nothing,
//                   not even its line end).
// Anything else - an insertion number other than 1..5, a spec that does not
// suit its value or is not closed, a "%" before any other character - is
// written literally, so the mistake shows in the generated file where its
// author will see it (a number inserted as a string would crash a program
// that formatted it blindly).
std::string ExpandInsertions(std::string_view body, const TemplateInsertions& values);

}  // namespace model
