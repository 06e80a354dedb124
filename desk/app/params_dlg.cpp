/*
 * Shows and edits the recognition settings: three sliders, a microphone-distance radio group and a
 * fast-recognition box, which Current() reads together and SetCurrent() sets together. Every value
 * set passes through ValidRecognitionValues, a round trip through RecognitionSettings::Validate.
 * Two baselines drive the buttons: applied_ holds the values the module last accepted through
 * Apply, and saved_ holds the values Save last wrote to the program settings. SetConnection
 * supplies the module, the link state and the version id, and UpdateEnabled recomputes the buttons
 * and the supported controls after every edit.
 */
#include "desk/app/params_dlg.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include "desk/app/gui_wait.h"
#include "desk/app/header_band.h"
#include "desk/app/icons.h"
#include "desk/module/voice_module.h"

namespace desk {
namespace {

// These are the slider ranges; TrailingSilenceMs turns a silence value into milliseconds with
// kSilenceOffset and kSilenceStepMs. The version constants are the lowest version ids that accept
// the microphone distance and the fast/silence pair.
constexpr int kLevelMin = 1, kLevelMax = 5;
constexpr int kKnobMin = 0, kKnobMax = 4;
constexpr int kSilenceMin = 0, kSilenceMax = 31, kSilenceTicks = 4;
constexpr int kSilenceOffset = 4, kSilenceStepMs = 25;
constexpr int kVersionDistance = 3;
constexpr int kVersionFastAndSilence = 12;

QSlider* MakeSlider(int minimum, int maximum, int tick, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setRange(minimum, maximum);
  slider->setTickInterval(tick);
  slider->setTickPosition(QSlider::TicksBelow);
  // The page step equals the tick spacing, so a page key moves the silence slider by 4 and the
  // other sliders by 1.
  slider->setPageStep(tick);
  slider->setMinimumWidth(180);
  return slider;
}

RecognitionValues StoredValues(const platform::CProgramSettings& settings) {
  RecognitionValues values;
  values.knob = settings.GetKnob();
  values.level = settings.GetLevel();
  values.distance = settings.GetMicDistance();
  values.silence = settings.GetTrailingSilence();
  values.fast = settings.GetFastRecognition();
  return values;
}

}  // namespace

RecognitionSettings ToRecognitionSettings(const RecognitionValues& values) {
  RecognitionSettings settings;
  settings.knob = values.knob;
  settings.level = values.level;
  settings.micDistance = values.distance;
  settings.trailingSilence = values.silence;
  settings.fastRecognition = values.fast;
  return settings;
}

// Copies the values into RecognitionSettings, lets Validate adjust them, and copies every field
// back, so whatever Validate corrects is what the dialog shows and compares.
RecognitionValues ValidRecognitionValues(RecognitionValues values) {
  RecognitionSettings settings = ToRecognitionSettings(values);
  settings.Validate();
  values.knob = settings.knob;
  values.level = settings.level;
  values.distance = settings.micDistance;
  values.silence = settings.trailingSilence;
  values.fast = settings.fastRecognition;
  return values;
}

// Example: 0 gives (0 + 4) x 25 = 100 ms, and 31 gives 35 x 25 = 875 ms.
int TrailingSilenceMs(int value) { return (value + kSilenceOffset) * kSilenceStepMs; }


CParamsDlg::CParamsDlg(platform::CProgramSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("RecognitionSettings"));
  setWindowTitle(tr("Recognition Settings"));
  setModal(false);
  header_ = new CHeaderBand(tr("Orvani Recognition Settings"),
                            tr("Control parameters affecting recognition and training"), NamedIcon("settings"), this);

