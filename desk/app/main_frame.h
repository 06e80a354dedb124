// CMainFrame: the main window of orvanidesk. Menus, toolbar and accelerators come from one
// command table and are routed by identifier to the handlers below; every handler first asks
// the enable rules. Module exchanges never run on this thread: readers run on the model's
// workers, and a handler's own exchange runs on a helper thread while this thread keeps
// painting and serving message boxes (RunOffGuiThread).
#pragma once

#include <QtCore/QBasicTimer>
#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "common/platform/program_settings.h"
#include "common/serial/port_list.h"
#include "common/serial/port_watcher.h"
#include "desk/app/qt_user_interface.h"
#include "desk/model/command_exporter_thread.h"
#include "desk/model/command_importer_thread.h"
#include "desk/model/command_reader_thread.h"
#include "desk/model/connection.h"
#include "desk/model/enable_rules.h"
#include "desk/model/group_reader_thread.h"
#include "desk/model/program_data.h"
#include "desk/model/progress_tracker.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QSocketNotifier;
class QSplitter;
class QToolBar;
class QToolButton;

namespace desk {

class CParamsDlg;
class CSoundTableDlg;
class CVoiceCommandView;
class CVoiceGroupsView;

class CMainFrame : public QMainWindow, public IProgramNotify, public IProgressObserver, public IConnectionFrontEnd {
  Q_OBJECT
 public:
  // The port list is filled (RefreshPortList, LoadConfiguredPort) before the window is
  // created; the window refreshes it when ports come and go. Arrivals and removals are
  // watched in /dev and in the list's virtual-ports folder.
  CMainFrame(platform::CProgramSettings& settings, CPortList& ports, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Routes a command by identifier; does nothing when the command is disabled.
  void OnCommand(int id);
  // The idle moment: enabled/checked states and both lists refreshed from the store.
  void OnIdle();
  void UpdateInterface();
  InterfaceState CurrentInterfaceState();
  bool Enabled(int id);

  // ---- State for tests and the benchmark ----
  CProgramData& Data() { return *data_; }
  CQtUserInterface& UserInterface() { return ui_; }
  CVoiceGroupsView* GroupsView() const { return groupsView_; }
  CVoiceCommandView* CommandView() const { return commandView_; }
  CParamsDlg* ParamsDialog() const { return paramsDlg_; }
  CSoundTableDlg* SoundTableDialog() const { return soundTableDlg_.get(); }
  QAction* Action(int id) const;
  QMenu* BuiltinLanguageMenu() const { return builtinMenu_; }
  QMenu* InterfaceLanguageMenu() const { return languageMenu_; }
  QMenu* PortMenu() const { return portMenu_; }
  QComboBox* PortCombo() const { return portCombo_; }
  QToolBar* ToolBar() const { return toolBar_; }
  QProgressBar* ProgressBar() const { return progressBar_; }
  QSplitter* Splitter() const { return splitter_; }
  QString ConnectionText() const;
  QString RightCaption() const;
  QString LeftCaption() const;
  bool Connected() const { return connection_.connected; }
  int VersionId() const { return connection_.versionId; }
  int BusyCount() const { return busyCount_; }
  int RecordingSlot() const { return recordingSlot_; }
  int BuiltinLanguage() const { return builtinLanguage_; }
  bool Editing() const;
  QString CurrentPort() const { return QString::fromStdString(ports_.ConfiguredPort()); }
  // Every connection text shown, in order (the status bar keeps only the last).
  const QStringList& StatusHistory() const { return statusHistory_; }

  // Test hook: file dialogs are answered by this function when set (empty: cancelled).
  using FileChooser = std::function<QString(bool save)>;
  static void SetFileChooser(FileChooser chooser);

  // IProgramNotify (worker threads)
  void OnWorkerCompleted(CProgramThread& worker, std::uint32_t served) override;
  bool EnableMainWindow(bool enable) override;
  // IProgressObserver (any thread)
  void OnProgress(std::uint32_t total, std::uint32_t position) override;
  // IConnectionFrontEnd (the connection's helper thread)
  void OnConnectionChanged(const ConnectionState& state) override;
  void OnModelReset(const ConnectionState& state) override;
  WordSetLabelTables WordSetLabels(int language) override;
  RecognitionSettings StoredRecognitionSettings() override;

 signals:
  // The window has closed: the message loop ends with this code (1, or 32868 + k to come
  // back in interface language k).
  void Closed(int exitCode);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void CreatePanes();
  void RestorePlacement();
  void SavePlacement();
  void FillPorts();
  void WatchPorts();
  void FillInterfaceLanguages();
  void FillBuiltinLanguages(int count);
  void SetShortcutsActive(bool active);
  void SetStatusText(const QString& text);
  void OnWorkerCompletedHere(CProgramThread* worker, std::uint32_t served);
  void OnGroupRowSelected(int row);
  void OnLabelEditStarted();
  void OnLabelEditEnded(int index, const QString& text, bool accepted);
  void FinishLabelEdit(int group, int index, const QString& text, bool accepted);
  void OnCommandDoubleClicked(int index);
  void OnPortsChanged();
 public:
  // Re-reads the port list now (what the one-second timer does after arrivals and removals).
  void RefreshPortsNow();
  bool PortRefreshPending() const { return portRefreshTimer_.isActive(); }

 private:
  void SelectPort(int index);
  void RunModule(const std::function<void()>& work);
  bool Confirm(const char* text);
  void LoadWordSetLabels(int language);
  void FinishRecording();
  void StopFileWorker(CProgramThread* worker);

  // Handlers
  void Connect();
  void Disconnect();
  void ExportOrImport(bool exporting);
  void CreateCommand(bool insert);
  void RemoveCommand();
  void RenameCommand();
  void TrainCommand();
  bool RunTrainingPhase(int group, int index, const QString& label, int phase, std::int32_t& outcome);
  void EraseTraining();
  void RecordMessage();
  void PlayMessage();
  void EraseMessage();
  void TestGroup();
  void ShowRecognitionSettings();
  void SetBuiltinLanguage(int language);
  void ResetMemory(int id);
  void PlaySound();
  void OpenPinControl();
  void OpenDialTones();
  void OpenSonicNet();
  void OpenLipSync();
  void ShowAbout();
  void SwitchInterfaceLanguage(int index);

  platform::CProgramSettings& settings_;
  CPortList& ports_;
  CQtUserInterface ui_;
  std::unique_ptr<CProgramData> data_;
  CGroupReaderThread groupReader_;
  CCommandReaderThread commandReader_;
  CCommandExporterThread exporter_;
  CCommandImporterThread importer_;

  ConnectionState connection_;
  int builtinLanguage_ = 0;
  int recordingSlot_ = -1;
  int labelEditTarget_ = -1;
  int busyCount_ = 0;
  int exitCode_ = 1;
  bool closing_ = false;
  QStringList statusHistory_;
  std::vector<CProgressTracker::Handle> uiProgress_;
  std::atomic<std::uint32_t> progressTotal_{1};
  std::atomic<std::uint32_t> progressPosition_{0};
  std::atomic<bool> progressPosted_{false};

  std::map<int, QAction*> actions_;
  QMenu* portMenu_ = nullptr;
  QMenu* languageMenu_ = nullptr;
  QMenu* builtinMenu_ = nullptr;
  QActionGroup* portGroup_ = nullptr;
  QActionGroup* languageGroup_ = nullptr;
  QActionGroup* builtinGroup_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QComboBox* portCombo_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QLabel* readyPane_ = nullptr;
  QLabel* connectionPane_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QLabel* leftCaption_ = nullptr;
  QLabel* rightCaption_ = nullptr;
  CVoiceGroupsView* groupsView_ = nullptr;
  CVoiceCommandView* commandView_ = nullptr;
  CParamsDlg* paramsDlg_ = nullptr;
  QPointer<QWidget> focusedPane_;
  std::unique_ptr<CPortWatcher> portWatcher_;
  QSocketNotifier* portNotifier_ = nullptr;
  QBasicTimer recordingTimer_;
  QBasicTimer portRefreshTimer_;
  QBasicTimer idleTimer_;
  // A window of its own (not a child: it stays enabled while this window is disabled); it
  // goes before the user interface it shows its boxes through.
  std::unique_ptr<CSoundTableDlg> soundTableDlg_;
};

}  // namespace desk
