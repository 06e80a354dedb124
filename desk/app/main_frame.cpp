/*
 * Builds and runs the program's main window, with menus, a toolbar, a status bar and a two-pane
 * splitter whose left pane lists groups and right pane lists the selected group's commands. Every
 * command comes from one table as an action keyed by id in actions_, and OnCommand routes triggers
 * after checking Enabled. Module exchanges go through RunModule, while four workers (group reader,
 * command reader, exporter, importer) read and write in the background. The workers report back
 * through queued calls that lower busyCount_. A 50 ms idle timer keeps enable states and lists
 * current. Closing refuses while an exchange runs, otherwise disconnects, saves placement and
 * emits Closed with exitCode_.
 */
#include "desk/app/main_frame.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>
#include <QtCore/QThread>
#include <QtCore/QTimerEvent>
#include <QtGui/QActionGroup>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "desk/app/about_dlg.h"
#include "desk/app/command_ids.h"
#include "desk/app/command_table.h"
#include "desk/app/generate_code.h"
#include "desk/app/gui_wait.h"
#include "desk/app/icons.h"
#include "desk/app/lipsync_dlg.h"
#include "desk/app/params_dlg.h"
#include "desk/app/pin_control_dlg.h"
#include "desk/app/sonic_dlg.h"
#include "desk/app/tone_dlg.h"
#include "desk/app/training_dlg.h"
#include "desk/app/voice_command_view.h"
#include "desk/app/voice_groups_view.h"
#include "desk/app/word_set_menus.h"
#include "desk/model/command_label.h"
#include "desk/model/content_limits.h"
#include "desk/model/word_set_labels.h"
#include "desk/update/sound_table_dlg.h"

#ifndef ORVANI_VERSION_MAJOR
// These defaults apply only when the build supplies no major version number, and the title then
// shows 1.0.0.
#define ORVANI_VERSION_MAJOR 1
#define ORVANI_VERSION_MINOR 0
#define ORVANI_VERSION_PATCH 0
#endif