  auto* recognition = new QGroupBox(tr("Recognition"), this);
  level_ = MakeSlider(kLevelMin, kLevelMax, 1, recognition);
  knob_ = MakeSlider(kKnobMin, kKnobMax, 1, recognition);
  silence_ = MakeSlider(kSilenceMin, kSilenceMax, kSilenceTicks, recognition);
  levelText_ = new QLabel(recognition);
  knobText_ = new QLabel(recognition);
  silenceText_ = new QLabel(recognition);
  silenceMs_ = new QLabel(recognition);
  for (QLabel* text : {levelText_, knobText_, silenceText_}) text->setMinimumWidth(24);
  auto* grid = new QGridLayout(recognition);
  grid->addWidget(new QLabel(tr("Strictness &level:"), recognition), 0, 0);
  grid->addWidget(level_, 0, 1);
  grid->addWidget(levelText_, 0, 2);
  grid->addWidget(new QLabel(tr("Con&fidence threshold:"), recognition), 1, 0);
  grid->addWidget(knob_, 1, 1);
  grid->addWidget(knobText_, 1, 2);
  grid->addWidget(new QLabel(tr("&Trailing silence:"), recognition), 2, 0);
  grid->addWidget(silence_, 2, 1);
  grid->addWidget(silenceText_, 2, 2);
  grid->addWidget(silenceMs_, 2, 3);
  // The labels just placed in column 0 take the sliders as buddies, so each label's & mnemonic
  // moves focus to its slider.
  qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget())->setBuddy(level_);
  qobject_cast<QLabel*>(grid->itemAtPosition(1, 0)->widget())->setBuddy(knob_);
  qobject_cast<QLabel*>(grid->itemAtPosition(2, 0)->widget())->setBuddy(silence_);

  auto* microphone = new QGroupBox(tr("Microphone distance"), this);
  distance_ = new QButtonGroup(this);
  auto* micRow = new QHBoxLayout(microphone);
  const char* distanceTexts[] = {QT_TR_NOOP("&Headset"), QT_TR_NOOP("&Arm's length"), QT_TR_NOOP("Fa&r")};
  for (int distance = 0; distance < 3; ++distance) {
    auto* button = new QRadioButton(tr(distanceTexts[distance]), microphone);
    // Button ids are the distance values 0 to 2, so checkedId() and button(distance) translate
    // directly between buttons and distances.
    distance_->addButton(button, distance);
    micRow->addWidget(button);
  }
  fast_ = new QCheckBox(tr("Fast speaker-&dependent recognition"), this);

  apply_ = new QPushButton(tr("A&pply"), this);
  save_ = new QPushButton(tr("Sa&ve"), this);
  close_ = new QPushButton(tr("Close"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(apply_);
  buttons->addWidget(save_);
  buttons->addWidget(close_);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 10, 12, 12);
  body->addWidget(recognition);
  body->addWidget(microphone);
  body->addWidget(fast_);
  body->addLayout(buttons);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(header_);
  column->addLayout(body);

  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  connect(save_, &QPushButton::clicked, this, [this] { Save(); });
  // Close only hides the dialog, so its widgets and the applied_ and saved_ baselines stay as they
  // are until it is shown again.
  connect(close_, &QPushButton::clicked, this, &QDialog::hide);
  for (QSlider* slider : {level_, knob_, silence_})
    connect(slider, &QSlider::valueChanged, this, [this] {
      ShowValueTexts();
      UpdateEnabled();
    });
  connect(distance_, &QButtonGroup::idClicked, this, [this] { UpdateEnabled(); });
  connect(fast_, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });

  // Saved values are kept validated: a missing key would otherwise leave Save enabled for a
  // value the user never changed.
  saved_ = ValidRecognitionValues(StoredValues(settings_));
  SetCurrent(saved_);
  level_->setFocus();
}

QAbstractButton* CParamsDlg::DistanceButton(int distance) const { return distance_->button(distance); }

RecognitionValues CParamsDlg::Current() const {
  RecognitionValues values;
  values.level = level_->value();
  values.knob = knob_->value();
  values.silence = silence_->value();
  // checkedId() is -1 while no button is checked; that value still goes through
  // ValidRecognitionValues below.
  values.distance = distance_->checkedId();
  values.fast = fast_->isChecked() ? 1 : 0;
  return ValidRecognitionValues(values);
}

