// CSonicDlg: the sonic token tool. With a module it sends a token (at once, or mixed into
// the next sound the module plays) and listens for one, once or continuously; without one
// too, it plays a token through the computer's speaker and writes token wave files, both
// through the blipwave program run as a child.
#pragma once

#include <QtCore/QBasicTimer>
#include <QtWidgets/QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/platform/child_runner.h"
#include "desk/app/dialog_rules.h"

class CProgramData;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace desk {

class CQtUserInterface;

// The text the main window shows after a token was sent with a delay.
inline constexpr const char* kTokenMixNotice =
    QT_TRANSLATE_NOOP("desk::CSonicDlg",
                      "Token will be mixed with the next sound played,\r\ndelayed by the specified time.\r\n\r\n"
                      "Make sure the sound has been compressed at 9.3kHz!");

// What the token tool needs from outside the module: where blipwave lies, and the three
// things it does on the desktop (ask for a file name, play a wave file, show a folder).
// Tests put their own in.
struct TokenToolEnvironment {
  std::string programFolder;                        // blipwave's folder, and its working folder
  std::function<QString(QWidget* parent)> chooseFile;  // Generate's file name; empty: cancelled
  std::function<bool(const std::string& wave)> playWave;  // plays to the end
  std::function<void(const QString& folder)> openFolder;
};
// blipwave beside the program, the desktop's save dialog, player and file manager.
TokenToolEnvironment DefaultTokenToolEnvironment();

inline constexpr int kShortTokenBits = 4, kLongTokenBits = 8;
// The largest token of a kind: 15 or 255.
int LastToken(bool longTokens);
// blipwave command lines: one token into ROOT_NNN.wav for Play, every token of the kind for
// Generate.
std::vector<std::string> TokenPlayCommand(const std::string& programFolder, bool longTokens, int token,
                                          const std::string& root);
std::vector<std::string> TokenGenerateCommand(const std::string& programFolder, bool longTokens,
                                              const std::string& root);

class CSonicDlg : public QDialog {
  Q_OBJECT
 public:
  CSonicDlg(CProgramData& data, CQtUserInterface& ui, bool connected, TokenToolEnvironment environment,
            QWidget* parent);
  ~CSonicDlg() override;

  // Control identifiers.
  static constexpr int kIndexId = 1044;  // with its up-down control 1093
  static constexpr int kShortId = 1050;
  static constexpr int kLongId = 1051;
  static constexpr int kDelayId = 1041;
  static constexpr int kTimeoutId = 1045;
  static constexpr int kRejectionId = 1091;
  static constexpr int kRejectionTextId = 1096;
  static constexpr int kSendId = 1038;
  static constexpr int kListenId = 1033;
  static constexpr int kPlayId = 1036;
  static constexpr int kGenerateId = 1032;
  static constexpr int kCloseId = 2;

  static constexpr int kTimerId = 6789;
  static constexpr int kPollIntervalMs = 500;
  static constexpr int kMaxMilliseconds = 28090;  // 1023 token time units
  static constexpr int kInitialRejection = 1;
  static constexpr int kMaxRejection = 2;

  // The buttons' handlers (also called by tests). Listen is Stop while listening.
  void Send();
  void Listen();
  void StopListening();
  void Play();
  void Generate();
  void SetLongTokens(bool longTokens);

  bool Listening() const { return state_.listening; }
  QSpinBox* IndexBox() const { return index_; }
  QSpinBox* DelayBox() const { return delay_; }
  QSpinBox* TimeoutBox() const { return timeout_; }
  QSlider* RejectionSlider() const { return rejection_; }
  QPushButton* ListenButton() const { return listen_; }
  QWidget* Control(int id) const { return ControlOf(controls_, id); }

  struct State {
    bool connected = false;
    bool listening = false;
  };

  // Close while listening stops the listening first.
  void reject() override;

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  int Bits() const;
  void EndListening();
  void ReportToolFailure(platform::ResultWord result, const std::string& lastLine);
  platform::ResultWord RunTokenTool(const std::vector<std::string>& argv, std::string& lastLine);
  void UpdateRules();

  CProgramData& data_;
  CQtUserInterface& ui_;
  TokenToolEnvironment environment_;
  State state_;
  bool tickRunning_ = false;
  QSpinBox* index_;
  QRadioButton* short_;
  QRadioButton* long_;
  QSpinBox* delay_;
  QSpinBox* timeout_;
  QSlider* rejection_;
  QLabel* rejectionText_;
  QPushButton* listen_;
  ControlMap controls_;
  QBasicTimer timer_;
};

}  // namespace desk
