#include "desk/update/sound_table_dlg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QCloseEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QWindow>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "common/platform/last_error.h"
#include "desk/app/header_band.h"
#include "desk/app/icons.h"
#include "desk/app/layer_texts.h"
#include "desk/link/user_interface.h"
#include "desk/update/download_job.h"
#include "desk/update/qt_update_view.h"
#include "desk/update/update_texts.h"

namespace desk {
namespace {

using namespace update;

constexpr int kColumnIcon = 0;
constexpr int kColumnProjectName = 1, kColumnProjectPath = 2;
constexpr int kColumnIndex = 1, kColumnLabel = 2;
constexpr int kIconColumnWidth = 26;
constexpr int kDefaultWidth = 640, kDefaultHeight = 540;

CSoundTableDlg::FileChooser gFileChooser;
CSoundTableDlg::OpenHandler gOpenHandler;

// The page's fixed texts are shared with orvanictl (update_texts.h); the GUI shows them
// through the translator of the layers' texts.
QString Text(const char* text) { return LayerText(QString::fromUtf8(text)); }

// The shared filters use the Windows ";" between patterns; a Qt filter wants spaces.
QString Filter(const char* description, const char* patterns) {
  QString text = Text(description);
  const qsizetype open = text.lastIndexOf(QLatin1Char('('));
  if (open >= 0) text = text.left(open);
  return text + QLatin1Char('(') + QString::fromLatin1(patterns).replace(QLatin1Char(';'), QLatin1Char(' ')) +
         QLatin1Char(')');
}

QTreeWidget* MakeList(const QStringList& columns, const QString& name, QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(name);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setAllColumnsShowFocus(true);
  list->setHeaderLabels(columns);
  list->header()->setStretchLastSection(true);
  list->header()->setSectionsMovable(false);
  list->setColumnWidth(kColumnIcon, kIconColumnWidth);
  return list;
}

// The page's images by their index: the list images of the main window, except that a
// firmware file gets a chip of its own rather than the password key that shares its number.
QIcon PageIcon(int index) { return index == kIconFirmware ? NamedIcon("firmware") : ListIcon(index); }

void SizeColumns(QTreeWidget* list) {
  for (int column = kColumnIcon + 1; column < list->columnCount() - 1; ++column) list->resizeColumnToContents(column);
}

}  // namespace

void CSoundTableDlg::SetFileChooser(FileChooser chooser) { gFileChooser = std::move(chooser); }
void CSoundTableDlg::SetOpenHandler(OpenHandler handler) { gOpenHandler = std::move(handler); }

CSoundTableDlg::CSoundTableDlg(IUserInterface& ui, QWidget* owner, std::function<std::string()> port)
    : QDialog(nullptr), ui_(ui), owner_(owner), port_(std::move(port)) {
  // A window of its own, not a child of the main window: a child window would be disabled
  // with it. It is placed over the main window when shown (transient parent).
  setObjectName(QStringLiteral("SoundTable"));
  setWindowTitle(Text(kTextPageTitle));
  setModal(false);
  SetToolsFolder(QCoreApplication::applicationDirPath());
  CreateControls();
  UpdateControls();
}

CSoundTableDlg::~CSoundTableDlg() {
  // A child still running is ended, so the job thread can be joined.
  runner_.Cancel();
}

void CSoundTableDlg::SetToolsFolder(const QString& folder) {
  if (job_.Running()) return;
  toolsFolder_ = folder;
  build_ = std::make_unique<CDataBuildJob>(folder.toStdString());
}

void CSoundTableDlg::CreateControls() {
  header_ = new CHeaderBand(QString(), QString(), NamedIcon("customdata"), this);
  view_ = new CQtUpdateView(this);
  connect(view_, &CQtUpdateView::HeaderText, this, &CSoundTableDlg::SetHeader);
  connect(view_, &CQtUpdateView::StatusText, this, &CSoundTableDlg::SetStatus);
  connect(view_, &CQtUpdateView::Progress, this, &CSoundTableDlg::SetProgress);
  connect(view_, &CQtUpdateView::ProgressHidden, this, &CSoundTableDlg::HideProgress);

  projectList_ = MakeList({QString(), tr("Project"), tr("Filename")}, QStringLiteral("ProjectList"), this);
  import_ = new QPushButton(tr("&Import ..."), this);
  remove_ = new QPushButton(tr("&Remove"), this);
  moveUp_ = new QPushButton(tr("Move &Up"), this);
  moveDown_ = new QPushButton(tr("Move &Down"), this);
  open_ = new QPushButton(tr("&Open Externally"), this);
  refresh_ = new QPushButton(tr("Re&fresh"), this);
  oldFormat_ = new QCheckBox(tr("Old For&mat (Orvani 2.0)"), this);
  projectButtons_ = new QWidget(this);
  auto* projectColumn = new QVBoxLayout(projectButtons_);
  projectColumn->setContentsMargins(0, 0, 0, 0);
  for (QPushButton* button : {import_, remove_, moveUp_, moveDown_, open_, refresh_}) projectColumn->addWidget(button);
  projectColumn->addStretch(1);
  projectColumn->addWidget(oldFormat_);
  resultList_ = MakeList({QString(), tr("Index"), tr("Label")}, QStringLiteral("ResultList"), this);
  export_ = new QPushButton(tr("&Export as header ..."), this);
  // One grid, so the buttons beside both lists share a column.
  auto* lists = new QGridLayout;
  lists->addWidget(projectList_, 0, 0);
  lists->addWidget(projectButtons_, 0, 1);
  lists->addWidget(resultList_, 1, 0);
  lists->addWidget(export_, 1, 1, Qt::AlignTop);
  lists->setRowStretch(0, 2);
  lists->setRowStretch(1, 3);
  lists->setColumnStretch(0, 1);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("DownloadProgress"));
  progress_->setRange(0, kProgressRange);
  progress_->setTextVisible(false);
  // The bar keeps its place while hidden, so the page does not jump when it appears.
  QSizePolicy keep = progress_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  progress_->setSizePolicy(keep);
  progress_->hide();

