// CParamsDlg: the modeless recognition settings dialog. It lives as long as the main window
// and is only shown and hidden. Each value is kept three times: in the controls, as last
// applied to the module, and as last saved in the settings file.
#pragma once

#include <QtWidgets/QDialog>

#include "common/platform/program_settings.h"
#include "desk/model/recognition_settings.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class CVoiceModule;

namespace desk {

class CHeaderBand;

// The dialog's values, in the units of the settings file's keys.
struct RecognitionValues {
  int level = 2;      // strictness 1..5 ("Level")
  int knob = 2;       // confidence threshold 0..4 ("Knob")
  int distance = 1;   // microphone distance 0..2 ("MicDist")
  int silence = -1;   // trailing silence 0..31 ("TrailSil")
  int fast = -1;      // fast speaker-dependent recognition 0/1 ("FastSDV")
  bool operator==(const RecognitionValues&) const = default;
};

// The values as the module may take them: confidence below 0 becomes 2, strictness below 1
// becomes 3, a distance outside 0..2 becomes 1, fast outside 0..1 becomes 0, trailing
// silence outside 0..31 becomes 12 (400 ms).
RecognitionValues ValidRecognitionValues(RecognitionValues values);
// "(%d ms)" of a trailing-silence value: (value + 4) x 25.
int TrailingSilenceMs(int value);
RecognitionSettings ToRecognitionSettings(const RecognitionValues& values);

class CParamsDlg : public QDialog {
  Q_OBJECT
 public:
  CParamsDlg(platform::CProgramSettings& settings, QWidget* parent);

  // The module to apply to and whether it is connected (told by the main window whenever
  // it evaluates its enable rules).
  void SetConnection(CVoiceModule* module, bool connected, int versionId);
  // Apply: controls validated, sent to the module; off the GUI thread.
  bool Apply();
  void Save();
  // The connection applied these values on its own (the module has them now).
  void MarkApplied(const RecognitionValues& values) {
    applied_ = values;
    UpdateEnabled();
  }

  RecognitionValues Current() const;
  void SetCurrent(const RecognitionValues& values);
  RecognitionValues Applied() const { return applied_; }
  RecognitionValues Saved() const { return saved_; }
  void UpdateEnabled();

  // Named after the dialog's control identifiers.
  QSlider* StrictnessSlider() const { return level_; }      // 1090
  QSlider* ConfidenceSlider() const { return knob_; }       // 1089
  QSlider* SilenceSlider() const { return silence_; }       // 1092
  QLabel* SilenceMsText() const { return silenceMs_; }      // 1102
  QCheckBox* FastCheck() const { return fast_; }            // 1101
  QPushButton* ApplyButton() const { return apply_; }
  QPushButton* SaveButton() const { return save_; }
  QAbstractButton* DistanceButton(int distance) const;      // 1050..1052

 private:
  void ShowValueTexts();
  bool DistanceSupported() const;
  bool Id12Supported() const;

  platform::CProgramSettings& settings_;
  CVoiceModule* module_ = nullptr;
  bool connected_ = false;
  int versionId_ = -1;
  RecognitionValues applied_{-1, -1, -1, -1, -1};
  RecognitionValues saved_;

  CHeaderBand* header_;
  QSlider* level_;
  QSlider* knob_;
  QSlider* silence_;
  QLabel* levelText_;
  QLabel* knobText_;
  QLabel* silenceText_;
  QLabel* silenceMs_;
  QButtonGroup* distance_;
  QCheckBox* fast_;
  QPushButton* apply_;
  QPushButton* save_;
  QPushButton* close_;
};

}  // namespace desk
