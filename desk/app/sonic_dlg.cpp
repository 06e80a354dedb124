/*
 * Builds and drives the sonic token dialog, a Qt window with two kinds of work. Some handlers
 * exchange tokens with the voice module held in the program data. The others run the token program
 * as a child process to play a token or write token wave files. Every handler first checks State
 * (connected, listening), and UpdateRules re-applies kRules to the control map after each change
 * of that state. Module calls and child runs go through RunOffGuiThread, and their results are
 * read after it returns. Continuous listening is a cycle: Listen starts the timer, timerEvent
 * polls on each tick, and StopListening or EndListening stop it.
 */
#include "desk/app/sonic_dlg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtCore/QTimerEvent>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <array>
#include <cstdio>
#include <string>

#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "desk/app/command_table.h"
#include "desk/app/gui_wait.h"
#include "desk/app/header_band.h"
#include "desk/app/icons.h"
#include "desk/app/qt_user_interface.h"
#include "desk/app/wave_player.h"
#include "desk/model/program_data.h"
#include "desk/update/update_texts.h"

namespace desk {
namespace {

// Name of the token program run as a child; BlipwavePath joins it to the program folder.
constexpr const char* kTokenProgram = "blipwave";
// Ramps of 6 ms soften the tones' edges; a played token is 3 dB below full scale, written
// files 6 dB (half scale), as the module's own sound tables expect them.
constexpr const char* kRampMs = "6";
constexpr const char* kPlayAttenuationDb = "3";
constexpr const char* kFileAttenuationDb = "6";
// QTemporaryFile replaces the XXXXXX with unique characters, and Play strips the 4-character
// ".tmp" to get the root it passes to the program.
constexpr const char* kTemporaryPattern = "tokXXXXXX.tmp";
constexpr int kTemporaryExtensionLength = 4;  // ".tmp"
constexpr const char* kWaveExtension = ".wav";

// Texts marked for translation in the dialog's context; tr() translates them where they are used,
// with %1 filled by the token number.
constexpr const char* kContinuousListening = QT_TRANSLATE_NOOP("desk::CSonicDlg", "Continuos listening...");
constexpr const char* kReceivedListening = QT_TRANSLATE_NOOP("desk::CSonicDlg", "Received Token %1. Now listening...");
constexpr const char* kReceived = QT_TRANSLATE_NOOP("desk::CSonicDlg", "Received Token %1");
// %1 is the folder, %2 and %3 the name root, %4 the last token as three digits, e.g. "015" for
// short tokens or "255" for long ones.
constexpr const char* kGenerateQuestion = QT_TRANSLATE_NOOP(
    "desk::CSonicDlg",
    "The generated files will be saved in the folder:\r\n    \"%1\"\r\nwith file names in the range:\r\n"
    "    \"%2_000.wav\"    to    \"%3_%4.wav\"\r\n\r\nDo you want to proceed?");
// ReportToolFailure appends the tool's last output line, then either the exit code or a system
// error text.
constexpr const char* kToolFailed = QT_TRANSLATE_NOOP("desk::CSonicDlg", "Could not run the sound token generator.\n");

using S = CSonicDlg::State;
using Rule = ControlRule<S>;
// Module controls need a connected module and no listening under way; Listen only needs the
// module, because while listening it is the Stop button.
bool ConnectedAndQuiet(const S& s) { return s.connected && !s.listening; }
// Token and computer controls work without a module but rest while a listening is under way.
bool Quiet(const S& s) { return !s.listening; }
// Generating and playing tokens need no module; the module's own functions need one.
constexpr std::array kRules = {
    Rule{CSonicDlg::kSendId, ConnectedAndQuiet},
    Rule{CSonicDlg::kListenId, [](const S& s) { return s.connected; }},
    Rule{CSonicDlg::kDelayId, ConnectedAndQuiet},
    Rule{CSonicDlg::kTimeoutId, ConnectedAndQuiet},
    Rule{CSonicDlg::kRejectionId, ConnectedAndQuiet},
    Rule{CSonicDlg::kIndexId, Quiet},
    Rule{CSonicDlg::kShortId, Quiet},
    Rule{CSonicDlg::kLongId, Quiet},
    Rule{CSonicDlg::kPlayId, Quiet},
    Rule{CSonicDlg::kGenerateId, Quiet},
};

// The child's output is kept only for its last line, which says why a run failed.
class CLastLine : public platform::IChildOutputSink {
 public:
  // Keeps the latest non-empty line. A lone carriage return is ignored and a leading one is
  // dropped, so "\r50%" is stored as "50%".
  void OnChildLine(const std::string& line, std::uint32_t) override {
    if (!line.empty() && line != "\r") last = line[0] == '\r' ? line.substr(1) : line;
  }
  // Nothing to do here, because the result comes back from CChildRunner::Run.
  void OnChildFinished(platform::ResultWord, std::uint32_t) override {}
  std::string last;
};

// Asks for a save name that starts as "token"; an empty result means the dialog was cancelled, and
// Generate then gives up.
QString ChooseTokenFile(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.selectFile(QStringLiteral("token"));
  dialog.setOption(QFileDialog::ReadOnly, false);
  // The name is a root: the files get "_NNN.wav" appended, so an existing "token" file is
  // not what would be overwritten.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // value(0) gives an empty string if the dialog was accepted with no file selected.
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// With no program folder, the bare program name is used as given.
std::string BlipwavePath(const std::string& programFolder) {
  return programFolder.empty() ? std::string(kTokenProgram) : programFolder + "/" + kTokenProgram;
}

}  // namespace

// Production wiring; openFolder hands the folder to the desktop as a local-file URL and ignores
// whether that worked.
TokenToolEnvironment DefaultTokenToolEnvironment() {
  TokenToolEnvironment environment;
  environment.programFolder = platform::ProgramFolder();
  environment.chooseFile = ChooseTokenFile;
  environment.playWave = PlayWaveFile;
  environment.openFolder = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
  return environment;
}

// Tokens are numbered from 0, so 4 bits give 0..15 and 8 bits give 0..255.
int LastToken(bool longTokens) { return longTokens ? 255 : 15; }

// The arguments are bits, first token, last token and root, then the ramp and attenuation options.
// First and last are both the chosen token. Example: long token 7 with root /tmp/tokAb3 gives "8 7
// 7 /tmp/tokAb3 -u 6 -d 6 -a 3".
std::vector<std::string> TokenPlayCommand(const std::string& programFolder, bool longTokens, int token,
                                          const std::string& root) {
  const std::string number = std::to_string(token);
  return {BlipwavePath(programFolder), std::to_string(longTokens ? kLongTokenBits : kShortTokenBits),
          number, number, root, "-u", kRampMs, "-d", kRampMs, "-a", kPlayAttenuationDb};
}

// Same layout over the whole range 0..LastToken with the file attenuation; short tokens give "4 0
// 15 root ... -a 6".
std::vector<std::string> TokenGenerateCommand(const std::string& programFolder, bool longTokens,
                                              const std::string& root) {
  return {BlipwavePath(programFolder), std::to_string(longTokens ? kLongTokenBits : kShortTokenBits),
          "0", std::to_string(LastToken(longTokens)), root, "-u", kRampMs, "-d", kRampMs, "-a", kFileAttenuationDb};
}

// Builds the token, module and computer groups and records every control by identifier in
// controls_. It then wires the handlers and applies the rules once, so the connected flag passed
// in decides which module controls start enabled.
CSonicDlg::CSonicDlg(CProgramData& data, CQtUserInterface& ui, bool connected, TokenToolEnvironment environment,
                     QWidget* parent)
    : QDialog(parent), data_(data), ui_(ui), environment_(std::move(environment)) {
  setObjectName(QStringLiteral("SonicNet"));
  setWindowTitle(tr("Sonic Net"));
  state_.connected = connected;
  auto* header = new CHeaderBand(tr("Orvani ZodorIda\u2122 Test"), tr("Send or receive a special sound token"),
                                 NamedIcon("sonic"), this);

  auto* token = new QGroupBox(tr("Token"), this);
  index_ = new QSpinBox(token);
  // The index starts in the short range, matching short_ being checked just below.
  index_->setRange(0, LastToken(false));
  short_ = new QRadioButton(tr("Short (&4-bits)"), token);
  long_ = new QRadioButton(tr("Long (&8-bits)"), token);
  short_->setChecked(true);
  auto* indexLabel = new QLabel(tr("&Index:"), token);
  indexLabel->setBuddy(index_);
  auto* tokenGrid = new QGridLayout(token);
  tokenGrid->addWidget(indexLabel, 0, 0);
  tokenGrid->addWidget(index_, 0, 1);
  tokenGrid->addWidget(short_, 0, 2);
  tokenGrid->addWidget(long_, 0, 3);
  tokenGrid->setColumnStretch(4, 1);

  auto* module = new QGroupBox(tr("Module"), this);
  delay_ = new QSpinBox(module);
  timeout_ = new QSpinBox(module);
  // Both boxes start at 0. A zero delay makes Send keep the dialog open, and a zero timeout makes
  // Listen go continuous.
  for (QSpinBox* box : {delay_, timeout_}) {
    box->setRange(0, kMaxMilliseconds);
    box->setValue(0);
    box->setSuffix(tr(" ms"));
  }
  rejection_ = new QSlider(Qt::Horizontal, module);
  rejection_->setRange(0, kMaxRejection);
  rejection_->setTickPosition(QSlider::TicksBelow);
  rejection_->setTickInterval(1);
  rejection_->setPageStep(1);
  // The slider covers 0..kMaxRejection with one tick per value, and its label below follows it
  // through valueChanged.
  rejection_->setValue(kInitialRejection);
  rejectionText_ = new QLabel(QString::number(kInitialRejection), module);
  rejectionText_->setMinimumWidth(16);
  auto* send = new QPushButton(tr("&Send"), module);
  listen_ = new QPushButton(tr("&Listen"), module);
  auto* delayLabel = new QLabel(tr("&Delay:"), module);
  delayLabel->setBuddy(delay_);
  auto* timeoutLabel = new QLabel(tr("&Timeout:"), module);
  timeoutLabel->setBuddy(timeout_);
  auto* rejectionLabel = new QLabel(tr("&Rejection:"), module);
  rejectionLabel->setBuddy(rejection_);
  auto* moduleGrid = new QGridLayout(module);
  moduleGrid->addWidget(delayLabel, 0, 0);
  moduleGrid->addWidget(delay_, 0, 1, 1, 2);
  moduleGrid->addWidget(send, 0, 3);
  moduleGrid->addWidget(timeoutLabel, 1, 0);
  moduleGrid->addWidget(timeout_, 1, 1, 1, 2);
  moduleGrid->addWidget(listen_, 1, 3);
  moduleGrid->addWidget(rejectionLabel, 2, 0);
  moduleGrid->addWidget(rejection_, 2, 1);
  moduleGrid->addWidget(rejectionText_, 2, 2);
  moduleGrid->setColumnStretch(1, 1);

  auto* computer = new QGroupBox(tr("Computer"), this);
  auto* play = new QPushButton(tr("&Play"), computer);
  auto* generate = new QPushButton(tr("&Generate ..."), computer);
  auto* computerRow = new QHBoxLayout(computer);
  computerRow->addWidget(play);
  computerRow->addWidget(generate);
  computerRow->addStretch(1);

  auto* close = new QPushButton(tr("Close"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);
  // No button becomes the default when it gets focus, so Enter does not fire Send, Listen, Play,
  // Generate or Close.
  for (QPushButton* button : {send, listen_, play, generate, close}) button->setAutoDefault(false);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 10, 12, 12);
  body->setSpacing(10);
  body->addWidget(token);
  body->addWidget(module);
  body->addWidget(computer);
  body->addLayout(buttons);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(header);
  column->addLayout(body);

  // Maps identifiers to widgets for ApplyControlRules and Control(); the rejection text and Close
  // have no entry in kRules.
  controls_ = {{kIndexId, index_},       {kShortId, short_},     {kLongId, long_},
               {kDelayId, delay_},       {kTimeoutId, timeout_}, {kRejectionId, rejection_},
               {kRejectionTextId, rejectionText_}, {kSendId, send}, {kListenId, listen_},
               {kPlayId, play},          {kGenerateId, generate}, {kCloseId, close}};
  // Only long_ is connected. Checking short_ unchecks long_, because both are auto-exclusive in
  // the same group box, and long_ then emits toggled(false) here.
  connect(long_, &QRadioButton::toggled, this, [this](bool on) { SetLongTokens(on); });
  connect(rejection_, &QSlider::valueChanged, this,
          [this](int value) { rejectionText_->setText(QString::number(value)); });
  connect(send, &QPushButton::clicked, this, &CSonicDlg::Send);
  connect(listen_, &QPushButton::clicked, this, &CSonicDlg::Listen);
  connect(play, &QPushButton::clicked, this, &CSonicDlg::Play);
  connect(generate, &QPushButton::clicked, this, &CSonicDlg::Generate);
  connect(close, &QPushButton::clicked, this, &CSonicDlg::reject);
  // Applies the rules once so the controls match the starting state.
  UpdateRules();
}

CSonicDlg::~CSonicDlg() {
  // Closing ends the listening; a dialog destroyed while it listens still leaves the
  // module stopped.
  if (state_.listening) {
    timer_.stop();
    data_.module.Interrupt();
    ui_.HideOwnPrompt();
  }
}

int CSonicDlg::Bits() const { return long_->isChecked() ? kLongTokenBits : kShortTokenBits; }

// Keeps both radio buttons and the index range in step, whether called from the signal or directly
// by a test. Each setChecked runs only when the state differs, so the re-entry through toggled
// ends at once.
void CSonicDlg::SetLongTokens(bool longTokens) {
  if (long_->isChecked() != longTokens) long_->setChecked(longTokens);  // comes back here
  if (short_->isChecked() == longTokens) short_->setChecked(!longTokens);
  // A shorter range lowers an index above it to the range's top.
  index_->setRange(0, LastToken(longTokens));
}

// Returns without effect when there is no module or a listening is under way.
void CSonicDlg::Send() {
  if (!state_.connected || state_.listening) return;
  // interpretText commits text still being typed into the spin boxes, so value() sees it.
  index_->interpretText();
  delay_->interpretText();
  const int bits = Bits(), token = index_->value(), delay = delay_->value();
  bool sent = false;
  CVoiceModule& module = data_.module;
  // sent is read only after RunOffGuiThread returns, so the references captured by [&] are still
  // live while the work runs.
  RunOffGuiThread(this, [&] { sent = module.SendToken(bits, token, delay); });
  // A delayed token waits in the module for the next sound: the dialog closes and the main
  // window says how to make that sound.
  if (sent && delay >= 1) accept();
}

// While listening, the button acts as Stop. With a nonzero timeout it is one receive that returns
// a result; with timeout 0 it starts continuous listening, which timerEvent polls.
void CSonicDlg::Listen() {
  if (state_.listening) return StopListening();
  if (!state_.connected) return;
  index_->interpretText();
  timeout_->interpretText();
  const int bits = Bits(), rejection = rejection_->value(), timeout = timeout_->value();
  // -1 stands for no token heard.
  std::int32_t token = -1;
  bool listened = false;
  CVoiceModule& module = data_.module;
  RunOffGuiThread(this, [&] { listened = module.ReceiveToken(bits, rejection, timeout, token); });
  // A failed exchange leaves the dialog state unchanged.
  if (!listened) return;
  if (timeout != 0) {
    // A timeout without a token has been told by the module layer.
    if (token >= 0) {
      index_->setValue(token);
      ui_.ShowMessage(tr(kReceived).arg(token).toStdString(), kCaptionInformation, kIconInformation);
    }
    return;
  }
  // The state is set first so that UpdateRules disables every ruled control except Listen, which
  // now reads Stop; the timer then polls every kPollIntervalMs (500 ms).
  state_.listening = true;
  listen_->setText(tr("St&op"));
  timer_.start(kPollIntervalMs, this);
  UpdateRules();
  ui_.ShowOwnPrompt(tr(kContinuousListening), this);
}

// Timers other than timer_ go to QDialog.
void CSonicDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) return QDialog::timerEvent(event);
  // A tick is skipped while the previous one or any other off-GUI work is still running, so it
  // does not start a module call on top of another.
  if (!state_.listening || tickRunning_ || OffGuiWorkRunning()) return;
  tickRunning_ = true;
  const int bits = Bits(), rejection = rejection_->value();
  std::int32_t token = -1;
  bool received = false, listening = true;
  CVoiceModule& module = data_.module;
  RunOffGuiThread(this, [&] {
    // The poll passes bits 0, rejection 0 and timeout -1; a token is shown only when the call
    // succeeds and the token is at least 0.
    received = module.ReceiveToken(0, 0, -1, token);
    std::int32_t unused = -1;
    // The module stops listening once it has heard a token: it listens again at once.
    if (received) listening = module.ReceiveToken(bits, rejection, 0, unused);
  });
  tickRunning_ = false;
  // If listening ended while the tick ran, its result is dropped.
  if (!state_.listening) return;
  if (received && token >= 0) {
    index_->setValue(token);
    ui_.ShowOwnPrompt(tr(kReceivedListening).arg(token), this);
  }
  // The module did not take the new listening (shown by the module layer): nothing to stop.
  if (!listening) EndListening();
}

