/*
 * Maps project file extensions to kinds and icons, derives display names, and keeps the ordered
 * project list that a build walks. Import rejects unknown extensions, paths already listed
 * (ignoring case) and a second sound-table project. Remove, MoveUp and MoveDown change the order,
 * which is also the order of the build inputs.
 */
#include "desk/update/data_project.h"

#include <algorithm>
#include <cctype>

#include "desk/update/update_texts.h"

namespace update {
namespace {

struct KindEntry {
    const char* extension;  // lower case, four characters
    ProjectKind kind;
    int icon;
};
constexpr KindEntry kKinds[] = {
    {".qxp", ProjectKind::kSoundTable, kIconSoundTable},
    {".rsc", ProjectKind::kSingleGrammar, kIconSingleGrammar},
    {".amc", ProjectKind::kCombinedGrammar, kIconCombinedGrammar},
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Only the last four characters are compared, lower-cased, so "DOOR.RSC" is a single grammar.
// Paths shorter than four characters have no kind.
std::optional<ProjectKind> ProjectKindOf(const std::string& path) {
    if (path.size() < 4) return std::nullopt;
    const std::string extension = Lower(path.substr(path.size() - 4));
    for (const KindEntry& entry : kKinds)
        if (extension == entry.extension) return entry.kind;
    return std::nullopt;
}

int ProjectIcon(ProjectKind kind) {
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind) return entry.icon;
    // Fallback for a kind missing from kKinds.
    return kIconSoundTable;
}

// "dir/Door.rsc" gives "DOOR". A name with no dot is kept whole, then upper-cased.
std::string ProjectName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

ImportOutcome CDataProjectList::Import(const std::string& path) {
    const std::optional<ProjectKind> kind = ProjectKindOf(path);
    if (!kind) return ImportOutcome::kUnsupported;
    // Paths are compared ignoring case, as the vendor tools' home system does;
    // two projects differing only in case would build the same outputs there.
    const std::string lower = Lower(path);
    for (const DataProject& project : projects_)
        if (Lower(project.path) == lower) return ImportOutcome::kAlreadyListed;
    // Only one sound-table project may be listed.
    if (*kind == ProjectKind::kSoundTable && HasSoundTable()) return ImportOutcome::kSecondSoundTable;
    projects_.push_back({ProjectName(path), path, *kind, ProjectIcon(*kind)});
    return ImportOutcome::kAdded;
}

// Returns the row to select next: the same index, or the new last row. Removing row 2 of 3 returns
// 1, and emptying the list returns nothing.
std::optional<std::size_t> CDataProjectList::Remove(std::size_t row) {
    if (row >= projects_.size()) return std::nullopt;
    projects_.erase(projects_.begin() + static_cast<std::ptrdiff_t>(row));
    if (projects_.empty()) return std::nullopt;
    return std::min(row, projects_.size() - 1);
}

bool CDataProjectList::MoveUp(std::size_t row) {
    if (row == 0 || row >= projects_.size()) return false;
    std::swap(projects_[row - 1], projects_[row]);
    return true;
}

bool CDataProjectList::MoveDown(std::size_t row) {
    // row + 1 reaching the size covers both the last row and rows past the end.
    if (row + 1 >= projects_.size()) return false;
    std::swap(projects_[row], projects_[row + 1]);
    return true;
}

bool CDataProjectList::HasSoundTable() const {
    return std::any_of(projects_.begin(), projects_.end(),
                       [](const DataProject& p) { return p.kind == ProjectKind::kSoundTable; });
}

std::vector<FileFilter> CDataProjectList::ImportFilters() const {
    // Once a sound table is listed, the filters stop offering sound-table projects, matching
    // Import's one-table rule.
    if (HasSoundTable())
        return {{kFilterAllGrammarProjects, kPatternAllGrammarProjects},
                {kFilterCombinedProject, kPatternCombinedProject},
                {kFilterSingleGrammarProject, kPatternSingleGrammarProject}};
    return {{kFilterAllProjects, kPatternAllProjects},
            {kFilterSoundTableProject, kPatternSoundTableProject},
            {kFilterCombinedProject, kPatternCombinedProject},
            {kFilterSingleGrammarProject, kPatternSingleGrammarProject}};
}

}  // namespace update
