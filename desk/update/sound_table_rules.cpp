/*
 * Keeps the page's enable rules as a constant table that pairs each control identifier with a
 * predicate over SoundTablePageState. PageRules hands out the whole table. PageControlEnabled
 * scans the table for the first entry with a matching control and applies its predicate, so a
 * control with no entry, such as Cancel, is always enabled.
 */
#include "desk/update/sound_table_rules.h"

#include <algorithm>
#include <array>

namespace update {
namespace {

using S = SoundTablePageState;

// Project editing is blocked while building, while downloading or in firmware mode.
// ProjectSelected also requires a row in 0..projectCount-1, so a selection of -1, or a row left
// past the end, disables the row commands.
bool ProjectWork(const S& s) { return !s.building && !s.downloading && !s.firmwareMode; }
bool ProjectSelected(const S& s) {
  return ProjectWork(s) && s.selectedProject >= 0 && s.selectedProject < s.projectCount;
}

// Move Up needs a row above the selection and Move Down a row below it. With three projects and
// row 2 selected, 2 < 3-1 fails, so only Move Up is enabled. Slow transfer stays usable during a
// build and in firmware mode.
constexpr std::array kRules{
    PageRule{kPageImport, [](const S& s) { return ProjectWork(s); }},
    PageRule{kPageRemove, [](const S& s) { return ProjectSelected(s); }},
    PageRule{kPageMoveUp, [](const S& s) { return ProjectSelected(s) && s.selectedProject > 0; }},
    PageRule{kPageMoveDown,
             [](const S& s) { return ProjectSelected(s) && s.selectedProject < s.projectCount - 1; }},
    PageRule{kPageOpenExternally, [](const S& s) { return ProjectSelected(s); }},
    PageRule{kPageRefresh, [](const S& s) { return ProjectWork(s) && s.projectCount > 0; }},
    // The list exported is the result list: a header with nothing in it helps nobody.
    PageRule{kPageExportHeader,
             [](const S& s) { return !s.building && !s.firmwareMode && s.resultCount > 0 && s.downloadFileSet; }},
    PageRule{kPageOldFormat, [](const S& s) { return ProjectWork(s); }},
    PageRule{kPageSlowTransfer, [](const S& s) { return !s.downloading; }},
    PageRule{kPageDownload, [](const S& s) { return !s.building && !s.downloading && s.downloadFileSet; }},
};

}  // namespace

std::span<const PageRule> PageRules() { return kRules; }

bool PageControlEnabled(const SoundTablePageState& state, int control) {
  const auto rule =
      std::find_if(kRules.begin(), kRules.end(), [control](const PageRule& r) { return r.control == control; });
  // The scan stops at the first matching entry, and an identifier with no entry answers true.
  return rule == kRules.end() || rule->enabled(state);
}

}  // namespace update