// Interrupts the module, then resets the dialog. It does nothing when not listening, so reject can
// call it unconditionally.
void CSonicDlg::StopListening() {
  if (!state_.listening) return;
  timer_.stop();
  CVoiceModule& module = data_.module;
  RunOffGuiThread(this, [&] { module.Interrupt(); });
  EndListening();
}

// Resets the timer, the state, the button text and the prompt without touching the module, for
// when the module has already stopped.
void CSonicDlg::EndListening() {
  timer_.stop();
  state_.listening = false;
  listen_->setText(tr("&Listen"));
  ui_.HideOwnPrompt();
  UpdateRules();
}

// Runs the program with environment_.programFolder as its working folder and returns the runner's
// result word; lastLine gets the last non-empty output line, or stays empty.
platform::ResultWord CSonicDlg::RunTokenTool(const std::vector<std::string>& argv, std::string& lastLine) {
  platform::ChildCommand command;
  command.argv = argv;
  command.workingFolder = environment_.programFolder;
  platform::CChildRunner runner;
  CLastLine output;
  const platform::ResultWord result = runner.Run(command, output);
  lastLine = output.last;
  return result;
}

// The message is built from the fixed text, then the tool's last line if any, then either the exit
// code (when the child ran) or the system error text for the result.
void CSonicDlg::ReportToolFailure(platform::ResultWord result, const std::string& lastLine) {
  std::string text = tr(kToolFailed).toStdString();
  if (!lastLine.empty()) text += lastLine + "\n";
  if (platform::ChildRan(result)) {
    // kTextReturnCode is a printf format taking the exit code; snprintf truncates anything beyond
    // the 64 bytes.
    char code[64];
    std::snprintf(code, sizeof code, update::kTextReturnCode, platform::ChildExitCode(result));
    text += code;
  } else {
    text += std::string(update::kTextSystemError) + platform::ErrorText(result);
  }
  ui_.ShowMessage(text, kCaptionError, kIconError);
}

