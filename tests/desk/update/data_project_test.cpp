// The project list: kinds, import rules, moving and removing rows.
#include "desk/update/data_project.h"

#include <gtest/gtest.h>

#include "desk/update/update_texts.h"

namespace update {
namespace {

// Collects the project names in list order, so a test can check the whole order with one vector
// comparison.
std::vector<std::string> Names(const CDataProjectList& list) {
    std::vector<std::string> names;
    for (const DataProject& p : list.Projects()) names.push_back(p.name);
    return names;
}

// Each case runs ProjectKindOf on one path. The extension match ignores case (".QXP", ".Rsc").
// Only the last extension counts, so "x.qxp.bak" has no kind. A bare "qxp" with no dot also gives
// no kind.
TEST(DataProjectTest, KindsByExtension) {
    const struct {
        const char* path;
        std::optional<ProjectKind> kind;
    } cases[] = {
        {"/p/Sounds.qxp", ProjectKind::kSoundTable}, {"/p/a.QXP", ProjectKind::kSoundTable},
        {"/p/robot.Rsc", ProjectKind::kSingleGrammar}, {"/p/house.amc", ProjectKind::kCombinedGrammar},
        {"/p/notes.txt", std::nullopt}, {"qxp", std::nullopt}, {"/p/x.qxp.bak", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ProjectKindOf(c.path), c.kind) << c.path;
    EXPECT_EQ(ProjectIcon(ProjectKind::kSoundTable), 4);
    EXPECT_EQ(ProjectIcon(ProjectKind::kSingleGrammar), 6);
    EXPECT_EQ(ProjectIcon(ProjectKind::kCombinedGrammar), 0);
    // ProjectName drops the folder and only the final extension. It keeps the inner ".v2" and the
    // space and upper-cases what remains.
    EXPECT_EQ(ProjectName("/home/u/My Robot.v2.rsc"), "MY ROBOT.V2");
}

TEST(DataProjectTest, ImportRules) {
    CDataProjectList list;
    // An empty list offers the all-projects filter first.
    EXPECT_EQ(list.ImportFilters().front().description, std::string(kFilterAllProjects));
    EXPECT_EQ(list.Import("/p/sounds.qxp"), ImportOutcome::kAdded);
    // Paths that differ only in case count as the same project, and the list keeps one row.
    EXPECT_EQ(list.Import("/p/SOUNDS.QXP"), ImportOutcome::kAlreadyListed);
    // A second sound table is refused while one is already listed, even though it is a supported
    // kind.
    EXPECT_EQ(list.Import("/p/other.qxp"), ImportOutcome::kSecondSoundTable);
    EXPECT_EQ(list.Import("/p/readme.txt"), ImportOutcome::kUnsupported);
    EXPECT_EQ(list.Import("/p/robot.rsc"), ImportOutcome::kAdded);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"SOUNDS", "ROBOT"}));
    EXPECT_EQ(list.Projects()[1].icon, 6);
    // Once the sound table is listed, the first filter offers only grammar projects, with both
    // grammar patterns in one ";"-separated string.
    const std::vector<FileFilter> filters = list.ImportFilters();
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_STREQ(filters[0].description, kFilterAllGrammarProjects);
    EXPECT_STREQ(filters[0].patterns, "*.amc;*.rsc");
}

TEST(DataProjectTest, MovingAndRemovingRows) {
    CDataProjectList list;
    for (const char* path : {"/p/a.rsc", "/p/b.rsc", "/p/c.amc"}) list.Import(path);
    // Moving the first row up or the last row down reports false, and the order stays A, B, C, as
    // the next step shows.
    EXPECT_FALSE(list.MoveUp(0));
    EXPECT_FALSE(list.MoveDown(2));
    EXPECT_TRUE(list.MoveDown(0));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_TRUE(list.MoveUp(2));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "C", "A"}));
    // Remove returns the row to select next. Removing index 1 of B, C, A leaves B, A, and A now
    // sits at index 1. Removing index 1 again leaves only B, so the selection falls back to 0.
    EXPECT_EQ(list.Remove(1), std::optional<std::size_t>(1));  // the row now at its place
    EXPECT_EQ(list.Remove(1), std::optional<std::size_t>(0));  // the last one
    // An index past the end gives no selection. Removing the only remaining row also gives none
    // and empties the list.
    EXPECT_EQ(list.Remove(5), std::nullopt);
    EXPECT_EQ(list.Remove(0), std::nullopt);
    EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace update
