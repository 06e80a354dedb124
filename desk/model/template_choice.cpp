/*
 * Gathers code-template candidates from the "Template" values of the configuration file's
 * sections. It builds the save dialog's filter, proposes an output name from the title format and
 * finds a candidate by file name. In the filter, owners grows in step with entries, so an entry's
 * index reads its candidate index straight from owners.
 */
#include "desk/model/template_choice.h"

#include "common/platform/program_settings.h"
#include "common/platform/profile_file.h"

namespace model {

namespace {

constexpr const char* kTitleCut = "GUI";

// Both slash kinds count, so "sub\a.tpl" and "sub/a.tpl" give "a.tpl"; a name without a separator
// comes back whole.
std::string FileNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<TemplateCandidate> TemplateCandidates(const std::string& configFile) {
    std::vector<TemplateCandidate> candidates;
    for (const std::string& section : platform::GetProfileSectionNames(configFile)) {
        std::string value = platform::GetProfileString(configFile, section, platform::kKeyTemplate, "",
                                                       platform::kMaxTemplateLength);
        if (auto spec = ParseTemplateSpec(value)) candidates.push_back({section, *spec});
    }
    return candidates;
}

std::string TemplatePath(const std::string& dataFolder, const TemplateSpec& spec) {
    return dataFolder + "/" + spec.file;
}

TemplateFilter MakeTemplateFilter(const std::vector<TemplateSpec>& candidates) {
    TemplateFilter filter;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        std::vector<FilterEntry> entries = ParseFilter(candidates[k].filter);
        // For file "x.tpl" with extension "ino" the added entry is "x.tpl (*.ino)" with pattern
        // "*.ino".
        if (entries.empty()) {
            std::string pattern = "*." + candidates[k].extension;
            entries.push_back({candidates[k].file + " (" + pattern + ")", pattern});
        }
        for (auto& entry : entries) {
            filter.entries.push_back(std::move(entry));
            filter.owners.push_back(static_cast<int>(k));
        }
    }
    // The "All Files" entries get owner -1, so picking them selects no candidate.
    for (auto& entry : ParseFilter(kAllFilesFilter)) {
        filter.entries.push_back(std::move(entry));
        filter.owners.push_back(-1);
    }
    return filter;
}

std::string ProposedOutputName(const std::string& titleFormat, const std::string& extension) {
    // For title format "Voice GUI %s" and extension "ino", base is "Voice " and is trimmed to
    // "Voice", giving "Voice.ino". A title without "GUI" gives an empty name.
    std::size_t cut = titleFormat.find(kTitleCut);
    if (cut == std::string::npos) return {};
    std::string base = titleFormat.substr(0, cut);
    while (!base.empty() && (base.back() == ' ' || base.back() == '\t')) base.pop_back();
    if (base.empty()) return {};
    return base + "." + extension;
}

std::optional<TemplateCandidate> FindTemplateCandidate(const std::vector<TemplateCandidate>& candidates,
                                                       const std::string& name) {
    // Both sides are reduced to file names, so a path on the command line matches a candidate in a
    // sub-folder. The first match in candidate order wins.
    const std::string wanted = FileNameOf(name);
    for (const auto& candidate : candidates)
        if (FileNameOf(candidate.spec.file) == wanted) return candidate;
    return std::nullopt;
}

}  // namespace model
