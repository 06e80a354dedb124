// Which controls of the custom data page are enabled: one table, read by one function,
// as the main window's commands are (desk/model/enable_rules.h). No Qt here: the page
// fills a SoundTablePageState after every change and asks PageControlEnabled per control.
#pragma once

#include <span>

namespace update {

// Control identifiers of the page (its dialog resource).
enum PageControl : int {
  kPageDownload = 1,
  kPageCancel = 2,
  kPageHeaderLine = 1004,
  kPageStatusLine = 1005,
  kPageImport = 1010,
  kPageOpenExternally = 1011,
  kPageRefresh = 1012,
  kPageExportHeader = 1031,
  kPageMoveDown = 1034,
  kPageMoveUp = 1035,
  kPageRemove = 1037,
  kPageSlowTransfer = 1040,
  kPageProjectList = 1048,
  kPageResultList = 1049,
  kPageProgressBar = 1099,
  kPageOldFormat = 1100,
};

struct SoundTablePageState {
  bool building = false;
  bool downloading = false;
  bool firmwareMode = false;
  int projectCount = 0;
  int selectedProject = -1;  // row in the project list, -1 when none
  int resultCount = 0;
  bool downloadFileSet = false;
};

struct PageRule {
  int control;
  bool (*enabled)(const SoundTablePageState&);
};

std::span<const PageRule> PageRules();
// Controls without a rule (Cancel) are always enabled.
bool PageControlEnabled(const SoundTablePageState& state, int control);

}  // namespace update
