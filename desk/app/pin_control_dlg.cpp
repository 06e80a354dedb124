/*
 * Builds one group of five mode radio buttons and a status line per pin, and registers each
 * control in controls_ under its dialog identifier so rules and tests can reach it. A click runs
 * ChooseMode, which marks the dialog busy, drives or reads the pin off the GUI thread and writes
 * the result to that pin's status line. The shared busy state is what kRules reads to rest every
 * mode button, and reject refuses to close while that work is running.
 */
#include "desk/app/pin_control_dlg.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <array>

#include "desk/app/gui_wait.h"
#include "desk/app/header_band.h"
#include "desk/app/icons.h"
#include "desk/model/program_data.h"

namespace desk {
namespace {

using model::kFewPins;
using model::kManyPins;
constexpr std::array<const char*, CPinControlDlg::kModeCount> kModeNames = {
    QT_TRANSLATE_NOOP("desk::CPinControlDlg", "Output Low"), QT_TRANSLATE_NOOP("desk::CPinControlDlg", "Output High"),
    QT_TRANSLATE_NOOP("desk::CPinControlDlg", "Input Hi-Z"),
    QT_TRANSLATE_NOOP("desk::CPinControlDlg", "Input Strong PU"),
    QT_TRANSLATE_NOOP("desk::CPinControlDlg", "Input Weak PU")};
// Shown before a pin was driven or read: its value is not known yet.
constexpr QChar kUnknownValue = QLatin1Char('?');

// The value character of a level: "1" for a positive value, "0" for zero, "?" otherwise.
QChar ValueCharacter(bool known, int level) {
  // A failed call leaves done false, so the line shows "?" even when level was written.
  if (!known || level < 0) return kUnknownValue;
  return level > 0 ? QLatin1Char('1') : QLatin1Char('0');
}

using Rule = ControlRule<CPinControlDlg::State>;
bool Idle(const CPinControlDlg::State& s) { return !s.busy; }
// Every mode button rests while a pin is driven or read.
constexpr auto kRules = [] {
  // One rule per button of the largest layout, indexed like the identifiers: pin 2, mode 3 is slot
  // 8 and identifier 1061.
  std::array<Rule, kManyPins * CPinControlDlg::kModeCount> rules{};
  for (int pin = 1; pin <= kManyPins; ++pin)
    for (int mode = 0; mode < CPinControlDlg::kModeCount; ++mode)
      rules[(pin - 1) * CPinControlDlg::kModeCount + mode] = Rule{CPinControlDlg::ModeButtonId(pin, mode), Idle};
  return rules;
}();

}  // namespace


CPinControlDlg::CPinControlDlg(CProgramData& data, int pinCount, QWidget* parent) : QDialog(parent), data_(data) {
  setObjectName(QStringLiteral("PinControl"));
  setWindowTitle(tr("Pin Control"));
  auto* header = new CHeaderBand(tr("Orvani I/O Pin Control"), tr("Setup pin configuration and show pin current status"),
                                 NamedIcon("pins"), this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  // Any count other than kManyPins gets the smaller layout.
  const int count = pinCount == kManyPins ? kManyPins : kFewPins;
  // Three pins a row: a six-pin dialog stays wider than tall.
  constexpr int kPinsPerRow = 3;
  for (int pin = 1; pin <= count; ++pin) {
    auto* box = new QGroupBox(tr("IO%1").arg(pin), this);
    auto* modes = new QButtonGroup(this);
    auto* column = new QVBoxLayout(box);
    for (int mode = 0; mode < kModeCount; ++mode) {
      auto* button = new QRadioButton(tr(kModeNames[static_cast<std::size_t>(mode)]), box);
      // No mode is shown chosen until the user chooses one: the dialog does not know the
      // pins' state when it opens.
      modes->addButton(button, mode);
      column->addWidget(button);
      controls_[ModeButtonId(pin, mode)] = button;
    }
    auto* status = new QLabel(box);
    status->setObjectName(QStringLiteral("PinStatus%1").arg(pin));
    column->addSpacing(4);
    column->addWidget(status);
    controls_[StatusId(pin)] = status;
    pins_.push_back(Pin{modes, status});
    // Each status line starts as "?" because nothing has been driven or read yet.
    ShowValue(pin, kUnknownValue);
    connect(modes, &QButtonGroup::idClicked, this, [this, pin](int mode) { ChooseMode(pin, mode); });
    // Fills rows of three: pin 4 lands at row 1, column 0.
    grid->addWidget(box, (pin - 1) / kPinsPerRow, (pin - 1) % kPinsPerRow);
  }
  auto* tip = new QLabel(tr("Tip: Click on one of the input configurations to refresh pin status"), this);
  tip->setWordWrap(true);
  auto* close = new QPushButton(tr("Close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(tip, 1);
  buttons->addWidget(close);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 10, 12, 12);
  body->setSpacing(10);
  body->addLayout(grid);
  body->addLayout(buttons);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(header);
  column->addLayout(body);
  UpdateRules();
}

void CPinControlDlg::ChooseMode(int pin, int mode) {
  // Drops clicks while a pin is at work and ignores pin or mode numbers outside the layout, since
  // both index pins_ and the button group.
  if (state_.busy || pin < 1 || pin > PinCount() || mode < 0 || mode >= kModeCount) return;
  // Checks the button itself so a call made without a click, as from a test, shows the same choice
  // as a click.
  if (QAbstractButton* button = pins_[static_cast<std::size_t>(pin - 1)].modes->button(mode)) button->setChecked(true);
  // Busy is set and the rules are applied before the work starts, so every mode button rests until
  // it ends.
  state_.busy = true;
  UpdateRules();
  bool done = false;
  std::int32_t level = -1;
  // The lambda captures by reference and its results are read right after, so the status line only
  // uses done and level once this call has returned.
  RunOffGuiThread(this, [&] {
    if (mode <= CVoiceModule::kPinOutputHigh) {
      done = data_.module.SetPin(pin, mode);
      // Mode 0 drives low, so a successful drive shows "0".
      level = mode;  // an output shows the level it drives
    } else {
      done = data_.module.QueryPin(pin, mode, level);
    }
  });
  ShowValue(pin, ValueCharacter(done, level));
  state_.busy = false;
  UpdateRules();
}

void CPinControlDlg::ShowValue(int pin, QChar value) {
  pins_[static_cast<std::size_t>(pin - 1)].status->setText(tr("Pin IO%1 - Value: %2").arg(pin).arg(value));
}

QString CPinControlDlg::StatusText(int pin) const {
  if (pin < 1 || pin > PinCount()) return {};
  return pins_[static_cast<std::size_t>(pin - 1)].status->text();
}

void CPinControlDlg::reject() {
  // The pin call in ChooseMode holds references to that handler's locals, so closing is refused
  // until it has returned.
  if (OffGuiWorkRunning()) return;
  QDialog::reject();
}

void CPinControlDlg::UpdateRules() { ApplyControlRules<State>(kRules, state_, controls_); }

}  // namespace desk
