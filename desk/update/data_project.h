// The project list of the custom data page: the vendor design projects whose
// outputs go into the custom data image, in build order, and the files each
// kind of project must have produced.
//
//   ".qxp" sound table (icon 4):      B.h, B.mco
//   ".rsc" single grammar set (6):    D trig_rscGram_N.mco + D trig_rscApp_N.h (trigger),
//                                     D comm_rscGram_N.mco + D comm_rscApp_N.h (command),
//                                     D rscNet_N.mco (acoustic model)
//   ".amc" combined grammars (0):     D rscNet_N.mco, and the trigger and command
//                                     files of every grammar project it names
// (D the project's folder with a trailing separator, N the project name, B
// the path without its extension.)
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace update {

enum class ProjectKind {
    kSoundTable,       // ".qxp", QuickSynthesis
    kSingleGrammar,    // ".rsc", QuickT2SI
    kCombinedGrammar,  // ".amc", Acoustic Model Combiner
};

// List icons of the page (project and result rows).
inline constexpr int kIconCombinedGrammar = 0;
inline constexpr int kIconSoundTable = 4;
inline constexpr int kIconSingleGrammar = 6;
inline constexpr int kIconFirmware = 8;
inline constexpr int kIconSound = 9;

// By the last four characters of the name, ignoring case; nullopt for any
// other file.
std::optional<ProjectKind> ProjectKindOf(const std::string& path);
int ProjectIcon(ProjectKind kind);
// The file name without folder and extension, in upper case.
std::string ProjectName(const std::string& path);

struct DataProject {
    std::string name;  // upper case
    std::string path;  // full path
    ProjectKind kind = ProjectKind::kSoundTable;
    int icon = 0;
};

enum class ImportOutcome {
    kAdded,
    kAlreadyListed,     // the same path (ignoring case) is in the list
    kSecondSoundTable,  // one ".qxp" project at most
    kUnsupported,       // not one of the three kinds
};

struct FileFilter {
    const char* description;
    const char* patterns;  // "*.qxp;*.amc;*.rsc"
};

class CDataProjectList {
public:
    // Appends the project at the end (the caller selects it and rebuilds).
    ImportOutcome Import(const std::string& path);
    // Removes a row; answers the row to select afterwards (the one now at its
    // place, or the last; nullopt when the list is empty or `row` is out of
    // range).
    std::optional<std::size_t> Remove(std::size_t row);
    // Move a row by one; false when it cannot move. The row keeps its
    // selection at the new place (row - 1, row + 1).
    bool MoveUp(std::size_t row);
    bool MoveDown(std::size_t row);
    void Clear() { projects_.clear(); }

    const std::vector<DataProject>& Projects() const { return projects_; }
    std::size_t Size() const { return projects_.size(); }
    bool Empty() const { return projects_.empty(); }
    bool HasSoundTable() const;

    // The import dialog's filters: without the sound table kind once the list
    // holds a ".qxp" project.
    std::vector<FileFilter> ImportFilters() const;

private:
    std::vector<DataProject> projects_;
};

}  // namespace update