namespace desk {
namespace {

// Default size from the window font: 45 average characters + 486 pixels wide, 30 lines + 28
// pixels high.
constexpr int kDefaultWidthChars = 45, kDefaultWidthExtra = 486;
// Worked example: with a 7-pixel average character and 16-pixel line spacing, the constructor
// sizes the window to 45*7+486 = 801 by 30*16+28 = 508 pixels.
constexpr int kDefaultHeightLines = 30, kDefaultHeightExtra = 28;
constexpr int kPortComboChars = 8;
// The bar's width in average characters, so 112 pixels at a 7-pixel character.
constexpr int kProgressChars = 16;
// OnProgress clamps both total and position to this, so a total of 100000 is shown as 65535.
constexpr int kProgressMax = 0xFFFF;  // the bar's range is 16-bit
// A stored splitter position below this counts as unset, and RestorePlacement then works out the
// position from the group columns.
constexpr int kMinSplitterPosition = 11;
// Qt has no idle message: the idle handler runs on a short timer instead. Its work is cheap
// (try-locks and dirty flags), so 50 ms keeps the lists current without a busy loop.
constexpr int kIdleIntervalMs = 50;
// The level passed to PlaySentence when a sound-table entry is played.
constexpr int kPlaySoundLevel = 256;
// Shown over the command view while a message records. It is translated at use through tr.
constexpr const char* kRecordingPrompt =
    QT_TRANSLATE_NOOP("desk::CMainFrame", "Recording...\r\n(Press again to stop)");
// The command sent through the module's transport to end a recording in progress.
constexpr char kStopRecording = 'b';

// These texts are only marked for translation here. Confirm translates them with tr at use, under
// the same context string as the class.
const char* kConfirmRemove = QT_TRANSLATE_NOOP(
    "desk::CMainFrame", "This operation will remove the selected command.\n\nAre you sure you want to proceed?");
const char* kConfirmEraseTraining = QT_TRANSLATE_NOOP(
    "desk::CMainFrame", "This operation will erase training data for the selected command.\n\nAre you sure you want to proceed?");
const char* kConfirmEraseMessage = QT_TRANSLATE_NOOP(
    "desk::CMainFrame", "This operation will erase the selected message.\n\nAre you sure you want to proceed?");
const char* kConfirmResetCommands = QT_TRANSLATE_NOOP(
    "desk::CMainFrame", "This operation will delete all commands and groups you have defined.\n\nAre you sure you want to proceed?");
const char* kConfirmResetMessages = QT_TRANSLATE_NOOP(
    "desk::CMainFrame", "This operation will delete all messages you have recorded.\n\nAre you sure you want to proceed?");
const char* kConfirmResetAll = QT_TRANSLATE_NOOP(
    "desk::CMainFrame", "This operation will delete all defined commands and recorded messages.\n\nAre you sure you want to proceed?");
// Shown only after the module reports a successful reset.
const char* kResetDone = QT_TRANSLATE_NOOP("desk::CMainFrame", "Reset completed successfully.");

// Test hook. When it holds a function, ExportOrImport takes its path from it and shows no file
// dialog.
CMainFrame::FileChooser gFileChooser;

// Menu texts and prompts from the command table are translated under the "Command" context, not
// the class's.
QString CommandText(const char* text) { return QCoreApplication::translate("Command", text); }

}  // namespace

// The hook is file-level, so it applies to every frame created afterwards.
void CMainFrame::SetFileChooser(FileChooser chooser) { gFileChooser = std::move(chooser); }

// The four workers are bound to the program data built around ui_, and each of them works on that
// shared data.
CMainFrame::CMainFrame(platform::CProgramSettings& settings, CPortList& ports, QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      ports_(ports),
      data_(std::make_unique<CProgramData>(ui_)),
      groupReader_(*data_),
      commandReader_(*data_),
      exporter_(*data_),
      importer_(*data_) {
  setObjectName(QStringLiteral("MainFrame"));
  setWindowIcon(NamedIcon("app"));
  const QFontMetrics metrics(font());
  resize(kDefaultWidthChars * metrics.averageCharWidth() + kDefaultWidthExtra,
         kDefaultHeightLines * metrics.lineSpacing() + kDefaultHeightExtra);
  // Each worker reports completion and progress to this frame. The destructor clears the link
  // again before stopping them.
  for (CProgramThread* worker : std::initializer_list<CProgramThread*>{&groupReader_, &commandReader_, &exporter_, &importer_})
    worker->SetNotify(this);
  setWindowTitle(QCoreApplication::translate("Command", "Orvani Desk - v%1.%2.%3")
                     .arg(ORVANI_VERSION_MAJOR)
                     .arg(ORVANI_VERSION_MINOR)
                     .arg(ORVANI_VERSION_PATCH));
  ui_.SetMainWindow(this);
  // Status text from the interface object lands in the connection pane and in statusHistory_.
  ui_.SetStatusReceiver([this](const QString& text) { SetStatusText(text); });
  // Every Begin opens a range, an empty one too, so that its End closes that range and never
  // another task's (a bridge file that announces 0 packets begins and ends a task all the same).
  ui_.SetProgressReceiver([this](CQtUserInterface::ProgressStep step, int count) {
    using Step = CQtUserInterface::ProgressStep;
    // A negative count is treated as zero steps.
    const auto steps = static_cast<std::uint32_t>(std::max(count, 0));
    switch (step) {
      case Step::kBegin:
        // The ranges form a stack: Advance and End always act on the newest one. For example,
        // Begin(10) and then Begin(0) push two ranges; the next End closes the empty one and
        // leaves the 10-step range open.
        uiProgress_.push_back(data_->progress.Begin(steps));
        break;
      case Step::kAdvance:
        // An Advance or End with no open range is ignored.
        if (!uiProgress_.empty()) data_->progress.Advance(uiProgress_.back(), steps);
        break;
      case Step::kEnd:
        if (!uiProgress_.empty()) {
          data_->progress.End(uiProgress_.back());
          uiProgress_.pop_back();
        }
        break;
    }
  });

  // Actions must exist first, because menus and toolbar look them up by id. FillPorts, called from
  // the toolbar, needs the port menu and group made in CreateMenus.
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  // Attached after the toolbar exists, because progress reports end up in progressBar_.
  data_->progress.Attach(this);
  // The panes must exist before RestorePlacement, which reads the group view's column width and
  // sizes the splitter.
  CreatePanes();
  // Before any connection the word sets show their English labels.
  data_->store.LoadWordSetLabels(WordSetLabels(0));
  RestorePlacement();

  WatchPorts();

  // The lambda asks for the configured port at the time of use, so a port chosen later is still
  // seen.
  soundTableDlg_ = std::make_unique<CSoundTableDlg>(ui_, this, [this] { return ports_.ConfiguredPort(); });
  paramsDlg_ = new CParamsDlg(settings_, this);
  // The parameters dialog exists by now, so this first update already hands it the connection
  // state.
  UpdateInterface();
  // The timer is started last, once everything OnIdle touches exists.
  idleTimer_.start(kIdleIntervalMs, this);
}

CMainFrame::~CMainFrame() {
  // The idle timer is stopped first so that OnIdle cannot run on a frame being torn down.
  idleTimer_.stop();
  // The workers must not report to a window that is going away.
  for (CProgramThread* worker : std::initializer_list<CProgramThread*>{&groupReader_, &commandReader_, &exporter_, &importer_})
    worker->SetNotify(nullptr);
  // The workers are stopped only after their notify link is cleared, so a late completion reaches
  // no one.
  groupReader_.Stop();
  commandReader_.Stop();
  exporter_.Stop();
  importer_.Stop();
  // Detached so that progress no longer reaches this frame's bar.
  data_->progress.Attach(nullptr);
  // The notifier goes before the watcher that owns its descriptor.
  delete portNotifier_;
  portNotifier_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Frame construction

void CMainFrame::CreateActions() {
  // Each table entry becomes one action, stored under its id and carrying the id as data.
  for (const CommandInfo& info : CommandTable()) {
    auto* action = new QAction(CommandText(info.menuText), this);
    action->setObjectName(QStringLiteral("Command%1").arg(info.id));
    action->setData(info.id);
    const QString prompt = CommandText(info.prompt);
    // The prompt's first line becomes the status tip and the rest becomes the tool tip. For
    // example, "A\nB" gives status "A" and tip "B". Without a newline, the menu text stripped of
    // '&' serves as the tool tip.
    const qsizetype split = prompt.indexOf(QLatin1Char('\n'));
    action->setStatusTip(split < 0 ? prompt : prompt.left(split));
    action->setToolTip(split < 0 ? action->text().remove(QLatin1Char('&')) : prompt.mid(split + 1));
    action->setIcon(NamedIcon(info.icon));
    // Only entries with a key get a shortcut. The action is also added to the window itself, so
    // its key works whatever menu or toolbar shows it.
    if (*info.key != '\0') {
      action->setShortcut(QKeySequence(QString::fromLatin1(info.key)));
      action->setShortcutContext(Qt::WindowShortcut);
      addAction(action);
    }
    // The id is captured by value, so each action routes its own command through OnCommand.
    connect(action, &QAction::triggered, this, [this, id = info.id] { OnCommand(id); });
    actions_[info.id] = action;
  }
  // The only checkable table action. UpdateInterface sets its check from CommandChecked, so it
  // shows whether a recording runs.
  actions_[kIdRecordMessage]->setCheckable(true);
}

// Unlike actions_[id], this returns nullptr for an unknown id and never inserts an entry.
QAction* CMainFrame::Action(int id) const {
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

// The port, language and built-in language lists are submenus hung on their table actions. Their
// entries are rebuilt later by the Fill methods.
void CMainFrame::CreateMenus() {
  portMenu_ = new QMenu(CommandText("&Port"), this);
  portMenu_->setObjectName(QStringLiteral("PortMenu"));
  portGroup_ = new QActionGroup(this);
  languageMenu_ = new QMenu(CommandText("&Language"), this);
  languageMenu_->setObjectName(QStringLiteral("LanguageMenu"));
  languageGroup_ = new QActionGroup(this);
  builtinMenu_ = new QMenu(CommandText("Set &Language"), this);
  builtinMenu_->setObjectName(QStringLiteral("BuiltinLanguageMenu"));
  builtinGroup_ = new QActionGroup(this);
  actions_[kIdPort]->setMenu(portMenu_);
  actions_[kIdLanguage]->setMenu(languageMenu_);
  actions_[kIdSetLanguage]->setMenu(builtinMenu_);

  // The menu bar follows the layouts in order, and kMenuSeparator in a layout becomes a separator.
  for (const MenuLayout& layout : MenuLayouts()) {
    QMenu* menu = menuBar()->addMenu(CommandText(layout.title));
    for (int id : layout.items) {
      if (id == kMenuSeparator)
        menu->addSeparator();
      else
        menu->addAction(actions_[id]);
    }
  }
  FillInterfaceLanguages();
  // The built-in list starts empty. Connect refills it with the count for the connected module's
  // version.
  FillBuiltinLanguages(0);
}

void CMainFrame::CreateToolBar() {
  toolBar_ = addToolBar(tr("Toolbar"));
  toolBar_->setObjectName(QStringLiteral("ToolBar"));
  toolBar_->setMovable(false);
  toolBar_->setIconSize(QSize(16, 16));
  const QFontMetrics metrics(font());
  for (int id : ToolbarLayout()) {
    if (id == kMenuSeparator) {
      toolBar_->addSeparator();
    } else if (id == kIdPort) {
      // The port slot of the toolbar holds a combo box rather than a button.
      portCombo_ = new QComboBox(toolBar_);
      portCombo_->setObjectName(QStringLiteral("PortCombo"));
      portCombo_->setMinimumContentsLength(kPortComboChars);
      portCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      portCombo_->setToolTip(tr("Port"));
      toolBar_->addWidget(portCombo_);
      // activated fires only on a user's pick. Focus then goes back to the frame so keyboard
      // shortcuts keep working.
      connect(portCombo_, &QComboBox::activated, this, [this](int index) {
        SelectPort(index);
        setFocus();
      });
    } else if (id == kIdProgressSlot) {
      progressBar_ = new QProgressBar(toolBar_);
      progressBar_->setObjectName(QStringLiteral("ProgressBar"));
      progressBar_->setTextVisible(false);
      progressBar_->setFixedWidth(kProgressChars * metrics.averageCharWidth());
      progressBar_->setMaximumHeight(metrics.height() + 4);
      // The range starts at 0 to 1 and stays empty until OnProgress replaces it.
      progressBar_->setRange(0, 1);
      progressBar_->setValue(0);
      toolBar_->addWidget(progressBar_);
    } else if (id == kIdSetLanguage) {
      // A drop-down button: its menu is the built-in language list.
      toolBar_->addAction(actions_[id]);
      // The cast is checked, because the toolbar may not give a tool button for the action.
      if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(actions_[id])))
        button->setPopupMode(QToolButton::InstantPopup);
    } else {
      toolBar_->addAction(actions_[id]);
    }
  }
  // Needs portMenu_ and portGroup_, which CreateMenus created before this call.
  FillPorts();
}

void CMainFrame::CreateStatusBar() {
  readyPane_ = new QLabel(CommandText(kTextReady), this);
  readyPane_->setObjectName(QStringLiteral("ReadyPane"));
  connectionPane_ = new QLabel(this);
  connectionPane_->setObjectName(QStringLiteral("ConnectionPane"));
  statusBar()->addWidget(readyPane_, 1);
  statusBar()->addPermanentWidget(connectionPane_);
  // The connection pane stays at half the window's width, and resizeEvent keeps it there.
  connectionPane_->setFixedWidth(width() / 2);
}

namespace {
// Stacks a caption label above a list with no margins and reparents the list into the new pane.
// The label is handed back through captionLabel so the caption can be changed later.
QWidget* MakePane(const QString& caption, QLabel** captionLabel, QWidget* list, QWidget* parent) {
  auto* pane = new QWidget(parent);
  auto* label = new QLabel(caption, pane);
  label->setObjectName(QStringLiteral("PaneCaption"));
  label->setMargin(3);
  label->setAutoFillBackground(true);
  label->setBackgroundRole(QPalette::Button);
  label->setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(label);
  list->setParent(pane);
  column->addWidget(list);
  *captionLabel = label;
  return pane;
}
}  // namespace

void CMainFrame::CreatePanes() {
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("Splitter"));
  splitter_->setChildrenCollapsible(false);
  // Created without a parent; MakePane reparents them into their panes.
  groupsView_ = new CVoiceGroupsView(nullptr);
  commandView_ = new CVoiceCommandView(nullptr);
  splitter_->addWidget(MakePane(tr("Group List"), &leftCaption_, groupsView_, splitter_));
  splitter_->addWidget(MakePane(tr("Command List"), &rightCaption_, commandView_, splitter_));
  // The right pane takes any width gained or lost on resize.
  splitter_->setStretchFactor(1, 1);
  setCentralWidget(splitter_);
  connect(groupsView_, &CVoiceGroupsView::RowSelected, this, &CMainFrame::OnGroupRowSelected);
  connect(commandView_, &CVoiceCommandView::SelectionMoved, this, [this] { UpdateInterface(); });
  connect(commandView_, &CVoiceCommandView::LabelEditStarted, this, &CMainFrame::OnLabelEditStarted);
  connect(commandView_, &CVoiceCommandView::LabelEditEnded, this, &CMainFrame::OnLabelEditEnded);
  connect(commandView_, &CVoiceCommandView::RowDoubleClicked, this, &CMainFrame::OnCommandDoubleClicked);
  groupsView_->Fill(data_->store);
  groupsView_->setFocus();
  focusedPane_ = groupsView_;
  // Activation gives the keyboard focus back to the pane that had it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == groupsView_ || now == commandView_) focusedPane_ = now;
  });
}

