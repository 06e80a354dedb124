// CPinControlDlg: the I/O pin tool. Each pin has five modes; choosing an output mode drives
// the pin, choosing an input mode configures the pin and reads its level, and the pin's
// status line shows the value ("1", "0", or "?" when it could not be read).
#pragma once

#include <QtWidgets/QDialog>

#include <vector>

#include "desk/app/dialog_rules.h"
#include "desk/model/pin_layout.h"

class CProgramData;
class QButtonGroup;
class QLabel;

namespace desk {

// How many pins a module has is the model's rule, shared with orvanictl.
using model::PinCountForVersion;

class CPinControlDlg : public QDialog {
  Q_OBJECT
 public:
  CPinControlDlg(CProgramData& data, int pinCount, QWidget* parent);

  // Control identifiers: the five mode buttons of pin n (from 1) are
  // ModeButtonId(n, 0..4), its status text StatusId(n).
  static constexpr int ModeButtonId(int pin, int mode) { return 1053 + (pin - 1) * 5 + mode; }
  static constexpr int StatusId(int pin) { return 1082 + pin; }
  static constexpr int kModeCount = 5;

  int PinCount() const { return static_cast<int>(pins_.size()); }
  // A mode button's handler (also called by tests).
  void ChooseMode(int pin, int mode);
  QString StatusText(int pin) const;
  QWidget* Control(int id) const { return ControlOf(controls_, id); }

  // Not while the module is at work: the work's state lives in the handler under way.
  void reject() override;

  struct State {
    bool busy = false;
  };

 private:
  struct Pin {
    QButtonGroup* modes;
    QLabel* status;
  };
  void ShowValue(int pin, QChar value);
  void UpdateRules();

  CProgramData& data_;
  std::vector<Pin> pins_;
  ControlMap controls_;
  State state_;
};

}  // namespace desk
