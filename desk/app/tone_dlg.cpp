/*
 * Builds the DTMF dialog and plays its tones on the voice module. The keypad, the dial tone and
 * Compose each hand their module work to Play. Play marks the dialog as playing, disables the
 * controls through the rules, runs the work off the GUI thread and then enables them again.
 * ToneKeyOf maps a character to a key 0..15, and ComposableNumber filters a number down to keys
 * and commas, which Compose dials in order. Every duration passes through ReadDuration, which
 * normalises the edit's value and writes it back.
 */
#include "desk/app/tone_dlg.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <array>
#include <thread>

#include "common/platform/clock.h"
#include "desk/app/gui_wait.h"
#include "desk/app/header_band.h"
#include "desk/app/icons.h"
#include "desk/model/program_data.h"

namespace desk {
namespace {

// Holds every key once, in keypad order; the spaces are dropped by Compose.
constexpr const char* kInitialNumber = "123 A 456 B 789 C *0# D";
// Keys past the digits: * is 10, # is 11, A..D are 12..15; each key is also an offset from
// kKeyFirstId.
constexpr int kStarKey = 10, kHashKey = 11, kFirstLetterKey = 12;
constexpr int kKeyCount = 16;

// The keypad as a telephone shows it: key and its place.
struct KeypadButton {
  int key;
  const char* text;
  int row, column;
};
// Each entry's key gives both its control identifier (kKeyFirstId + key) and the value PlayKey
// sends; "&" marks the mnemonic.
constexpr std::array<KeypadButton, kKeyCount> kKeypad = {{
    {1, "&1", 0, 0}, {2, "&2", 0, 1}, {3, "&3", 0, 2}, {12, "&A", 0, 3},
    {4, "&4", 1, 0}, {5, "&5", 1, 1}, {6, "&6", 1, 2}, {13, "&B", 1, 3},
    {7, "&7", 2, 0}, {8, "&8", 2, 1}, {9, "&9", 2, 2}, {14, "&C", 2, 3},
    {10, "&*", 3, 0}, {0, "&0", 3, 1}, {11, "&#", 3, 2}, {15, "&D", 3, 3},
}};

using Rule = ControlRule<CToneDlg::State>;
bool Idle(const CToneDlg::State& s) { return !s.playing; }
// Every control of the dialog rests while a tone plays.
constexpr int kOtherControls[] = {CToneDlg::kDialToneId, CToneDlg::kComposeId, CToneDlg::kDurationId,
                                  CToneDlg::kNumberId};
// Built at compile time: one Idle rule per keypad identifier 1014..1029, then one for each other
// control; Close gets none, so it stays usable.
constexpr auto kRules = [] {
  std::array<Rule, kKeyCount + std::size(kOtherControls)> rules{};
  for (int key = 0; key < kKeyCount; ++key) rules[key] = Rule{CToneDlg::kKeyFirstId + key, Idle};
  for (std::size_t n = 0; n < std::size(kOtherControls); ++n) rules[kKeyCount + n] = Rule{kOtherControls[n], Idle};
  return rules;
}();

}  // namespace

// Compares the UTF-16 code unit: '7' gives 7, 'B' gives 13, and 'b' gives nothing.
std::optional<int> ToneKeyOf(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u == u'*') return kStarKey;
  if (u == u'#') return kHashKey;
  // Only capitals: a lower-case letter is not a key of the pad.
  if (u >= u'A' && u <= u'D') return kFirstLetterKey + (u - u'A');
  return std::nullopt;
}

// Commas are kept for the pauses, e.g. "12 a-#,9" becomes "12#,9".
QString ComposableNumber(const QString& number) {
  QString kept;
  for (const QChar c : number)
    if (c == QLatin1Char(',') || ToneKeyOf(c)) kept += c;
  return kept;
}