void CMainFrame::RestorePlacement() {
  if (const std::optional<platform::WindowPlacement> placement = settings_.LoadWindowPlacement()) {
    // The stored right and bottom lie just outside the window.
    const QRect normal(QPoint(placement->left, placement->top), QPoint(placement->right - 1, placement->bottom - 1));
    // An invalid stored rectangle, such as one with right before left, is ignored and the default
    // size stays.
    if (normal.isValid()) setGeometry(normal);
  }
  int position = settings_.LoadSplitterPosition();
  if (position < kMinSplitterPosition)
    position = groupsView_->TotalColumnWidth() + 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The right pane gets the rest of the width, but at least 1 pixel.
  splitter_->setSizes({position, std::max(1, width() - position)});
}

void CMainFrame::SavePlacement() {
  // normalGeometry keeps the restored rectangle of a maximized window. Where it is invalid, the
  // current geometry is used.
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  platform::WindowPlacement placement;
  placement.left = normal.left();
  placement.top = normal.top();
  // Stored exclusive, mirroring the -1 in RestorePlacement.
  placement.right = normal.right() + 1;
  placement.bottom = normal.bottom() + 1;
  settings_.SaveWindowPlacement(placement);
  const QList<int> sizes = splitter_->sizes();
  if (!sizes.isEmpty()) settings_.SaveSplitterPosition(sizes.first());
}

// Ports come and go (USB adapters, the simulator): the list is read again one second after
// the last change. The watcher's descriptor is served by this thread's event loop, so the
// timer is started here and no other thread touches the window.
void CMainFrame::WatchPorts() {
  portWatcher_ = std::make_unique<CPortWatcher>("/dev", ports_.Sources().virtualPortsFolder);
  // Without a watcher no notifier is made, and the port list is then not re-read on changes.
  if (!portWatcher_->IsWatching()) return;
  // Parented to the frame. The destructor deletes it explicitly so it goes before the watcher.
  portNotifier_ = new QSocketNotifier(portWatcher_->Fd(), QSocketNotifier::Read, this);
  connect(portNotifier_, &QSocketNotifier::activated, this, [this] {
    // TakeChanges consumes what is pending; only a reported change schedules a refresh.
    if (portWatcher_->TakeChanges()) OnPortsChanged();
  });
}