  slowTransfer_ = new QCheckBox(tr("&Slow Transfer"), this);
  download_ = new QPushButton(tr("Do&wnload"), this);
  cancel_ = new QPushButton(tr("&Cancel"), this);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(slowTransfer_);
  bottom->addStretch(1);
  bottom->addWidget(download_);
  bottom->addWidget(cancel_);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 10, 12, 12);
  body->addLayout(lists, 1);
  body->addWidget(progress_);
  body->addLayout(bottom);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(header_);
  column->addLayout(body, 1);

  // Each control carries its identifier: the enable rules and the tests find it by number.
  const std::pair<QAbstractButton*, int> ids[] = {
      {import_, kPageImport},       {remove_, kPageRemove},         {moveUp_, kPageMoveUp},
      {moveDown_, kPageMoveDown},   {open_, kPageOpenExternally},   {refresh_, kPageRefresh},
      {export_, kPageExportHeader}, {oldFormat_, kPageOldFormat},   {slowTransfer_, kPageSlowTransfer},
      {download_, kPageDownload},   {cancel_, kPageCancel}};
  for (const auto& [button, id] : ids) button->setProperty("controlId", id);
  for (QPushButton* button : {import_, remove_, moveUp_, moveDown_, open_, refresh_, export_, cancel_})
    button->setAutoDefault(false);
  download_->setDefault(true);

  connect(import_, &QPushButton::clicked, this, &CSoundTableDlg::Import);
  connect(remove_, &QPushButton::clicked, this, &CSoundTableDlg::RemoveProject);
  connect(moveUp_, &QPushButton::clicked, this, [this] { MoveProject(-1); });
  connect(moveDown_, &QPushButton::clicked, this, [this] { MoveProject(1); });
  connect(open_, &QPushButton::clicked, this, &CSoundTableDlg::OpenExternally);
  connect(refresh_, &QPushButton::clicked, this, &CSoundTableDlg::Refresh);
  connect(export_, &QPushButton::clicked, this, &CSoundTableDlg::ExportHeader);
  connect(oldFormat_, &QCheckBox::toggled, this, [this] { PostRefresh(); });
  connect(download_, &QPushButton::clicked, this, &CSoundTableDlg::Download);
  connect(cancel_, &QPushButton::clicked, this, &CSoundTableDlg::reject);
  connect(projectList_, &QTreeWidget::currentItemChanged, this, [this] { UpdateControls(); });
  resize(kDefaultWidth, kDefaultHeight);
}

