// CLipsyncDlg: the real-time lip-sync tool. Start asks the module for mouth positions, a
// 20 ms timer reads them and the mouth follows; Stop, the module's own end, a failed read or
// closing the dialog stop it. The module object's lock is held from the start to the stop,
// on the dialog's own module thread (see CModuleThread), so nothing else talks to the module
// meanwhile and the GUI thread never waits for a reading.
#pragma once

#include <QtCore/QBasicTimer>
#include <QtWidgets/QDialog>

#include <cstdint>
#include <optional>

#include "desk/app/dialog_rules.h"
#include "desk/app/module_thread.h"

class CProgramData;
class QSpinBox;

namespace desk {

class CMouthView;

class CLipsyncDlg : public QDialog {
  Q_OBJECT
 public:
  CLipsyncDlg(CProgramData& data, bool connected, QWidget* parent);
  ~CLipsyncDlg() override;

  // Control identifiers.
  static constexpr int kStartId = 1105;
  static constexpr int kStopId = 1106;
  static constexpr int kThresholdId = 1046;
  static constexpr int kTimeoutId = 1045;
  static constexpr int kMouthId = 1104;
  static constexpr int kCloseId = 2;

  static constexpr int kTimerId = 6788;
  static constexpr int kReadIntervalMs = 20;
  static constexpr int kInitialThreshold = 270;
  static constexpr int kMaxThreshold = 1023;
  static constexpr int kMaxTimeoutSeconds = 255;

  // The buttons' handlers (also called by tests).
  void Start();
  void Stop();

  bool Running() const { return state_.running; }
  CMouthView* Mouth() const { return mouth_; }
  QSpinBox* ThresholdEdit() const { return threshold_; }
  QSpinBox* TimeoutEdit() const { return timeout_; }
  QWidget* Control(int id) const { return ControlOf(controls_, id); }

  struct State {
    bool connected = false;
    bool running = false;
  };

  // Close while the lip-sync runs stops it first.
  void reject() override;

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void OnReading(bool more, std::optional<std::int32_t> position);
  void UpdateRules();

  CProgramData& data_;
  State state_;
  bool readPending_ = false;  // a reading is under way: the next tick skips
  QSpinBox* threshold_;
  QSpinBox* timeout_;
  CMouthView* mouth_;
  ControlMap controls_;
  QBasicTimer timer_;
  // Last member: destroyed first, so no task runs on a half-destroyed dialog.
  CModuleThread moduleThread_;
};

}  // namespace desk