void CMainFrame::RefreshPortsNow() {
  ports_.RefreshPortList();
  // The stored port is looked for again: it is selected when it has come back, and the
  // first port stands in for it while it is away.
  ports_.LoadConfiguredPort();
  // Runs after the stored port has been looked for again, so the combo and menu show its current
  // state.
  FillPorts();
}

void CMainFrame::FillPorts() {
  const std::vector<std::string>& ports = ports_.Ports();
  const QString current = QString::fromStdString(ports_.ConfiguredPort());
  // The combo emits no signals while it is emptied and refilled.
  const QSignalBlocker quiet(portCombo_);
  portCombo_->clear();
  portMenu_->clear();
  for (QAction* action : portGroup_->actions()) portGroup_->removeAction(action);
  // Capped at kMaxPorts, because port command ids run from kIdPortFirst to
  // kIdPortFirst+kMaxPorts-1.
  for (std::size_t k = 0; k < ports.size() && k < static_cast<std::size_t>(kMaxPorts); ++k) {
    const QString name = QString::fromStdString(ports[k]);
    portCombo_->addItem(name);
    QAction* action = portMenu_->addAction(name);
    action->setCheckable(true);
    action->setData(kIdPortFirst + static_cast<int>(k));
    portGroup_->addAction(action);
    connect(action, &QAction::triggered, this, [this, k] { SelectPort(static_cast<int>(k)); });
    // When the configured port is absent, no menu entry is checked.
    if (name == current) {
      action->setChecked(true);
      portCombo_->setCurrentIndex(static_cast<int>(k));
    }
  }
}

void CMainFrame::SelectPort(int index) {
  // Indexes out of range or beyond the cap are ignored, as are picks while the port command is
  // disabled.
  if (index < 0 || index >= static_cast<int>(ports_.Ports().size()) || index >= kMaxPorts) return;
  if (!Enabled(kIdPort)) return;
  // Copied: storing writes the list's own configured name.
  const std::string name = ports_.Ports()[static_cast<std::size_t>(index)];
  // Group and list indexes match, because FillPorts adds the actions in list order under the same
  // cap.
  portGroup_->actions().at(index)->setChecked(true);
  const QSignalBlocker quiet(portCombo_);
  portCombo_->setCurrentIndex(index);
  ports_.StoreConfiguredPort(name);
}

// Each change restarts the timer. A burst of changes therefore gives one refresh, one delay after
// the last change.
void CMainFrame::OnPortsChanged() { portRefreshTimer_.start(kPortRefreshDelayMs, this); }

void CMainFrame::FillInterfaceLanguages() {
  languageMenu_->clear();
  const auto& entries = settings_.InterfaceLanguages();
  for (int index = 0; index < static_cast<int>(entries.size()) && index < kMaxInterfaceLanguages; ++index) {
    QAction* action = languageMenu_->addAction(QString::fromStdString(entries[index].englishName));
    action->setCheckable(true);
    // Only the current interface language is checked; the group keeps the choice exclusive.
    action->setChecked(index == settings_.CurrentInterfaceLanguage());
    action->setData(kIdLanguageFirst + index);
    languageGroup_->addAction(action);
    connect(action, &QAction::triggered, this, [this, index] { SwitchInterfaceLanguage(index); });
  }
}

void CMainFrame::FillBuiltinLanguages(int count) {
  builtinMenu_->clear();
  for (QAction* action : builtinGroup_->actions()) builtinGroup_->removeAction(action);
  const auto names = BuiltinLanguageNames();
  // The count is also capped by the number of names known, so a version reporting more languages
  // shows only the named ones.
  for (int k = 0; k < count && k < static_cast<int>(names.size()); ++k) {
    QAction* action = builtinMenu_->addAction(CommandText(names[static_cast<std::size_t>(k)]));
    action->setCheckable(true);
    // Checks the language the module last reported or accepted.
    action->setChecked(k == builtinLanguage_);
    action->setData(kIdBuiltinLanguageFirst + k);
    builtinGroup_->addAction(action);
    connect(action, &QAction::triggered, this, [this, k] { SetBuiltinLanguage(k); });
  }
}

void CMainFrame::SetStatusText(const QString& text) {
  // Every status text is appended to statusHistory_.
  statusHistory_ << text;
  connectionPane_->setText(text);
  // Repainted at once, so the text shows even while the GUI thread is busy with an exchange.
  connectionPane_->repaint();
}

QString CMainFrame::ConnectionText() const { return connectionPane_->text(); }
QString CMainFrame::RightCaption() const { return rightCaption_->text(); }
QString CMainFrame::LeftCaption() const { return leftCaption_->text(); }
bool CMainFrame::Editing() const { return commandView_->Editing(); }

// ---------------------------------------------------------------------------------------------
// Window events

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (connectionPane_ != nullptr) connectionPane_->setFixedWidth(width() / 2);
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // On activation the pane recorded by the focusChanged handler gets the keyboard focus back.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && focusedPane_) focusedPane_->setFocus();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Closing is refused outright, and the user has to close again once the exchange ends.
  if (OffGuiWorkRunning()) {  // a module exchange is still under way
    event->ignore();
    return;
  }
  // Set before the workers are stopped, so OnWorkerCompletedHere leaves stopping the file workers
  // to this method.
  closing_ = true;
  // Cancelled first so no rename is queued behind the close.
  commandView_->CancelLabelEdit();
  // A command file in progress runs to its end; its worker may still ask the user something,
  // so it is waited for while this thread serves such requests.
  if (exporter_.Started() || importer_.Started())
    RunModule([this] {
      exporter_.Stop();
      importer_.Stop();
    });
  // Does nothing when not connected.
  Disconnect();
  SavePlacement();
  idleTimer_.stop();
  // The parameters dialog is modeless and is hidden along with the frame.
  if (paramsDlg_ != nullptr) paramsDlg_->hide();
  event->accept();
  // exitCode_ is zero unless SwitchInterfaceLanguage set a restart code.
  emit Closed(exitCode_);
}

void CMainFrame::timerEvent(QTimerEvent* event) {
  if (event->timerId() == idleTimer_.timerId()) {
    // Skipped while the window is disabled, for example while EnableMainWindow has switched it
    // off.
    if (isEnabled()) OnIdle();
  } else if (event->timerId() == portRefreshTimer_.timerId()) {
    // One-shot: stopped before the refresh so that the next port change starts it afresh.
    portRefreshTimer_.stop();
    RefreshPortsNow();
  } else if (event->timerId() == recordingTimer_.timerId()) {
    if (OffGuiWorkRunning()) return;  // the next tick polls
    bool finished = true;
    // finished starts true, so with no slot or no connection the next tick ends the recording.
    if (recordingSlot_ >= 0 && connection_.connected) {
      const int slot = recordingSlot_;
      RunModule([&] { finished = data_->store.PollRecording(data_->module, slot); });
    }
    if (finished) FinishRecording();
  } else {
    QMainWindow::timerEvent(event);
  }
}

