// CQtUserInterface: the Qt front end of IUserInterface. Calls may come from any thread;
// those from other threads are carried to the GUI thread and the caller waits for the
// answer (the button of a message box). Tests install an answerer so no box is ever shown.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "desk/link/user_interface.h"

class QWidget;

namespace desk {

class CPromptDlg;

// One message box as it was requested (for tests and the log).
struct ShownMessage {
  std::string text;
  std::string caption;
  MessageIcon icon;
  MessageButtons buttons;
};

class CQtUserInterface : public QObject, public IUserInterface {
  Q_OBJECT
 public:
  CQtUserInterface();
  ~CQtUserInterface() override;

  // The window that owns message boxes and the prompt when no other window is active, and
  // the receivers of status texts and progress.
  void SetMainWindow(QWidget* window);
  void SetStatusReceiver(std::function<void(const QString&)> receiver);
  // Begin carries the task's total (0 for an empty task: it still needs its End), Advance
  // its steps; End has no count.
  enum class ProgressStep { kBegin, kAdvance, kEnd };
  void SetProgressReceiver(std::function<void(ProgressStep step, int count)> receiver);

  MessageResult ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                            MessageButtons buttons = kButtonsOk) override;
  void ShowPrompt(const std::string& text) override;
  void HidePrompt() override;
  void SetStatusText(const std::string& text) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void BeginProgress(int total) override;
  void AdvanceProgress(int steps = 1) override;
  void EndProgress() override;

  // ---- Test hook ----------------------------------------------------------
  // When set, message boxes are not shown: the answerer is asked (on the GUI thread) and
  // every request is recorded.
  using Answerer = std::function<MessageResult(const ShownMessage&)>;
  static void SetAnswerer(Answerer answerer);
  static std::vector<ShownMessage> TakeShownMessages();

  // The main window's own prompt (recording): centred on `owner`, without blocking input
  // or changing the cursor, since the user stops the recording by pressing Record again.
  void ShowOwnPrompt(const QString& text, QWidget* owner);
  void HideOwnPrompt() { HidePromptHere(); }

  // Every prompt text shown, in order (tests).
  const QStringList& PromptHistory() const { return promptHistory_; }
  bool PromptVisible() const;
  QString PromptText() const;
  CPromptDlg* Prompt() const;
  // The window a prompt or message box belongs to: the active one, else the main window.
  QWidget* OwnerWindow() const;

 private:
  // Runs `work` on the GUI thread and waits for it when called from another thread.
  void OnGuiThread(const std::function<void()>& work);
  MessageResult ShowMessageHere(const ShownMessage& message);
  void ShowPromptHere(const QString& text, QWidget* owner, bool block);
  void HidePromptHere();

  QPointer<QWidget> mainWindow_;
  std::unique_ptr<CPromptDlg> prompt_;
  QPointer<QWidget> disabledOwner_;
  bool ownerWasEnabled_ = true;
  bool promptCursor_ = false;
  int waitCursorDepth_ = 0;
  QStringList promptHistory_;
  std::function<void(const QString&)> statusReceiver_;
  std::function<void(ProgressStep, int)> progressReceiver_;
};

}  // namespace desk
