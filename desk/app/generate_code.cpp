#include "desk/app/generate_code.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QFileDialog>

#include <optional>

#include "common/platform/program_settings.h"
#include "desk/app/command_table.h"
#include "desk/app/gui_wait.h"
#include "desk/link/user_interface.h"
#include "desk/model/code_generator.h"
#include "desk/model/program_data.h"
#include "desk/model/template_choice.h"

namespace desk {
namespace {

CodeFileChooser gChooser;

QString Text(const char* text) { return QCoreApplication::translate("Command", text); }

// The description of our own "all files" filter; those of the templates come from Config.ini
// and are shown as written there.
constexpr const char* kAllFilesDescription = QT_TRANSLATE_NOOP("Command", "All Files (*.*)");
QString FilterDescription(const std::string& description) {
  return description == kAllFilesDescription ? Text(kAllFilesDescription) : QString::fromStdString(description);
}

// Qt reads a filter's patterns from the parentheses of its text, separated by blanks; the
// patterns given beside the description are the ones that count. "*.*" would hide files
// without an extension here, so "All Files" shows everything.
QString QtFilter(const model::FilterEntry& entry) {
  QString description = FilterDescription(entry.description);
  const qsizetype open = description.indexOf('(');
  if (open > 0) description = description.left(open).trimmed();
  QString patterns = QString::fromStdString(entry.patterns).replace(';', ' ');
  if (patterns == QStringLiteral("*.*")) patterns = QStringLiteral("*");
  return QStringLiteral("%1 (%2)").arg(description, patterns);
}

// owners: the candidate of each filter entry (-1 for none), empty for a host's template.
CodeFileChoice AskForFile(QWidget* parent, const CodeFileRequest& request,
                          const std::vector<model::TemplateSpec>& candidates, const std::vector<int>& owners) {
  if (gChooser) return gChooser(request);
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The overwrite prompt is Qt's default for save dialogs. Hiding the read-only choice has
  // no counterpart: Qt's save dialog never offers one.
  dialog.setNameFilters(request.filters);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
  // Choosing among every template, the file gets the extension of the one chosen.
  if (!owners.empty()) {
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
      const qsizetype k = request.filters.indexOf(filter);
      const int owner = k >= 0 && k < static_cast<qsizetype>(owners.size()) ? owners[static_cast<std::size_t>(k)] : -1;
      if (owner >= 0)
        dialog.setDefaultSuffix(QString::fromStdString(candidates[static_cast<std::size_t>(owner)].extension));
    });
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  return {dialog.selectedFiles().value(0), static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter()))};
}

}  // namespace

void SetCodeFileChooser(CodeFileChooser chooser) { gChooser = std::move(chooser); }

void GenerateCode(QWidget* parent, CProgramData& data, IUserInterface& ui, const platform::CProgramSettings& settings,
                  int language) {
  CVoiceProxy* proxy = data.module.CurrentTransport();
  // A host whose template entry cannot be used is treated like the direct link: every template
  // is offered, rather than none.
  std::optional<model::TemplateSpec> hostSpec;
  if (proxy) hostSpec = model::ParseTemplateSpec(proxy->GetTemplateName());

  CodeFileRequest request;
  std::vector<model::TemplateSpec> candidates;
  std::vector<int> owners;
  if (hostSpec) {
    for (const auto& entry : model::ParseFilter(hostSpec->filter + kFilterAllFiles)) request.filters << QtFilter(entry);
    request.defaultSuffix = QString::fromStdString(hostSpec->extension);
    request.proposedName = QString::fromStdString(
        model::ProposedOutputName(Text(kTitleFormat).toStdString(), hostSpec->extension));
  } else {
    for (auto& candidate : model::TemplateCandidates(settings.ConfigFilePath()))
      candidates.push_back(std::move(candidate.spec));
    if (candidates.empty()) {
      ui.ShowMessage(model::kNoTemplateAvailable, kCaptionInformation, kIconInformation);
      return;
    }
    model::TemplateFilter filter = model::MakeTemplateFilter(candidates);
    for (const auto& entry : filter.entries) request.filters << QtFilter(entry);
    owners = filter.owners;
    request.defaultSuffix = QString::fromStdString(candidates.front().extension);
  }

  const CodeFileChoice choice = AskForFile(parent, request, candidates, owners);
  if (choice.path.isEmpty()) return;
  model::TemplateSpec spec;
  if (hostSpec) {
    spec = *hostSpec;
  } else {
    const int owner = choice.filterIndex >= 0 && choice.filterIndex < static_cast<int>(owners.size())
                          ? owners[static_cast<std::size_t>(choice.filterIndex)]
                          : -1;
    if (owner < 0) {
      ui.ShowMessage(model::kNoTemplateSelected, kCaptionInformation, kIconInformation);
      return;
    }
    spec = candidates[static_cast<std::size_t>(owner)];
  }

  // The run waits for the store's readers: off this thread, so the window keeps painting.
  model::GenerateResult result;
  const std::string path = choice.path.toStdString();
  RunOffGuiThread(parent, [&] {
    result = model::GenerateCode(settings.DataFolder(), spec, path, data.store, language);
  });
  // A template or output that cannot be opened ends without a message; a template that
  // cannot work is a fault its author must hear of.
  if (result.status == model::GenerateStatus::kBadPattern || result.status == model::GenerateStatus::kTemplateFault)
    // The format is a layer text, so the reason (from the model) is translated with it.
    ui.ShowMessage("Could not generate code: " + result.detail + ".\n", kCaptionError, kIconError);
}

}  // namespace desk