// Undoes what RecordMessage set up: panes re-enabled, prompt hidden, timer stopped, slot cleared.
void CMainFrame::FinishRecording() {
  groupsView_->setEnabled(true);
  commandView_->setEnabled(true);
  ui_.HideOwnPrompt();
  recordingTimer_.stop();
  recordingSlot_ = -1;
  UpdateInterface();
}

// ---------------------------------------------------------------------------------------------
// Interface update

InterfaceState CMainFrame::CurrentInterfaceState() {
  const int group = groupsView_->SelectedRow();
  // The selection counts only when the command view shows the row selected on the left. For
  // example, if group row 3 is selected while the view still shows row 2, selected is -1.
  const int selected = commandView_->Row() == group ? commandView_->SelectedIndex() : -1;
  return QueryInterfaceState(data_->store, connection_.connected, busyCount_, recordingSlot_ >= 0,
                             connection_.versionId, group, selected);
}

bool CMainFrame::Enabled(int id) {
  // Dynamic ids are checked as their parent command. For example, kIdPortFirst+2 is judged as
  // kIdPort.
  if (id >= kIdPortFirst && id < kIdPortFirst + kMaxPorts) id = kIdPort;
  if (id >= kIdBuiltinLanguageFirst && id < kIdBuiltinLanguageFirst + kBuiltinLanguageCount) id = kIdSetLanguage;
  if (id >= kIdLanguageFirst && id < kIdLanguageFirst + kMaxInterfaceLanguages) id = kIdLanguage;
  // Commands marked notBuiltHere are always disabled.
  if (const CommandInfo* info = FindCommand(id); info != nullptr && info->notBuiltHere) return false;
  return CommandEnabled(CurrentInterfaceState(), id);
}

void CMainFrame::UpdateInterface() {
  const InterfaceState state = CurrentInterfaceState();
  for (const auto& [id, action] : actions_) {
    const CommandInfo* info = FindCommand(id);
    const bool enabled = (info == nullptr || !info->notBuiltHere) && CommandEnabled(state, id);
    // An action changes only when its state differs, which saves a needless change signal on every
    // idle tick.
    if (action->isEnabled() != enabled) action->setEnabled(enabled);
    if (action->isCheckable()) action->setChecked(CommandChecked(state, id));
  }
  // The combo follows the enable state of the port action.
  portCombo_->setEnabled(actions_[kIdPort]->isEnabled());
  // The parameters dialog gets the current module and connection on every update.
  if (paramsDlg_ != nullptr) paramsDlg_->SetConnection(&data_->module, connection_.connected, connection_.versionId);
}

void CMainFrame::OnIdle() {
  UpdateInterface();
  groupsView_->RefreshCounts(data_->store);
  // TakeStoreDirty chooses between a full refill and a lighter refresh of the command view.
  const bool full = data_->store.TakeStoreDirty();
  // Skipped while a label is edited, so a refill cannot take the editor away.
  if (!commandView_->Editing()) commandView_->Fill(data_->store, full);
}

void CMainFrame::SetShortcutsActive(bool active) {
  // While a label is edited the keys belong to the editor: Delete deletes text, Enter ends
  // the edit. A widget-only context switches the window's accelerators off without changing
  // what the menus show.
  for (const auto& [id, action] : actions_)
    if (!action->shortcut().isEmpty())
      action->setShortcutContext(active ? Qt::WindowShortcut : Qt::WidgetShortcut);
}

// ---------------------------------------------------------------------------------------------
// Notifications

void CMainFrame::OnGroupRowSelected(int row) {
  UpdateInterface();
  QString caption;
  // Captions by row: trigger and password rows use their description; the sound-table and message
  // rows have their own titles. Rows below the sound table are numbered groups, and the rest are
  // word sets offset by kRowToWordSet. For example, row kRowToWordSet+2 reads "Wordset 2 Command
  // List".
  if (row == model::kTriggerRow || row == model::kPasswordRow)
    caption = tr("%1 Command List").arg(CVoiceGroupsView::Description(row));
  else if (row == model::kSoundTableRow)
    caption = tr("Sentence List");
  else if (row == model::kMessageRow)
    caption = tr("Message List");
  else if (row < model::kSoundTableRow)
    caption = tr("Group %1 Command List").arg(row);
  else
    caption = tr("Wordset %1 Command List").arg(row - model::kRowToWordSet);
  rightCaption_->setText(caption);
  commandView_->SwitchToRow(data_->store, row);
  // Each request raises busyCount_, and the worker's completion lowers it by the number of
  // requests it served.
  ++busyCount_;
  // Drops any label edit that was pending for the previous group.
  labelEditTarget_ = -1;
  commandReader_.Request(row);
  UpdateInterface();
}

// May be called on a worker thread. The work is queued to the GUI thread, and the QPointer drops
// it when the frame is gone by then.
void CMainFrame::OnWorkerCompleted(CProgramThread& worker, std::uint32_t served) {
  QPointer<CMainFrame> self(this);
  QMetaObject::invokeMethod(
      this, [self, worker = &worker, served] {
        if (self) self->OnWorkerCompletedHere(worker, served);
      },
      Qt::QueuedConnection);
}

void CMainFrame::OnWorkerCompletedHere(CProgramThread* worker, std::uint32_t served) {
  // Clamped at zero: busy 1 and served 3 give 0.
  busyCount_ = std::max(0, busyCount_ - static_cast<int>(served));
  // Connect requests the command reader's row, but the reader is started only once the group
  // reader has finished.
  if (worker == &groupReader_ && connection_.connected) commandReader_.Start();
  // While closing, closeEvent stops the file workers itself.
  if ((worker == &exporter_ || worker == &importer_) && !closing_) StopFileWorker(worker);
  OnIdle();
  // labelEditTarget_ is set by CreateCommand. Once the reread is done, the new command is selected
  // and its edit begins, if renaming is allowed.
  if (labelEditTarget_ >= 0) {
    const int target = labelEditTarget_;
    labelEditTarget_ = -1;
    commandView_->SelectIndex(target);
    UpdateInterface();
    if (Enabled(kIdRenameCommand)) {
      commandView_->setFocus();
      commandView_->BeginLabelEdit(target);
    }
  }
}

void CMainFrame::StopFileWorker(CProgramThread* worker) {
  if (worker == &exporter_)
    exporter_.Stop();
  else
    importer_.Stop();
  OnIdle();
}

bool CMainFrame::EnableMainWindow(bool enable) {
  bool wasEnabled = true;
  auto change = [&] {
    wasEnabled = isEnabled();
    setEnabled(enable);
  };
  // Callable from any thread. Off the GUI thread the call blocks until the change is made, so
  // wasEnabled holds the earlier state on return.
  if (QThread::currentThread() == thread())
    change();
  else
    QMetaObject::invokeMethod(this, change, Qt::BlockingQueuedConnection);
  return wasEnabled;
}

