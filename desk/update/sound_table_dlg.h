// CSoundTableDlg: the "Update Custom Data" page. It lists the vendor design projects whose
// outputs make the module's custom data, builds the image from them with koltapack, shows
// what the image holds, exports that as a C header and downloads the image with koltaflash.
// The same page downloads a firmware update file ("firmware mode").
//
// The page is created once with the main window and only shown and hidden, so its project
// list survives between showings. While it is shown the main window is disabled. A build or
// a download runs on a job thread (CJobThread): the child's lines and the job's end come back
// as queued calls, so this thread never waits on a child and Cancel always works.
#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <functional>
#include <memory>
#include <string>

#include "common/platform/child_runner.h"
#include "desk/update/data_build.h"
#include "desk/update/data_project.h"
#include "desk/update/firmware_file.h"
#include "desk/update/job_thread.h"
#include "desk/update/sound_table_rules.h"

class IUserInterface;
class QAbstractButton;
class QCheckBox;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace desk {

class CHeaderBand;
class CQtUpdateView;

class CSoundTableDlg : public QDialog {
  Q_OBJECT
 public:
  // `owner` is the main window: disabled while the page is shown. `ui` shows the page's
  // message boxes. `port` answers the configured serial port when a download starts.
  CSoundTableDlg(IUserInterface& ui, QWidget* owner, std::function<std::string()> port);
  ~CSoundTableDlg() override;

  // "Update Custom Data": disable the owner and show the page.
  void ShowCustomData();
  // "Update Firmware": the file dialog, then firmware mode with the file checked.
  void UpdateFirmware();
  // Firmware mode for `file` (what UpdateFirmware does once the user picked it). The file is
  // checked on the job thread; JobRunning() until its row is shown.
  void ShowFirmwareUpdate(const QString& file);

  // Folder of koltapack and koltaflash: the program's own folder unless a test says so.
  void SetToolsFolder(const QString& folder);

  // ---- The page's commands (its buttons; tests call them too) ----
  void Import();
  void RemoveProject();
  void MoveProject(int step);
  void OpenExternally();
  void Refresh();
  void ExportHeader();
  void Download();
  void reject() override;  // Cancel

  // ---- State for tests, screenshots and the benchmark ----
  bool Building() const { return building_; }
  bool Downloading() const { return downloading_; }
  bool FirmwareMode() const { return firmwareMode_; }
  // A build or download job is under way (its child may be running).
  bool JobRunning() const { return job_.Running(); }
  QString DownloadFile() const;
  QString HeaderText() const;
  QString StatusText() const;
  QTreeWidget* ProjectList() const { return projectList_; }
  QTreeWidget* ResultList() const { return resultList_; }
  QProgressBar* ProgressBar() const { return progress_; }
  QCheckBox* OldFormatBox() const { return oldFormat_; }
  QCheckBox* SlowTransferBox() const { return slowTransfer_; }
  QAbstractButton* Control(int id) const;
  update::SoundTablePageState PageState() const;
  // Every status-line text shown, in order (the line keeps only the last), and every bar
  // position set.
  const QStringList& StatusHistory() const { return statusHistory_; }
  const QList<int>& ProgressHistory() const { return progressHistory_; }
  const update::CDataBuildJob& BuildJob() const { return *build_; }

  // Test hook: file dialogs are answered by this function when set (empty: cancelled).
  // `save` is true for the header export; `filters` are the dialog's filters.
  using FileChooser = std::function<QString(bool save, const QStringList& filters)>;
  static void SetFileChooser(FileChooser chooser);
  // Test hook: "open" of a project file goes here instead of to the desktop.
  using OpenHandler = std::function<void(const QString& path)>;
  static void SetOpenHandler(OpenHandler handler);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void UpdateControls();
  void SetHeader(const QString& text);
  void SetStatus(const QString& text);
  void SetProgress(int position);
  void HideProgress();
  void PostRefresh();
  void FillProjectList(int select);
  void FillResultList();
  void StartBuild(bool continueAnyway);
  void OnBuildFinished(int result);
  void OnDownloadFinished(platform::ResultWord result);
  void OnFirmwareChecked();
  void ClosePage();
  void LeaveFirmwareMode();
  QString ChooseFile(bool save, const QStringList& filters, const QString& folder = QString());

  IUserInterface& ui_;
  QPointer<QWidget> owner_;
  std::function<std::string()> port_;
  QString toolsFolder_;
  update::CDataProjectList projects_;
  std::unique_ptr<update::CDataBuildJob> build_;
  update::CFirmwareUpdate firmware_;
  bool building_ = false;
  bool downloading_ = false;
  bool firmwareMode_ = false;
  // Cancel was pressed while a job ran: its end shows no question and no error box.
  bool cancelRequested_ = false;
  QStringList statusHistory_;
  QList<int> progressHistory_;

  CHeaderBand* header_ = nullptr;
  CQtUpdateView* view_ = nullptr;
  QTreeWidget* projectList_ = nullptr;
  QTreeWidget* resultList_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QCheckBox* oldFormat_ = nullptr;
  QCheckBox* slowTransfer_ = nullptr;
  QWidget* projectButtons_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* moveUp_ = nullptr;
  QPushButton* moveDown_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* download_ = nullptr;
  QPushButton* cancel_ = nullptr;

  // Last: the runner's child is cancelled and the job thread joined before anything the
  // job uses goes (members are destroyed in reverse order).
  platform::CChildRunner runner_;
  CJobThread job_;
};

}  // namespace desk
