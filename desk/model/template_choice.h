// Choosing the code template: the connected host's own, or one of every
// "Template" of Config.ini picked through the save dialog's filter.
//
// The front ends own the dialog (or the command line); this is the part both
// share: the candidates, the filter they make, which candidate a filter entry
// stands for, the proposed file name and where a template file lies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "desk/model/template_spec.h"

namespace model {

inline constexpr const char* kNoTemplateAvailable = "No code generation template is available!";
inline constexpr const char* kNoTemplateSelected = "No code generation template selected!";

struct TemplateCandidate {
    std::string section;  // the Config.ini section that names it
    TemplateSpec spec;
};

// Every usable "Template" value of the configuration file, in section order.
// Values that do not parse are left out (see ParseTemplateSpec).
std::vector<TemplateCandidate> TemplateCandidates(const std::string& configFile);

// A template file path: field 1 in the data folder. The file name is taken
// as given (it may name a sub-folder of the data folder).
std::string TemplatePath(const std::string& dataFolder, const TemplateSpec& spec);

// The dialog's filter entries: those of each candidate in turn, then "All
// Files". owners[k] is the candidate index of entry k, -1 for the entries
// that pick none.
struct TemplateFilter {
    std::vector<FilterEntry> entries;
    std::vector<int> owners;
};
// A candidate whose filter gives no complete entry gets one of its own
// ("<file> (*.<extension>)"), so every candidate can be chosen and the
// entries after it still pick their own candidates.
TemplateFilter MakeTemplateFilter(const std::vector<TemplateSpec>& candidates);

// The proposed file name for a host's template: the window title format's
// text before its first "GUI", trailing blanks removed, "." and the
// extension. Empty when that text is: a name that is only ".ino" would be a
// hidden file without a name, so the dialog then proposes none and the user
// types it.
std::string ProposedOutputName(const std::string& titleFormat, const std::string& extension);

// --template NAME: the candidate whose file (field 1) is NAME; a path is
// compared by its file name. Nothing when none matches.
std::optional<TemplateCandidate> FindTemplateCandidate(const std::vector<TemplateCandidate>& candidates,
                                                       const std::string& name);

}  // namespace model