QAbstractButton* CSoundTableDlg::Control(int id) const {
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    if (button->property("controlId").toInt() == id) return button;
  return nullptr;
}

QString CSoundTableDlg::DownloadFile() const {
  return QString::fromStdString(firmwareMode_ ? firmware_.DownloadFile() : build_->DownloadFile());
}

SoundTablePageState CSoundTableDlg::PageState() const {
  SoundTablePageState state;
  state.building = building_;
  state.downloading = downloading_;
  state.firmwareMode = firmwareMode_;
  state.projectCount = projectList_->topLevelItemCount();
  state.selectedProject =
      projectList_->currentItem() != nullptr ? projectList_->indexOfTopLevelItem(projectList_->currentItem()) : -1;
  state.resultCount = resultList_->topLevelItemCount();
  // While a job runs the build job belongs to its thread: its file is not looked at.
  state.downloadFileSet = !job_.Running() && !DownloadFile().isEmpty();
  return state;
}

void CSoundTableDlg::UpdateControls() {
  const SoundTablePageState state = PageState();
  for (const PageRule& rule : PageRules())
    if (QAbstractButton* button = Control(rule.control)) button->setEnabled(rule.enabled(state));
  // Firmware mode hides the project workflow; the lists stay to show the file and its check.
  projectButtons_->setVisible(!firmwareMode_);
  export_->setVisible(!firmwareMode_);
}

QString CSoundTableDlg::HeaderText() const { return header_->Title(); }
QString CSoundTableDlg::StatusText() const { return header_->Subtitle(); }
void CSoundTableDlg::SetHeader(const QString& text) { header_->SetTitle(text); }

void CSoundTableDlg::SetStatus(const QString& text) {
  statusHistory_ << text;
  header_->SetSubtitle(text);
}

void CSoundTableDlg::SetProgress(int position) {
  progressHistory_ << position;
  progress_->setValue(position);
  progress_->show();
}

void CSoundTableDlg::HideProgress() { progress_->hide(); }

QString CSoundTableDlg::ChooseFile(bool save, const QStringList& filters, const QString& folder) {
  if (gFileChooser) return gFileChooser(save, filters);
  QFileDialog dialog(this, QString(), folder);
  dialog.setNameFilters(filters);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("h"));
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// ---------------------------------------------------------------------------------------------
// Showing and leaving

void CSoundTableDlg::ShowCustomData() {
  if (owner_) owner_->setEnabled(false);
  show();
  raise();
  activateWindow();
}

void CSoundTableDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (owner_ && windowHandle() != nullptr && owner_->windowHandle() != nullptr)
    windowHandle()->setTransientParent(owner_->windowHandle());
  if (firmwareMode_) {
    SetHeader(Text(kTextUpdatingHeader));
    SetStatus(Text(kTextUpdatingStatus));
    cancel_->setFocus();
  } else if (projects_.Empty()) {
    SetHeader(Text(kTextPreparingHeader));
    SetStatus(Text(kTextPreparingStatus));
    import_->setFocus();
  }
  UpdateControls();
}

void CSoundTableDlg::closeEvent(QCloseEvent* event) {
  // The window's close button is Cancel: a running child is cancelled and the page stays.
  event->ignore();
  reject();
}

void CSoundTableDlg::reject() {
  SetStatus(Text(kTextCanceled));
  if (job_.Running()) {
    cancelRequested_ = true;
    runner_.Cancel();
    return;
  }
  ClosePage();
}

void CSoundTableDlg::ClosePage() {
  hide();
  if (firmwareMode_) LeaveFirmwareMode();
  if (owner_) owner_->setEnabled(true);
}

void CSoundTableDlg::LeaveFirmwareMode() {
  firmwareMode_ = false;
  setWindowTitle(Text(kTextPageTitle));
  firmware_.Clear();
  build_->Clear();
  projectList_->clear();
  resultList_->clear();
  UpdateControls();
}

// ---------------------------------------------------------------------------------------------
// The project list

void CSoundTableDlg::FillProjectList(int select) {
  projectList_->clear();
  for (const DataProject& project : projects_.Projects()) {
    auto* item = new QTreeWidgetItem(projectList_);
    item->setIcon(kColumnIcon, PageIcon(project.icon));
    item->setText(kColumnProjectName, QString::fromStdString(project.name));
    item->setText(kColumnProjectPath, QString::fromStdString(project.path));
  }
  if (select >= 0 && select < projectList_->topLevelItemCount())
    projectList_->setCurrentItem(projectList_->topLevelItem(select));
  UpdateControls();
}