// Reserves a unique temp name, renames it to ROOT_NNN.wav, runs the program for that one token,
// plays the file and deletes it. Example: "/tmp/tokAb3xYz.tmp" with token 7 gives root
// "/tmp/tokAb3xYz" and wave "/tmp/tokAb3xYz_007.wav".
void CSonicDlg::Play() {
  if (state_.listening) return;
  index_->interpretText();
  const bool longTokens = long_->isChecked();
  const int token = index_->value();
  QTemporaryFile temporary(QDir::tempPath() + QLatin1Char('/') + QLatin1String(kTemporaryPattern));
  // The file must outlive close() so that its unique name stays reserved until the rename.
  temporary.setAutoRemove(false);
  // With no temp file there is nothing to play, and nothing is reported.
  if (!temporary.open()) return;
  const QString temporaryPath = temporary.fileName();
  temporary.close();
  const QString base = temporaryPath.left(temporaryPath.size() - kTemporaryExtensionLength);
  const QString wave = QStringLiteral("%1_%2%3").arg(base).arg(token, 3, 10, QLatin1Char('0')).arg(kWaveExtension);
  // The rename takes the wave's name before the program runs, so a clash with another file shows
  // up here.
  if (!QFile::rename(temporaryPath, wave)) {
    QFile::remove(temporaryPath);  // nothing to play; the empty file is not left behind
    return;
  }
  platform::ResultWord result = 0;
  std::string lastLine;
  RunOffGuiThread(this, [&] {
    result = RunTokenTool(TokenPlayCommand(environment_.programFolder, longTokens, token, base.toStdString()),
                          lastLine);
    // The wave is played only after a successful run, and playWave's return value is not checked.
    if (platform::ChildSucceeded(result) && environment_.playWave) environment_.playWave(wave.toStdString());
  });
  // Removed whether or not the run succeeded.
  QFile::remove(wave);
  if (!platform::ChildSucceeded(result)) ReportToolFailure(result, lastLine);
}