// May be called from a worker thread. The latest values are stored first, so the single queued
// update shows whatever arrived last.
void CMainFrame::OnProgress(std::uint32_t total, std::uint32_t position) {
  progressTotal_ = total;
  progressPosition_ = position;
  // One queued update at a time: a fast reader must not flood the event queue.
  if (progressPosted_.exchange(true)) return;
  QPointer<CMainFrame> self(this);
  QMetaObject::invokeMethod(
      this, [self] {
        if (!self) return;
        // The flag is cleared before the values are read, so a report arriving meanwhile posts
        // another update.
        self->progressPosted_ = false;
        const int total = static_cast<int>(std::min<std::uint32_t>(self->progressTotal_, kProgressMax));
        const int position = static_cast<int>(std::min<std::uint32_t>(self->progressPosition_, kProgressMax));
        // A total of zero still gives a range of 0 to 1. For example, total 0 and position 5 show
        // as a full bar at 1 of 1.
        self->progressBar_->setRange(0, std::max(total, 1));
        self->progressBar_->setValue(std::min(position, std::max(total, 1)));
      },
      Qt::QueuedConnection);
}

void CMainFrame::OnLabelEditStarted() { SetShortcutsActive(false); }

void CMainFrame::OnLabelEditEnded(int index, const QString& text, bool accepted) {
  SetShortcutsActive(true);
  // Renamed once the view has closed its editor: the exchange serves events meanwhile.
  const int group = commandView_->Row();
  QMetaObject::invokeMethod(
      this, [this, group, index, text, accepted] { FinishLabelEdit(group, index, text, accepted); },
      Qt::QueuedConnection);
}

void CMainFrame::FinishLabelEdit(int group, int index, const QString& text, bool accepted) {
  if (commandView_->Row() != group) return;  // the user moved on meanwhile
  if (accepted) {
    // The acceptability check uses the encoded form, while Rename gets the normalized typed text.
    const std::string typed = model::NormalizeTypedLabel(text.toStdString());
    const std::string encoded = model::EncodeLabel(typed, model::kMaxLabelChars);
    if (data_->store.LabelIsAcceptable(group, index, encoded)) {
      RunModule([&] { data_->store.Rename(data_->module, group, index, typed); });
      // A reread of the group is counted like any other request.
      ++busyCount_;
      commandReader_.Request(group);
    }
  }
  // Runs on rejection and refusal too. The full refill then brings back the stored label.
  commandView_->SelectIndex(index);
  commandView_->Fill(data_->store, true);
  UpdateInterface();
}

void CMainFrame::OnCommandDoubleClicked(int index) {
  // In the sound table a double-click plays the entry instead of renaming it.
  if (commandView_->Row() == model::kSoundTableRow) {
    OnCommand(kIdPlaySound);
    return;
  }
  if (index >= 0 && Enabled(kIdRenameCommand)) commandView_->BeginLabelEdit(index);
}

// ---------------------------------------------------------------------------------------------
// Commands

void CMainFrame::RunModule(const std::function<void()>& work) { RunOffGuiThread(this, work); }

bool CMainFrame::Confirm(const char* text) {
  // Returns true only when the user answers Yes.
  return ui_.ShowMessage(tr(text).toStdString(), kCaptionConfirmation, kIconQuestion, kButtonsYesNo) == kResultYes;
}

void CMainFrame::OnCommand(int id) {
  // Commands are ignored while an exchange runs or a label is edited.
  if (OffGuiWorkRunning() || commandView_->Editing()) {
    // Accelerators are off while editing; menus cannot be reached while the module works.
    return;
  }
  if (!Enabled(id)) return;
  // Port and language entries carry dynamic ids and are routed to their handlers with the index
  // recovered.
  if (id >= kIdPortFirst && id < kIdPortFirst + kMaxPorts) return SelectPort(id - kIdPortFirst);
  if (id >= kIdBuiltinLanguageFirst && id < kIdBuiltinLanguageFirst + kBuiltinLanguageCount)
    return SetBuiltinLanguage(id - kIdBuiltinLanguageFirst);
  if (id >= kIdLanguageFirst && id < kIdLanguageFirst + kMaxInterfaceLanguages)
    return SwitchInterfaceLanguage(id - kIdLanguageFirst);
  switch (id) {
    case kIdConnect: return Connect();
    case kIdDisconnect: return Disconnect();
    case kIdGenerateCode: return GenerateCode(this, *data_, ui_, settings_, builtinLanguage_);
    case kIdExportCommands: return ExportOrImport(true);
    case kIdImportCommands: return ExportOrImport(false);
    case kIdExit: close(); return;
    case kIdInsertCommand: return CreateCommand(true);
    case kIdAddCommand: return CreateCommand(false);
    case kIdRemoveCommand: return RemoveCommand();
    case kIdRenameCommand: return RenameCommand();
    case kIdTrainCommand: return TrainCommand();
    case kIdEraseTraining: return EraseTraining();
    case kIdRecordMessage: return RecordMessage();
    case kIdPlayMessage: return PlayMessage();
    case kIdEraseMessage: return EraseMessage();
    case kIdTestGroup: return TestGroup();
    case kIdRecognitionSettings: return ShowRecognitionSettings();
    case kIdResetCommands:
    case kIdResetMessages:
    case kIdResetAll: return ResetMemory(id);
    case kIdPlaySound: return PlaySound();
    // The page owns its handlers; the loader needs the port, so both run only disconnected.
    case kIdUpdateCustomData: return soundTableDlg_->ShowCustomData();
    case kIdUpdateFirmware: return soundTableDlg_->UpdateFirmware();
    case kIdConfigurePins: return OpenPinControl();
    case kIdDialTones: return OpenDialTones();
    case kIdSonicNet: return OpenSonicNet();
    case kIdLipSync: return OpenLipSync();
    case kIdAbout: return ShowAbout();
    default: return;  // popups and commands of later parts of the program
  }
}

