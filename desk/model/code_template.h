// The code template language: a host-language source file in which some
// lines are directives that repeat parts of it once per group and command.
//
// A line is a directive when the directive pattern matches its front; the
// pattern yields a letter and an operator, the rest of the line is the body,
// expanded with the insertions of message_format.h:
//   G>  start of the group loop: no group active; body written
//   G+  next group (after the active one, up to 16) that has commands: body
//       written; when none is left, no group is active and the line is skipped
//   G^  with an active group: body written, back to the line after G>;
//       without one the loop ends here (line skipped)
//   G?  any other operator: body written while a group is active
//   C>, C+, C^, C?  the same for the commands of the active group; every C
//       line is skipped while no group is active
//   L?  body always written
// Any other letter, and every line that is not a directive, is written as it
// stands. Lines are read in pieces of at most 249 characters, each piece a
// line of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "desk/model/code_content.h"
#include "desk/model/directive_pattern.h"

namespace model {

inline constexpr std::size_t kTemplatePieceChars = 249;
// A loop runs a line at most once per group and command and once more for
// each loop's start and end; more visits than this for every line of the
// template mean that its directives loop without end (a "^" that jumps back
// before its own ">", say), and the run is stopped.
inline constexpr std::size_t kMaxVisitsPerPiece =
    (kCommandGroupCount + 2) * (kMaxCommandsPerGroup + 2);
// No module's code comes near this; a run that does has gone wrong.
inline constexpr std::size_t kMaxGeneratedBytes = 16u << 20;

// The template's pieces as a text-mode read gives them: "\r\n" read as "\n",
// each piece up to and including its "\n", or 249 characters when the line
// is longer.
std::vector<std::string> SplitTemplatePieces(std::string_view text);

struct TemplateRun {
    bool ok = false;
    std::string output;  // the whole generated text when ok
    std::string error;   // why not
};

// Runs the template over the content. language is %1.
TemplateRun RunCodeTemplate(std::string_view templateText, const CDirectivePattern& pattern,
                            const CodeContent& content, int language);

}  // namespace model
