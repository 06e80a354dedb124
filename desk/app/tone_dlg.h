// CToneDlg: the dial-tone tool. A keypad plays one DTMF tone per button, "Dial Tone" plays
// the dial tone, and "Compose" dials a whole number: tones for its keys, a one-second pause
// for every comma, and every other character dropped from the number.
#pragma once

#include <QtWidgets/QDialog>

#include <functional>
#include <optional>

#include "desk/app/dialog_rules.h"
#include "desk/model/tone_duration.h"

class CProgramData;
class QLineEdit;

namespace desk {

// A tone duration as the module takes it (100 -> 120, 10 -> 40, 5000 -> 1280): the model's
// rule, shared with orvanictl.
using model::NormalizeToneDuration;
// The tone key of a number character ("0".."9" 0..9, "*" 10, "#" 11, "A".."D" 12..15).
std::optional<int> ToneKeyOf(QChar c);
// What Compose keeps of a number: tone characters and commas, in order.
QString ComposableNumber(const QString& number);

class CToneDlg : public QDialog {
  Q_OBJECT
 public:
  CToneDlg(CProgramData& data, QWidget* parent);

  // Control identifiers.
  static constexpr int kDurationId = 1042;
  static constexpr int kNumberId = 1043;
  static constexpr int kKeyFirstId = 1014;  // + key, 0..15
  static constexpr int kDialToneId = 1030;
  static constexpr int kComposeId = 1031;
  static constexpr int kCloseId = 2;

  static constexpr int kInitialDurationMs = 120;
  static constexpr int kDialToneCount = 3;
  // A comma in the number pauses this long.
  static constexpr int kCommaPauseMs = 1000;

  // The buttons' handlers (also called by tests).
  void PlayKey(int key);
  void PlayDialTone();
  void Compose();

  // The duration edit read and normalised (the edit then shows the value used).
  int ReadDuration();
  QLineEdit* DurationEdit() const { return duration_; }
  QLineEdit* NumberEdit() const { return number_; }
  QWidget* Control(int id) const { return ControlOf(controls_, id); }

  // Not while the module is at work: the work's state lives in the handler under way.
  void reject() override;

  struct State {
    bool playing = false;
  };

 private:
  void Play(const std::function<void()>& work);
  void UpdateRules();

  CProgramData& data_;
  QLineEdit* duration_;
  QLineEdit* number_;
  ControlMap controls_;
  State state_;
};

}  // namespace desk