void CMainFrame::Connect() {
  if (connection_.connected) return;
  const std::string port = ports_.ConfiguredPort();
  // The values are captured before connecting, so MarkApplied records exactly what was sent.
  const RecognitionValues values = paramsDlg_->Current();
  bool connected = false;
  // The exchange works on a copy, which is written back after RunModule returns.
  ConnectionState state = connection_;
  RunModule([&] { connected = ConnectModule(*data_, port, state, *this); });
  connection_ = state;
  if (!connected) {
    // After a failure, connected is forced false whatever the copy holds.
    connection_.connected = false;
    UpdateInterface();
    return;
  }
  // Only what the module took counts as applied: after a failure Apply offers the values again.
  if (connection_.settingsApplied) paramsDlg_->MarkApplied(values);
  builtinLanguage_ = connection_.language;
  // The built-in language list is rebuilt for the connected version, with the module's language
  // checked.
  FillBuiltinLanguages(BuiltinLanguageCount(connection_.versionId));
  // Start and request the group reader, and the command reader for the selected row.
  groupReader_.Request(Void{});
  ++busyCount_;
  groupReader_.Start();
  const int group = groupsView_->SelectedRow();
  // A command reread is requested only when a group is selected. It runs once the group reader has
  // finished.
  if (group >= 0) {
    commandReader_.Request(group);
    ++busyCount_;
  }
  UpdateInterface();
}