void CSoundTableDlg::PostRefresh() {
  // Posted, so the rebuild runs after the action that asked for it has finished.
  QMetaObject::invokeMethod(this, &CSoundTableDlg::Refresh, Qt::QueuedConnection);
}

void CSoundTableDlg::Import() {
  if (!PageControlEnabled(PageState(), kPageImport)) return;
  QStringList filters;
  for (const FileFilter& filter : projects_.ImportFilters()) filters << Filter(filter.description, filter.patterns);
  const QString path = ChooseFile(false, filters);
  if (path.isEmpty()) return;
  // A second sound table, a path already listed or a file of another kind (the dialog's
  // filter can be typed over) is ignored.
  if (projects_.Import(path.toStdString()) != ImportOutcome::kAdded) return;
  FillProjectList(static_cast<int>(projects_.Size()) - 1);
  SizeColumns(projectList_);
  PostRefresh();
}

void CSoundTableDlg::RemoveProject() {
  if (!PageControlEnabled(PageState(), kPageRemove)) return;
  const auto row = static_cast<std::size_t>(PageState().selectedProject);
  const std::optional<std::size_t> next = projects_.Remove(row);
  FillProjectList(next ? static_cast<int>(*next) : -1);
  PostRefresh();
}

void CSoundTableDlg::MoveProject(int step) {
  if (!PageControlEnabled(PageState(), step < 0 ? kPageMoveUp : kPageMoveDown)) return;
  const int row = PageState().selectedProject;
  const bool moved = step < 0 ? projects_.MoveUp(static_cast<std::size_t>(row))
                              : projects_.MoveDown(static_cast<std::size_t>(row));
  if (!moved) return;
  FillProjectList(row + step);
  PostRefresh();
}

