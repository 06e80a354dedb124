/*
 * Runs one phase of training a command on the voice module and decides from its outcome whether to
 * keep it. PressPhase disables the buttons, runs the erase (phase 1 only) and the training off the
 * GUI thread, and passes the result to Decide. Decide then accepts, asks the user about a similar
 * command, or erases and cancels. Cancelling in phase 2 erases this command's training before
 * closing.
 */
#include "desk/app/training_dlg.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "desk/app/gui_wait.h"
#include "desk/app/header_band.h"
#include "desk/app/icons.h"
#include "desk/link/user_interface.h"
#include "desk/model/program_data.h"

namespace desk {
namespace {
// Phases per training, shown in the subtitle as "Phase n/2".
constexpr int kPhases = 2;
// Outcomes at or above this value name a similar command (-1 is the trigger word).
constexpr std::int32_t kFirstSimilarOutcome = -1;
}  // namespace

// outcome_ counts as failed until a phase has run.
CTrainingDlg::CTrainingDlg(CProgramData& data, IUserInterface& ui, int group, int index, const QString& label,
                           int phase, QWidget* parent)
    : QDialog(parent),
      data_(data),
      ui_(ui),
      group_(group),
      index_(index),
      label_(label),
      phase_(phase),
      outcome_(CVoiceModule::kOutcomeFailed) {
  setObjectName(QStringLiteral("CommandTraining"));
  setWindowTitle(tr("Command Training"));
  header_ = new CHeaderBand(tr("Command %2 of Group %1").arg(group).arg(index),
                            tr("\"%1\" - Phase %2/%3").arg(label).arg(phase).arg(kPhases), NamedIcon("train"),
                            this);
  instructions_ = new QLabel(
      tr("Press the \"Phase %2\" button and say the word corresponding to the command \"%1\" within 5 seconds.")
          .arg(label)
          .arg(phase),
      this);
  instructions_->setWordWrap(true);
  instructions_->setMinimumWidth(320);
  phaseButton_ = new QPushButton(tr("Phase %1").arg(phase), this);
  phaseButton_->setDefault(true);
  cancel_ = new QPushButton(tr("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(phaseButton_);
  buttons->addWidget(cancel_);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 12, 12, 12);
  body->setSpacing(14);
  body->addWidget(instructions_);
  body->addLayout(buttons);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(header_);
  column->addLayout(body);
  connect(phaseButton_, &QPushButton::clicked, this, &CTrainingDlg::PressPhase);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QString CTrainingDlg::Title() const { return header_->Title(); }
QString CTrainingDlg::Subtitle() const { return header_->Subtitle(); }
QString CTrainingDlg::Instructions() const { return instructions_->text(); }

void CTrainingDlg::EraseTraining() {
  RunOffGuiThread(this, [this] { data_.store.EraseTraining(data_.module, group_, index_); });
}

void CTrainingDlg::PressPhase() {
  phaseButton_->setEnabled(false);
  cancel_->setEnabled(false);
  bool trained = false;
  std::int32_t outcome = CVoiceModule::kOutcomeFailed;
  RunOffGuiThread(this, [&] {
    // A new first phase starts from no training at all.
    if (phase_ == 1 && !data_.store.EraseTraining(data_.module, group_, index_)) return;
    trained = data_.store.TrainCommand(data_.module, group_, index_, outcome);
  });
  // A timed-out training is a failed exchange that still has its outcome: the phase is
  // offered again, and whatever an earlier phase stored stays.
  outcome_ = trained || outcome == CVoiceModule::kOutcomeTimedOut ? outcome : CVoiceModule::kOutcomeFailed;
  phaseButton_->setEnabled(true);
  cancel_->setEnabled(true);
  Decide(trained);
}

// The checks run in order. A timeout accepts. A failure accepts in phase 1 but erases and cancels
// in phase 2. An unknown conflict erases and cancels, and an outcome below -1 accepts. Any other
// outcome names a similar command and the user chooses; e.g. outcome 3 asks about command 3.
void CTrainingDlg::Decide(bool trained) {
  if (outcome_ == CVoiceModule::kOutcomeTimedOut) {
    accept();  // the handler offers the same phase again
    return;
  }
  if (!trained || outcome_ == CVoiceModule::kOutcomeFailed) {
    if (phase_ == 1) {
      accept();  // the handler stops on the failed outcome
    } else {
      EraseAndCancel();
    }
    return;
  }
  if (outcome_ == CVoiceModule::kOutcomeConflictUnknown) {
    EraseAndCancel();
    return;
  }
  if (outcome_ < kFirstSimilarOutcome) {  // no conflict
    accept();
    return;
  }
  const std::string question =
      tr("Trained command is similar to existing command %1.\n\nKeep current training anyway?")
          .arg(outcome_)
          .toStdString();
  // Any answer but Yes erases this training.
  if (ui_.ShowMessage(question, "Warning", kIconWarning, kButtonsYesNo) == kResultYes) {
    accept();
  } else {
    EraseAndCancel();
  }
}

// Calls QDialog::reject directly, so the override does not erase a second time.
void CTrainingDlg::EraseAndCancel() {
  EraseTraining();
  QDialog::reject();
}

// Only in phase 2 is the command's training erased on cancel.
void CTrainingDlg::reject() {
  if (phase_ == 2) EraseTraining();
  QDialog::reject();
}

}  // namespace desk