void CMainFrame::OnConnectionChanged(const ConnectionState& state) {
  // Runs directly on the GUI thread, since a blocking queued call to its own thread would
  // deadlock. From other threads it blocks until the frame has taken the state.
  QMetaObject::invokeMethod(
      this, [this, state] {
        connection_ = state;
        UpdateInterface();
        OnIdle();
        repaint();
      },
      QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

void CMainFrame::OnModelReset(const ConnectionState& state) {
  QMetaObject::invokeMethod(
      this, [this, state] {
        // Only the version id is taken over here; the group list is refilled from the store.
        connection_.versionId = state.versionId;
        groupsView_->Fill(data_->store);
      },
      QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

WordSetLabelTables CMainFrame::WordSetLabels(int language) { return model::DefaultWordSetLabels(language); }

RecognitionSettings CMainFrame::StoredRecognitionSettings() {
  RecognitionValues values;
  // The dialog is read on the GUI thread; other threads wait for the read.
  auto read = [&] { values = paramsDlg_->Current(); };
  if (QThread::currentThread() == thread())
    read();
  else
    QMetaObject::invokeMethod(this, read, Qt::BlockingQueuedConnection);
  return ToRecognitionSettings(values);
}

void CMainFrame::Disconnect() {
  if (!connection_.connected) return;
  ConnectionState state = connection_;
  // Marked disconnected before the exchange, so UpdateInterface disables connected commands during
  // it.
  connection_.connected = false;
  UpdateInterface();
  RunModule([&] {
    // The readers are stopped inside the disconnect sequence, through the callback handed to it.
    DisconnectModule(*data_, state, *this, [this] {
      groupReader_.Stop();
      commandReader_.Stop();
    });
  });
  connection_ = state;
  connection_.connected = false;
  // A recording in progress ends with the connection, and the panes it disabled come back.
  if (recordingSlot_ >= 0 || recordingTimer_.isActive()) FinishRecording();
  groupsView_->setEnabled(true);
  commandView_->setEnabled(true);
  UpdateInterface();
}

void CMainFrame::ExportOrImport(bool exporting) {
  const QString filter = tr("Command Files (*.vrcmd)");
  QString path;
  if (gFileChooser) {
    path = gFileChooser(exporting);
  } else if (exporting) {
    QFileDialog dialog(this, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets ".vrcmd" added.
    dialog.setDefaultSuffix(QStringLiteral("vrcmd"));
    if (dialog.exec() == QDialog::Accepted) path = dialog.selectedFiles().value(0);
  } else {
    path = QFileDialog::getOpenFileName(this, QString(), QString(), filter);
  }
  // A cancelled dialog or an empty path from the hook does nothing.
  if (path.isEmpty()) return;
  // Counted like a reader request; OnWorkerCompletedHere lowers the count when the worker
  // completes.
  ++busyCount_;
  if (exporting) {
    exporter_.Request(path.toStdString());
    exporter_.Start();
  } else {
    importer_.Request(path.toStdString());
    importer_.Start();
  }
  UpdateInterface();
}

void CMainFrame::CreateCommand(bool insert) {
  const int group = groupsView_->SelectedRow();
  const int selected = commandView_->SelectedIndex();
  // Inserting needs a selected command to insert at, while appending needs only a group.
  if (group < 0 || (insert && selected < 0)) return;
  const int count = data_->store.CountOf(group);
  if (!insert && count < 0) return;
  // Insert uses the selected index and append uses the count. For example, a group of 4 commands
  // appends at position 4.
  const int position = insert ? selected : count;
  bool created = false;
  RunModule([&] { created = data_->store.CreateCommand(data_->module, group, position); });
  UpdateInterface();
  if (!created) return;
  ++busyCount_;
  // After the reread, the new command is selected and its label edit begins.
  labelEditTarget_ = position;
  commandReader_.Request(group);
  commandView_->Fill(data_->store, true);
}

void CMainFrame::RemoveCommand() {
  const int group = groupsView_->SelectedRow();
  const int selected = commandView_->SelectedIndex();
  if (group < 0 || selected < 0) return;
  if (!Confirm(kConfirmRemove)) return;
  RunModule([&] { data_->store.RemoveCommand(data_->module, group, selected); });
  UpdateInterface();
  ++busyCount_;
  commandReader_.Request(group);
  commandView_->Fill(data_->store, true);
}

void CMainFrame::RenameCommand() {
  const int selected = commandView_->SelectedIndex();
  if (selected < 0) return;
  commandView_->setFocus();
  commandView_->BeginLabelEdit(selected);
}

bool CMainFrame::RunTrainingPhase(int group, int index, const QString& label, int phase, std::int32_t& outcome) {
  int result = QDialog::Rejected;
  // The training dialog is shown again as long as it is accepted and the module timed out. outcome
  // holds the last run's result.
  do {
    CTrainingDlg dialog(*data_, ui_, group, index, label, phase, this);
    result = dialog.exec();
    outcome = dialog.Outcome();
    UpdateInterface();
    OnIdle();
  } while (result == QDialog::Accepted && outcome == CVoiceModule::kOutcomeTimedOut);
  return result == QDialog::Accepted;
}

void CMainFrame::TrainCommand() {
  const int group = groupsView_->SelectedRow();
  const int index = commandView_->SelectedIndex();
  if (group < 0 || index < 0) return;
  CommandSnapshot command;
  const QString label = data_->store.TryReadCommand(group, index, command)
                            ? QString::fromStdString(model::DecodeLabel(command.label))
                            : QString();
  std::int32_t outcome = CVoiceModule::kOutcomeFailed;
  if (!RunTrainingPhase(group, index, label, 1, outcome)) return;
  // Outcomes at or above kBuiltInTriggerIndex name a command to flash, highlighted when it is the
  // trained one. Any other outcome except kOutcomeNoConflict ends training after phase one.
  if (outcome >= model::kBuiltInTriggerIndex) {
    commandView_->Flash(outcome, outcome == index);
  } else if (outcome != CVoiceModule::kOutcomeNoConflict) {
    return;
  }
  if (!RunTrainingPhase(group, index, label, 2, outcome)) return;
  if (outcome >= model::kBuiltInTriggerIndex) commandView_->Flash(outcome, outcome == index);
}

void CMainFrame::EraseTraining() {
  const int group = groupsView_->SelectedRow();
  const int index = commandView_->SelectedIndex();
  if (group < 0 || index < 0) return;
  if (!Confirm(kConfirmEraseTraining)) return;
  RunModule([&] { data_->store.EraseTraining(data_->module, group, index); });
  UpdateInterface();
  OnIdle();
}

void CMainFrame::RecordMessage() {
  if (groupsView_->SelectedRow() != model::kMessageRow) return;
  const int slot = commandView_->SelectedIndex();
  if (slot < 0) return;
  // A second press while recording stops the module instead of starting anew.
  if (recordingSlot_ >= 0) {
    // Stops the module; the recording timer sees the slot finished.
    RunModule([&] {
      // The module object is locked for the send, so no other exchange talks to it meanwhile.
      std::lock_guard lock(data_->module);
      if (CVoiceProxy* proxy = data_->module.CurrentTransport()) proxy->SendCommand(kStopRecording, {});
    });
    return;
  }
  bool started = false;
  RunModule([&] { started = data_->store.StartRecording(data_->module, slot); });
  if (!started) return;
  // The timer polls the slot until the module reports the recording finished.
  recordingTimer_.start(kRecordingPollMs, this);
  recordingSlot_ = slot;
  UpdateInterface();
  ui_.ShowOwnPrompt(tr(kRecordingPrompt), commandView_);
  // The panes stay disabled until FinishRecording, so the selection cannot change during the
  // recording.
  groupsView_->setEnabled(false);
  commandView_->setEnabled(false);
}

void CMainFrame::PlayMessage() {
  if (groupsView_->SelectedRow() != model::kMessageRow) return;
  const int slot = commandView_->SelectedIndex();
  if (slot < 0) return;
  RunModule([&] { data_->store.PlayMessage(data_->module, slot); });
}

void CMainFrame::EraseMessage() {
  if (groupsView_->SelectedRow() != model::kMessageRow) return;
  const int slot = commandView_->SelectedIndex();
  if (slot < 0) return;
  if (!Confirm(kConfirmEraseMessage)) return;
  RunModule([&] { data_->store.EraseMessage(data_->module, slot); });
  UpdateInterface();
  OnIdle();
}

void CMainFrame::TestGroup() {
  const int group = groupsView_->SelectedRow();
  if (group < 0) return;
  std::int32_t outcome = CVoiceModule::kOutcomeFailed;
  RunModule([&] { outcome = data_->store.Test(data_->module, group); });
  // Outcomes below kBuiltInTriggerIndex mean no command to flash.
  if (outcome < model::kBuiltInTriggerIndex) return;
  // -1 is the built-in trigger row only in the trigger group.
  if (outcome == model::kBuiltInTriggerIndex && group != model::kTriggerRow) return;
  commandView_->Flash(outcome, true);
}

void CMainFrame::ShowRecognitionSettings() {
  // Modeless: the frame stays usable while the dialog is open.
  paramsDlg_->show();
  paramsDlg_->raise();
  paramsDlg_->activateWindow();
}

void CMainFrame::LoadWordSetLabels(int language) {
  data_->store.LoadWordSetLabels(WordSetLabels(language));
  commandView_->Fill(data_->store, true);
}

void CMainFrame::SetBuiltinLanguage(int language) {
  if (!Enabled(kIdSetLanguage)) return;
  bool set = false;
  RunModule([&] { set = data_->module.SetLanguage(language); });
  if (!set) return;
  builtinLanguage_ = language;
  const QList<QAction*> entries = builtinGroup_->actions();
  // The menu may hold fewer entries than the language index, hence the check.
  if (language < entries.size()) entries[language]->setChecked(true);
  LoadWordSetLabels(language);
}

void CMainFrame::ResetMemory(int id) {
  const char* question = id == kIdResetCommands   ? kConfirmResetCommands
                         : id == kIdResetMessages ? kConfirmResetMessages
                                                  : kConfirmResetAll;
  const std::int32_t what = id == kIdResetCommands   ? CVoiceModule::kResetCommands
                            : id == kIdResetMessages ? CVoiceModule::kResetMessages
                                                     : CVoiceModule::kResetAll;
  if (!Confirm(question)) return;
  bool reset = false;
  RunModule([&] { reset = data_->module.ResetMemory(what); });
  if (!reset) return;
  // Traced: Reset Commands clears (true, false), Reset Messages clears (false, true) and Reset All
  // clears (true, true).
  data_->store.ClearAfterReset(id != kIdResetMessages, id != kIdResetCommands);
  UpdateInterface();
  OnIdle();
  ui_.ShowMessage(tr(kResetDone).toStdString(), kCaptionInformation, kIconInformation);
}

void CMainFrame::PlaySound() {
  if (groupsView_->SelectedRow() != model::kSoundTableRow) return;
  const int index = commandView_->SelectedIndex();
  if (index < 0) return;
  RunModule([&] { data_->module.PlaySentence(index, kPlaySoundLevel); });
}

// The tool dialogs own their handlers; the frame opens them and then looks at its commands
// again. Sonic net and lip-sync keep their timers and enable rules running in their own
// modal loop (QDialog::exec), and the window is blocked behind them meanwhile.

void CMainFrame::OpenPinControl() {
  // The number of pins offered depends on the connected module's version.
  CPinControlDlg dialog(*data_, PinCountForVersion(connection_.versionId), this);
  dialog.exec();
  UpdateInterface();
}

void CMainFrame::OpenDialTones() {
  CToneDlg dialog(*data_, this);
  dialog.exec();
  UpdateInterface();
}

void CMainFrame::OpenSonicNet() {
  CSonicDlg dialog(*data_, ui_, connection_.connected, DefaultTokenToolEnvironment(), this);
  const int result = dialog.exec();
  UpdateInterface();
  // Only an accepted dialog shows the notice.
  if (result == QDialog::Accepted) ui_.ShowMessage(CSonicDlg::tr(kTokenMixNotice).toStdString(), kCaptionInformation, kIconInformation);
}

void CMainFrame::OpenLipSync() {
  CLipsyncDlg dialog(*data_, connection_.connected, this);
  dialog.exec();
  UpdateInterface();
}

void CMainFrame::ShowAbout() {
  CAboutDlg dialog(this);
  dialog.exec();
}

void CMainFrame::SwitchInterfaceLanguage(int index) {
  if (!Enabled(kIdLanguage)) return;
  // The exit code carries the language index, so index 2 gives kRestartExitCodeBase+2. closeEvent
  // hands it on through Closed.
  exitCode_ = kRestartExitCodeBase + index;
  close();
}

}  // namespace desk