void CParamsDlg::SetCurrent(const RecognitionValues& raw) {
  const RecognitionValues values = ValidRecognitionValues(raw);
  level_->setValue(values.level);
  knob_->setValue(values.knob);
  silence_->setValue(values.silence);
  if (QAbstractButton* button = distance_->button(values.distance)) button->setChecked(true);
  fast_->setChecked(values.fast == 1);
  // setValue emits valueChanged only when a value actually changes, so the texts and buttons are
  // refreshed explicitly here as well.
  ShowValueTexts();
  UpdateEnabled();
}

void CParamsDlg::ShowValueTexts() {
  levelText_->setText(QString::number(level_->value()));
  knobText_->setText(QString::number(knob_->value()));
  silenceText_->setText(QString::number(silence_->value()));
  silenceMs_->setText(QStringLiteral("(%1 ms)").arg(TrailingSilenceMs(silence_->value())));
}

bool CParamsDlg::DistanceSupported() const { return versionId_ >= kVersionDistance; }
bool CParamsDlg::Id12Supported() const { return versionId_ >= kVersionFastAndSilence; }

void CParamsDlg::SetConnection(CVoiceModule* module, bool connected, int versionId) {
  module_ = module;
  connected_ = connected;
  versionId_ = versionId;
  UpdateEnabled();
}

void CParamsDlg::UpdateEnabled() {
  const RecognitionValues current = Current();
  // Apply compares only the fields the connected version accepts. With version id 5, a changed
  // distance counts (5 >= 3), but a changed silence or fast value does not (5 < 12); such a change
  // still enables Save.
  bool differsFromApplied = current.level != applied_.level || current.knob != applied_.knob;
  if (DistanceSupported()) differsFromApplied |= current.distance != applied_.distance;
  if (Id12Supported()) differsFromApplied |= current.fast != applied_.fast || current.silence != applied_.silence;
  apply_->setEnabled(connected_ && differsFromApplied);
  save_->setEnabled(current != saved_);
  // While disconnected, every control stays editable, so values can be prepared and saved for any
  // version; once connected, the controls the version lacks are disabled.
  const bool distanceOn = DistanceSupported() || !connected_;
  const bool id12On = Id12Supported() || !connected_;
  for (QAbstractButton* button : distance_->buttons()) button->setEnabled(distanceOn);
  fast_->setEnabled(id12On);
  silence_->setEnabled(id12On);
}

bool CParamsDlg::Apply() {
  if (module_ == nullptr || !connected_) return false;
  const RecognitionValues values = Current();
  bool ok = false;
  CVoiceModule& module = *module_;
  // The module reference, the values and the version are copied to locals before the exchange.
  // RunOffGuiThread runs that exchange with the parent's top-level window, or with the dialog
  // itself when it has no parent.
  const int versionId = versionId_;
  RunOffGuiThread(parentWidget() != nullptr ? parentWidget()->window() : this,
                  [&] { ok = ApplyRecognitionSettings(module, ToRecognitionSettings(values), versionId); });
  // applied_ moves only when the module accepted the values, so after a failure Apply stays
  // enabled for another try.
  if (ok) applied_ = values;
  UpdateEnabled();
  return ok;
}

void CParamsDlg::Save() {
  const RecognitionValues values = Current();
  // Save writes only to the program settings and never touches the module; the fast flag is stored
  // as a bool, and the dialog hides afterwards.
  settings_.SetKnob(values.knob);
  settings_.SetLevel(values.level);
  settings_.SetMicDistance(values.distance);
  settings_.SetTrailingSilence(values.silence);
  settings_.SetFastRecognition(values.fast == 1);
  saved_ = values;
  UpdateEnabled();
  hide();
}

}  // namespace desk