// Asks for a root name, confirms the folder and file range with the user, writes every token of
// the chosen length, and opens the folder only on success.
void CSonicDlg::Generate() {
  if (state_.listening || !environment_.chooseFile) return;
  const QString chosen = environment_.chooseFile(this);
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  // The folder is shown with native separators, while the root given to the program keeps Qt's "/"
  // form.
  const QString folder = QDir::toNativeSeparators(info.absolutePath());
  // The name.size() > 4 check below keeps a name that is exactly ".wav" from being chopped to
  // nothing.
  QString name = info.fileName();
  // The name is the files' root: a ".wav" typed in would give "token.wav_000.wav".
  if (name.endsWith(QLatin1String(kWaveExtension), Qt::CaseInsensitive) && name.size() > 4)
    name.chop(static_cast<int>(std::char_traits<char>::length(kWaveExtension)));
  const bool longTokens = long_->isChecked();
  const int last = LastToken(longTokens);
  const QString question = tr(kGenerateQuestion)
                               .arg(folder, name, name)
                               .arg(last, 3, 10, QLatin1Char('0'));
  // Any answer but OK ends here, before the program runs.
  if (ui_.ShowMessage(question.toStdString(), kCaptionInformation, kIconInformation, kButtonsOkCancel) != kResultOk)
    return;
  const std::string root = (info.absolutePath() + QLatin1Char('/') + name).toStdString();
  platform::ResultWord result = 0;
  std::string lastLine;
  RunOffGuiThread(this, [&] {
    result = RunTokenTool(TokenGenerateCommand(environment_.programFolder, longTokens, root), lastLine);
  });
  // On failure the folder is not opened.
  if (!platform::ChildSucceeded(result)) return ReportToolFailure(result, lastLine);
  if (environment_.openFolder) environment_.openFolder(info.absolutePath());
}

// Closing the window comes here too (QDialog's close event rejects).
void CSonicDlg::reject() {
  if (OffGuiWorkRunning()) return;  // a module exchange or a token run is under way
  // Stops any listening so the module is interrupted before the dialog closes; when idle, the call
  // does nothing.
  StopListening();
  QDialog::reject();
}

// Re-applies kRules to controls_ with the current state; it is called after each change of state_.
void CSonicDlg::UpdateRules() { ApplyControlRules<S>(kRules, state_, controls_); }

}  // namespace desk