void CSoundTableDlg::OpenExternally() {
  if (!PageControlEnabled(PageState(), kPageOpenExternally)) return;
  const QString path = projectList_->currentItem()->text(kColumnProjectPath);
  if (gOpenHandler)
    gOpenHandler(path);
  else
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// ---------------------------------------------------------------------------------------------
// Build

void CSoundTableDlg::Refresh() {
  // Posted rebuilds also arrive while a job runs or in firmware mode: they do nothing then.
  if (!PageControlEnabled(PageState(), kPageImport)) return;
  building_ = true;
  cancelRequested_ = false;
  runner_.BeginJob();
  resultList_->clear();
  UpdateControls();
  cancel_->setFocus();
  StartBuild(false);
}

void CSoundTableDlg::StartBuild(bool continueAnyway) {
  const bool oldFormat = oldFormat_->isChecked();
  // The job thread reads the project list and the build job; the GUI thread leaves both
  // alone until the job's end is delivered (the buttons that change them are disabled).
  job_.Start(
      this,
      [this, oldFormat, continueAnyway] {
        return build_->Build(projects_, oldFormat, continueAnyway, *view_, runner_);
      },
      [this](int result) { OnBuildFinished(result); });
  UpdateControls();
}

void CSoundTableDlg::OnBuildFinished(int result) {
  if (result == kBuildChanged && !cancelRequested_) {
    const std::string question = StatusText().toStdString() + kTextContinueAnyway;
    if (ui_.ShowMessage(question, kCaptionWarning, kIconWarning, kButtonsOkCancel) == kResultOk) {
      StartBuild(true);
      return;
    }
  }
  building_ = false;
  FillResultList();
  if (cancelRequested_) SetStatus(Text(kTextCanceled));  // after the lines still queued then
  if (result == kBuildFailed && build_->LastError() != platform::kErrorCancelled && !cancelRequested_)
    ui_.ShowMessage(BuildFailureText(build_->LastError()), kCaptionError, kIconError);
  cancelRequested_ = false;
  UpdateControls();
  if (result == kBuildSucceeded) download_->setFocus();
}

void CSoundTableDlg::FillResultList() {
  resultList_->clear();
  for (const ResultRow& row : build_->Rows()) {
    auto* item = new QTreeWidgetItem(resultList_);
    item->setIcon(kColumnIcon, PageIcon(row.icon));
    item->setText(kColumnIndex, QString::fromStdString(row.index));
    item->setText(kColumnLabel, QString::fromStdString(row.label));
  }
  SizeColumns(resultList_);
}

void CSoundTableDlg::ExportHeader() {
  if (!PageControlEnabled(PageState(), kPageExportHeader)) return;
  const QString path = ChooseFile(true, {Filter(kFilterHeader, kPatternHeader)});
  if (path.isEmpty()) return;
  if (!update::ExportHeader(path.toStdString(), build_->Rows()))
    ui_.ShowMessage(ExportFailureText(platform::LastError()), kCaptionError, kIconError);
}

// ---------------------------------------------------------------------------------------------
// Download and firmware update

void CSoundTableDlg::Download() {
  if (!PageControlEnabled(PageState(), kPageDownload)) return;
  downloading_ = true;
  cancelRequested_ = false;
  runner_.BeginJob();
  progressHistory_.clear();
  DownloadRequest request;
  request.programFolder = toolsFolder_.toStdString();
  request.port = port_ ? port_() : std::string();
  request.file = DownloadFile().toStdString();
  request.slowTransfer = slowTransfer_->isChecked();
  request.firmware = firmwareMode_;
  job_.Start(
      this, [this, request] { return static_cast<int>(RunDownload(request, *view_, runner_)); },
      [this](int result) { OnDownloadFinished(static_cast<platform::ResultWord>(result)); });
  UpdateControls();
  cancel_->setFocus();
}

void CSoundTableDlg::OnDownloadFinished(platform::ResultWord result) {
  HideProgress();
  downloading_ = false;
  UpdateControls();
  if (platform::ChildSucceeded(result)) {
    // The success text stays on the status line: closing here is not a cancel.
    ClosePage();
    return;
  }
  if (cancelRequested_)
    SetStatus(Text(kTextCanceled));  // after the loader's lines still queued then
  else if (result != platform::kErrorCancelled)
    ui_.ShowMessage(DownloadFailureText(result), kCaptionError, kIconError);
  cancelRequested_ = false;
  download_->setFocus();
}

void CSoundTableDlg::UpdateFirmware() {
  const QString path = ChooseFile(false, {Filter(kFilterFirmware, kPatternFirmware)}, toolsFolder_);
  if (path.isEmpty()) return;
  ShowFirmwareUpdate(path);
}

void CSoundTableDlg::ShowFirmwareUpdate(const QString& file) {
  if (job_.Running()) return;
  if (owner_) owner_->setEnabled(false);
  firmwareMode_ = true;
  firmware_.Clear();
  // The one thing that ends the project list: the page now shows the firmware file.
  projects_.Clear();
  build_->Clear();
  projectList_->clear();
  resultList_->clear();
  setWindowTitle(Text(kTextFirmwarePageTitle));
  show();
  raise();
  activateWindow();

  auto* project = new QTreeWidgetItem(projectList_);
  project->setIcon(kColumnIcon, PageIcon(kIconFirmware));
  project->setText(kColumnProjectName, QString::fromStdString(FirmwareProjectName(file.toStdString())));
  project->setText(kColumnProjectPath, file);
  SizeColumns(projectList_);
  // Some hundred kilobytes of text to hash and a copy to write: on the job thread, as the
  // download is.
  job_.Start(
      this,
      [this, path = file.toStdString()] {
        firmware_.Load(path, *view_);
        return 0;
      },
      [this](int) { OnFirmwareChecked(); });
  UpdateControls();
}

void CSoundTableDlg::OnFirmwareChecked() {
  // Cancel pressed during the check closes the page now that nothing runs.
  if (cancelRequested_) {
    cancelRequested_ = false;
    ClosePage();
    return;
  }
  const FirmwareFileCheck& check = firmware_.Check();
  if (check.hasRow) {
    auto* row = new QTreeWidgetItem(resultList_);
    row->setIcon(kColumnIcon, PageIcon(kIconFirmware));
    row->setText(kColumnIndex, QString::fromLatin1(check.IndexText()));
    row->setText(kColumnLabel, QString::fromStdString(check.description));
    SizeColumns(resultList_);
  }
  UpdateControls();
  if (!firmware_.DownloadFile().empty()) download_->setFocus();
}

}  // namespace desk
