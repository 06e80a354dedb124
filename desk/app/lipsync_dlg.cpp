#include "desk/app/lipsync_dlg.h"

#include <QtCore/QTimerEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <array>

#include "desk/app/gui_wait.h"
#include "desk/app/header_band.h"
#include "desk/app/icons.h"
#include "desk/app/mouth_view.h"
#include "desk/model/program_data.h"

namespace desk {
namespace {

using S = CLipsyncDlg::State;
using Rule = ControlRule<S>;
constexpr std::array kRules = {
    Rule{CLipsyncDlg::kStartId, [](const S& s) { return s.connected && !s.running; }},
    Rule{CLipsyncDlg::kThresholdId, [](const S& s) { return s.connected && !s.running; }},
    Rule{CLipsyncDlg::kTimeoutId, [](const S& s) { return s.connected && !s.running; }},
    Rule{CLipsyncDlg::kStopId, [](const S& s) { return s.connected && s.running; }},
};

}  // namespace

CLipsyncDlg::CLipsyncDlg(CProgramData& data, bool connected, QWidget* parent) : QDialog(parent), data_(data) {
  setObjectName(QStringLiteral("LipSync"));
  setWindowTitle(tr("Lip-Sync"));
  state_.connected = connected;
  auto* header = new CHeaderBand(tr("Orvani Lip-Sync Test"), tr("Show a virtual mouth synchronized to speech"),
                                 NamedIcon("lipsync"), this);
  mouth_ = new CMouthView(this);

  threshold_ = new QSpinBox(this);
  threshold_->setRange(0, kMaxThreshold);
  // The value the hint below calls the default.
  threshold_->setValue(kInitialThreshold);
  timeout_ = new QSpinBox(this);
  timeout_->setRange(0, kMaxTimeoutSeconds);
  timeout_->setValue(0);
  auto* thresholdLabel = new QLabel(tr("T&hreshold:"), this);
  thresholdLabel->setBuddy(threshold_);
  auto* timeoutLabel = new QLabel(tr("T&imeout (s):"), this);
  timeoutLabel->setBuddy(timeout_);
  auto* fields = new QGridLayout;
  fields->addWidget(thresholdLabel, 0, 0);
  fields->addWidget(threshold_, 0, 1);
  fields->addWidget(new QLabel(tr("(range 0-1023, default 270)"), this), 0, 2);
  fields->addWidget(timeoutLabel, 1, 0);
  fields->addWidget(timeout_, 1, 1);
  fields->addWidget(new QLabel(tr("(time 1-255, 0=infinite)"), this), 1, 2);
  fields->setColumnStretch(2, 1);

  auto* start = new QPushButton(tr("&Start"), this);
  auto* stop = new QPushButton(tr("Sto&p"), this);
  auto* close = new QPushButton(tr("Close"), this);
  start->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(start);
  buttons->addWidget(stop);
  buttons->addStretch(1);
  buttons->addWidget(close);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 10, 12, 12);
  body->setSpacing(10);
  body->addWidget(mouth_, 1);
  body->addLayout(fields);
  body->addLayout(buttons);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(header);
  column->addLayout(body, 1);

  controls_ = {{kStartId, start}, {kStopId, stop},   {kThresholdId, threshold_},
               {kTimeoutId, timeout_}, {kMouthId, mouth_}, {kCloseId, close}};
  connect(start, &QPushButton::clicked, this, &CLipsyncDlg::Start);
  connect(stop, &QPushButton::clicked, this, &CLipsyncDlg::Stop);
  connect(close, &QPushButton::clicked, this, &CLipsyncDlg::reject);
  UpdateRules();
}

CLipsyncDlg::~CLipsyncDlg() {
  timer_.stop();
  // Never leave the module locked behind: the stop runs on the module thread, whose end
  // (the last member's destruction) waits for it.
  if (state_.running) {
    state_.running = false;
    CVoiceModule& module = data_.module;
    moduleThread_.Post([&module] { module.StopLipsync(); });
  }
}

void CLipsyncDlg::Start() {
  if (!state_.connected || state_.running) return;
  threshold_->interpretText();
  timeout_->interpretText();
  const int threshold = threshold_->value();
  const int timeout = timeout_->value();
  bool started = false;
  CVoiceModule& module = data_.module;
  RunOnModuleThread(this, moduleThread_, [&] { started = module.StartLipsync(threshold, timeout); });
  state_.running = true;
  if (!started) {
    // The module has no lip-sync running (the failure has been shown): the lock that the
    // start keeps on every path is given back at once instead of being held by an idle
    // dialog until the user presses Stop.
    Stop();
    return;
  }
  readPending_ = false;
  timer_.start(kReadIntervalMs, this);
  UpdateRules();
}

void CLipsyncDlg::Stop() {
  if (!state_.running) return;
  timer_.stop();
  CVoiceModule& module = data_.module;
  RunOnModuleThread(this, moduleThread_, [&] { module.StopLipsync(); });
  state_.running = false;
  UpdateRules();
}

void CLipsyncDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) return QDialog::timerEvent(event);
  if (readPending_ || !state_.running) return;
  readPending_ = true;
  CVoiceModule& module = data_.module;
  // The dialog outlives every task of its module thread (the thread is joined before the
  // dialog's QObject goes), and Qt drops a queued call whose receiver has been destroyed.
  moduleThread_.Post([this, &module] {
    std::optional<std::int32_t> position;
    const bool more = module.ReadLipsync(position);
    QMetaObject::invokeMethod(this, [this, more, position] { OnReading(more, position); }, Qt::QueuedConnection);
  });
}

void CLipsyncDlg::OnReading(bool more, std::optional<std::int32_t> position) {
  readPending_ = false;
  if (!state_.running) return;  // a reading that was under way when the lip-sync stopped
  if (position) mouth_->SetPosition(*position);
  // The module ended the lip-sync, or the reading went wrong (shown by the module layer).
  if (!more) Stop();
}

// Closing the window comes here too (QDialog's close event rejects).
void CLipsyncDlg::reject() {
  if (OffGuiWorkRunning()) return;  // a start or stop is under way
  Stop();
  QDialog::reject();
}

void CLipsyncDlg::UpdateRules() { ApplyControlRules<S>(kRules, state_, controls_); }

}  // namespace desk