CToneDlg::CToneDlg(CProgramData& data, QWidget* parent) : QDialog(parent), data_(data) {
  setObjectName(QStringLiteral("DialTones"));
  setWindowTitle(tr("Dial Phone Number"));
  auto* header = new CHeaderBand(tr("Orvani DTMF Dialer"), tr("Enter a phone number to dial or use the keypad"),
                                 NamedIcon("dial"), this);

  duration_ = new QLineEdit(QString::number(kInitialDurationMs), this);
  duration_->setMaxLength(6);
  // Wide enough for six digits plus padding, matching the maximum length of 6.
  duration_->setMaximumWidth(duration_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
  number_ = new QLineEdit(QString::fromLatin1(kInitialNumber), this);
  // The whole initial number fits, with room for a few more characters.
  number_->setMinimumWidth(number_->fontMetrics().horizontalAdvance(QString::fromLatin1(kInitialNumber) + "0000") + 16);
  auto* durationLabel = new QLabel(tr("Tone &duration (ms):"), this);
  durationLabel->setBuddy(duration_);
  auto* numberLabel = new QLabel(tr("Phone &number:"), this);
  numberLabel->setBuddy(number_);
  auto* compose = new QPushButton(tr("C&ompose"), this);
  auto* fields = new QGridLayout;
  fields->addWidget(durationLabel, 0, 0);
  fields->addWidget(duration_, 0, 1, Qt::AlignLeft);
  fields->addWidget(numberLabel, 1, 0);
  fields->addWidget(number_, 1, 1);
  fields->addWidget(compose, 1, 2);
  fields->setColumnStretch(1, 1);

  auto* keypad = new QGridLayout;
  keypad->setSpacing(4);
  for (const KeypadButton& key : kKeypad) {
    auto* button = new QPushButton(QString::fromLatin1(key.text), this);
    button->setAutoDefault(false);
    button->setMinimumWidth(48);
    keypad->addWidget(button, key.row, key.column);
    // The key is captured by value, so each button plays its own key.
    connect(button, &QPushButton::clicked, this, [this, k = key.key] { PlayKey(k); });
    controls_[kKeyFirstId + key.key] = button;
  }
  auto* dialTone = new QPushButton(tr("Dial &Tone"), this);
  dialTone->setAutoDefault(false);
  keypad->addWidget(dialTone, 4, 0, 1, 4);

  auto* close = new QPushButton(tr("Close"), this);
  close->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 10, 12, 12);
  body->setSpacing(10);
  body->addLayout(fields);
  auto* centred = new QHBoxLayout;
  centred->addStretch(1);
  centred->addLayout(keypad);
  centred->addStretch(1);
  body->addLayout(centred);
  body->addLayout(buttons);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(header);
  column->addLayout(body);

  controls_[kDurationId] = duration_;
  controls_[kNumberId] = number_;
  controls_[kDialToneId] = dialTone;
  controls_[kComposeId] = compose;
  controls_[kCloseId] = close;
  connect(dialTone, &QPushButton::clicked, this, &CToneDlg::PlayDialTone);
  connect(compose, &QPushButton::clicked, this, &CToneDlg::Compose);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // The edit is normalised when editing ends, so it shows the duration that will be used.
  connect(duration_, &QLineEdit::editingFinished, this, [this] { ReadDuration(); });
  UpdateRules();
}

int CToneDlg::ReadDuration() {
  // Text that is not a number counts as 0 and so becomes the shortest tone.
  const int duration = NormalizeToneDuration(duration_->text().trimmed().toInt());
  duration_->setText(QString::number(duration));
  return duration;
}

// Handlers check state_.playing, so a second click during the work returns at once; the flag is
// cleared only after the work returns.
void CToneDlg::Play(const std::function<void()>& work) {
  state_.playing = true;
  UpdateRules();
  RunOffGuiThread(this, work);
  state_.playing = false;
  UpdateRules();
}

void CToneDlg::PlayKey(int key) {
  if (state_.playing) return;
  const int duration = ReadDuration();
  // key and duration are captured by reference and read inside the work before Play returns.
  Play([&] { data_.module.PlayTone(key, duration); });
}

void CToneDlg::PlayDialTone() {
  if (state_.playing) return;
  // kDialToneCount goes in the place where a key's tone gets its duration.
  Play([&] { data_.module.PlayTone(CVoiceModule::kDialToneKey, kDialToneCount); });
}

void CToneDlg::Compose() {
  if (state_.playing) return;
  const int duration = ReadDuration();
  // The cleaned number is written back, so the edit shows what will be dialled.
  const QString number = ComposableNumber(number_->text());
  number_->setText(number);
  Play([&] {
    for (const QChar c : number) {
      if (c == QLatin1Char(',')) {
        // The pause runs inside the work passed to RunOffGuiThread, not on the GUI thread.
        platform::SleepMs(kCommaPauseMs);
        continue;
      }
      // A tone that failed has been reported; the rest of the number is not dialled, so
      // one fault does not bring a box for every digit.
      if (!data_.module.PlayTone(*ToneKeyOf(c), duration)) return;
      std::this_thread::yield();
    }
  });
}

void CToneDlg::reject() {
  if (OffGuiWorkRunning()) return;
  QDialog::reject();
}

void CToneDlg::UpdateRules() { ApplyControlRules<State>(kRules, state_, controls_); }

}  // namespace desk
