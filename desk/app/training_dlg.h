// CTrainingDlg: one phase of training a command. Pressing the phase button trains (phase 1
// first erases the old training); the outcome decides how the dialog ends: OK to go on,
// Cancel after the user refused a conflicting training (which is then erased).
#pragma once

#include <QtWidgets/QDialog>

#include <cstdint>

class CProgramData;
class IUserInterface;
class QLabel;
class QPushButton;

namespace desk {

class CHeaderBand;

class CTrainingDlg : public QDialog {
  Q_OBJECT
 public:
  CTrainingDlg(CProgramData& data, IUserInterface& ui, int group, int index, const QString& label, int phase,
               QWidget* parent);

  std::int32_t Outcome() const { return outcome_; }
  int Phase() const { return phase_; }
  QString Title() const;
  QString Subtitle() const;
  QString Instructions() const;
  QPushButton* PhaseButton() const { return phaseButton_; }

  // The phase button's handler (also called by tests).
  void PressPhase();
  // Cancel: in phase 2 the training that phase 1 stored is erased.
  void reject() override;

 private:
  void Decide(bool trained);
  void EraseTraining();
  void EraseAndCancel();

  CProgramData& data_;
  IUserInterface& ui_;
  int group_;
  int index_;
  QString label_;
  int phase_;
  std::int32_t outcome_;
  CHeaderBand* header_;
  QLabel* instructions_;
  QPushButton* phaseButton_;
  QPushButton* cancel_;
};

}  // namespace desk
