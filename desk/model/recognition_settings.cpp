#include "desk/model/recognition_settings.h"

#include "desk/module/voice_module.h"

namespace {
constexpr int kMicDistanceVersion = 3;
constexpr int kFastAndSilenceVersion = 12;
}  // namespace

void RecognitionSettings::Validate() {
    if (knob < 0) knob = 2;
    if (level < 1) level = 3;
    if (micDistance < 0 || micDistance > 2) micDistance = 1;
    if (trailingSilence < 0 || trailingSilence > 31) trailingSilence = 12;
    if (fastRecognition < 0 || fastRecognition > 1) fastRecognition = 0;
}

bool ApplyRecognitionSettings(CVoiceModule& module, RecognitionSettings settings, int versionId) {
    settings.Validate();
    if (!module.SetKnob(settings.knob) || !module.SetLevel(settings.level)) return false;
    if (versionId >= kMicDistanceVersion && !module.SetMicDistance(settings.micDistance + 1)) return false;
    if (versionId >= kFastAndSilenceVersion) {
        if (!module.SetFastRecognition(settings.fastRecognition)) return false;
        if (!module.SetTrailingSilence(settings.trailingSilence)) return false;
    }
    return true;
}
