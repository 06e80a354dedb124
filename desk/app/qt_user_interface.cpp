#include "desk/app/qt_user_interface.h"

#include <QtCore/QThread>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>

#include <utility>

#include "desk/app/layer_texts.h"
#include "desk/app/prompt_dlg.h"

namespace desk {
namespace {

std::mutex gAnswererMutex;
CQtUserInterface::Answerer gAnswerer;
std::vector<ShownMessage> gShown;

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case kIconError: return QMessageBox::Critical;
    case kIconQuestion: return QMessageBox::Question;
    case kIconWarning: return QMessageBox::Warning;
    case kIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButtons ToQtButtons(MessageButtons buttons) {
  switch (buttons) {
    case kButtonsOkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case kButtonsYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case kButtonsYesNo: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

MessageResult FromQtButton(int button, MessageButtons buttons) {
  switch (button) {
    case QMessageBox::Ok: return kResultOk;
    case QMessageBox::Yes: return kResultYes;
    case QMessageBox::No: return kResultNo;
    case QMessageBox::Cancel: return kResultCancel;
    default:
      // Closed without a button: Cancel, No for a Yes/No box, OK for an OK box.
      if (buttons == kButtonsYesNo) return kResultNo;
      if (buttons == kButtonsOk) return kResultOk;
      return kResultCancel;
  }
}

// The buttons carry our own texts, so a box is in the interface language whether or not
// Qt's own translations are installed.
void NameButtons(QMessageBox& box) {
  const std::pair<QMessageBox::StandardButton, const char*> kNames[] = {
      {QMessageBox::Ok, QT_TRANSLATE_NOOP("MessageBox", "OK")},
      {QMessageBox::Cancel, QT_TRANSLATE_NOOP("MessageBox", "Cancel")},
      {QMessageBox::Yes, QT_TRANSLATE_NOOP("MessageBox", "&Yes")},
      {QMessageBox::No, QT_TRANSLATE_NOOP("MessageBox", "&No")}};
  for (const auto& [button, name] : kNames)
    if (QAbstractButton* shown = box.button(button)) shown->setText(QCoreApplication::translate("MessageBox", name));
}

}  // namespace

CQtUserInterface::CQtUserInterface() = default;

CQtUserInterface::~CQtUserInterface() {
  if (prompt_) HidePromptHere();
  while (waitCursorDepth_ > 0) {
    --waitCursorDepth_;
    QApplication::restoreOverrideCursor();
  }
}

void CQtUserInterface::SetMainWindow(QWidget* window) { mainWindow_ = window; }
void CQtUserInterface::SetStatusReceiver(std::function<void(const QString&)> receiver) {
  statusReceiver_ = std::move(receiver);
}
void CQtUserInterface::SetProgressReceiver(std::function<void(ProgressStep, int)> receiver) {
  progressReceiver_ = std::move(receiver);
}

void CQtUserInterface::SetAnswerer(Answerer answerer) {
  std::lock_guard lock(gAnswererMutex);
  gAnswerer = std::move(answerer);
  gShown.clear();
}

std::vector<ShownMessage> CQtUserInterface::TakeShownMessages() {
  std::lock_guard lock(gAnswererMutex);
  return std::exchange(gShown, {});
}

void CQtUserInterface::OnGuiThread(const std::function<void()>& work) {
  if (QThread::currentThread() == thread()) {
    work();
    return;
  }
  // The calling worker waits here; the GUI thread never waits for a worker while it may be
  // asked something (it stops workers from a helper thread, see CGuiWait).
  QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

QWidget* CQtUserInterface::OwnerWindow() const {
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active != prompt_.get()) return active->window();
  return mainWindow_.data();
}

MessageResult CQtUserInterface::ShowMessage(const std::string& text, const std::string& caption,
                                            MessageIcon icon, MessageButtons buttons) {
  MessageResult result = kResultCancel;
  const ShownMessage message{text, caption, icon, buttons};
  OnGuiThread([&] { result = ShowMessageHere(message); });
  return result;
}

MessageResult CQtUserInterface::ShowMessageHere(const ShownMessage& message) {
  {
    std::unique_lock lock(gAnswererMutex);
    if (gAnswerer) {
      gShown.push_back(message);
      Answerer answerer = gAnswerer;
      lock.unlock();
      return answerer(message);
    }
  }
  // The layers' texts are English; the box shows them in the interface language.
  QMessageBox box(ToQtIcon(message.icon), LayerText(message.caption), LayerText(message.text).trimmed(),
                  ToQtButtons(message.buttons), OwnerWindow());
  NameButtons(box);
  // The wait cursor of a running exchange must not hide the pointer over the box.
  box.setCursor(Qt::ArrowCursor);
  return FromQtButton(box.exec(), message.buttons);
}

void CQtUserInterface::ShowPrompt(const std::string& text) {
  const QString qtext = LayerText(text);
  OnGuiThread([&] { ShowPromptHere(qtext, OwnerWindow(), true); });
}

void CQtUserInterface::HidePrompt() {
  OnGuiThread([&] { HidePromptHere(); });
}

void CQtUserInterface::ShowOwnPrompt(const QString& text, QWidget* owner) { ShowPromptHere(text, owner, false); }

void CQtUserInterface::ShowPromptHere(const QString& text, QWidget* owner, bool block) {
  promptHistory_ << text;
  if (!prompt_) {
    // A window of its own: a child of the disabled owner would be disabled with it.
    prompt_ = std::make_unique<CPromptDlg>(nullptr);
    if (block) {
      // Input to the owner is blocked while the module is busy; it is enabled again only
      // if it was enabled before.
      disabledOwner_ = owner;
      ownerWasEnabled_ = owner != nullptr && owner->isEnabled();
      if (owner != nullptr) owner->setEnabled(false);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      promptCursor_ = true;
    }
    prompt_->ShowText(text, owner);
    return;
  }
  prompt_->ShowText(text, nullptr);
}

void CQtUserInterface::HidePromptHere() {
  if (!prompt_) return;
  if (promptCursor_) {
    QApplication::restoreOverrideCursor();
    promptCursor_ = false;
  }
  if (disabledOwner_ && ownerWasEnabled_) disabledOwner_->setEnabled(true);
  disabledOwner_ = nullptr;
  prompt_->hide();
  prompt_.reset();
}

bool CQtUserInterface::PromptVisible() const { return prompt_ && prompt_->isVisible(); }
QString CQtUserInterface::PromptText() const { return prompt_ ? prompt_->Text() : QString(); }
CPromptDlg* CQtUserInterface::Prompt() const { return prompt_.get(); }

void CQtUserInterface::SetStatusText(const std::string& text) {
  const QString qtext = LayerText(text);
  OnGuiThread([&] {
    if (statusReceiver_) statusReceiver_(qtext);
  });
}

void CQtUserInterface::BeginWaitCursor() {
  OnGuiThread([&] {
    ++waitCursorDepth_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  });
}

void CQtUserInterface::EndWaitCursor() {
  OnGuiThread([&] {
    if (waitCursorDepth_ == 0) return;
    --waitCursorDepth_;
    QApplication::restoreOverrideCursor();
  });
}

void CQtUserInterface::BeginProgress(int total) {
  OnGuiThread([&] {
    if (progressReceiver_) progressReceiver_(ProgressStep::kBegin, total);
  });
}
void CQtUserInterface::AdvanceProgress(int steps) {
  OnGuiThread([&] {
    if (progressReceiver_) progressReceiver_(ProgressStep::kAdvance, steps);
  });
}
void CQtUserInterface::EndProgress() {
  OnGuiThread([&] {
    if (progressReceiver_) progressReceiver_(ProgressStep::kEnd, 0);
  });
}

}  // namespace desk
