/*
 * Loads, validates, saves and sends to the module the five recognition settings. Loading reads
 * each key from the "Settings" section with its own default, then Validate repairs out-of-range
 * values. Applying validates its copy again and sends the values in a fixed order, skipping those
 * the module's version does not have.
 */
#include "desk/model/recognition_settings.h"

#include "common/platform/profile_file.h"
#include "desk/module/voice_module.h"

namespace {
constexpr int kMicDistanceVersion = 3;
constexpr int kFastAndSilenceVersion = 12;
}  // namespace

void RecognitionSettings::Validate() {
    // The repair values are not always the load defaults: a stored Level of 0 becomes 3, while a
    // missing Level key loads as 2.
    if (knob < 0) knob = 2;
    if (level < 1) level = 3;
    if (micDistance < 0 || micDistance > 2) micDistance = 1;
    if (trailingSilence < 0 || trailingSilence > 31) trailingSilence = 12;
    if (fastRecognition < 0 || fastRecognition > 1) fastRecognition = 0;
}

// The settings are taken by value, so Validate repairs this copy and leaves the caller's values as
// they were.
bool ApplyRecognitionSettings(CVoiceModule& module, RecognitionSettings settings, int versionId) {
    settings.Validate();
    if (!module.SetKnob(settings.knob) || !module.SetLevel(settings.level)) return false;
    // The module takes the distance one-based: choice 0 is sent as 1 and choice 2 as 3.
    if (versionId >= kMicDistanceVersion && !module.SetMicDistance(settings.micDistance + 1)) return false;
    if (versionId >= kFastAndSilenceVersion) {
        if (!module.SetFastRecognition(settings.fastRecognition)) return false;
        if (!module.SetTrailingSilence(settings.trailingSilence)) return false;
    }
    return true;
}

namespace {
constexpr const char* kSection = "Settings";
}  // namespace

RecognitionSettings LoadRecognitionSettings(const std::string& settingsFile) {
    RecognitionSettings s;
    s.knob = platform::GetProfileInt(settingsFile, kSection, "Knob", 2);
    s.level = platform::GetProfileInt(settingsFile, kSection, "Level", 2);
    s.micDistance = platform::GetProfileInt(settingsFile, kSection, "MicDist", 1);
    // TrailSil and FastSDV read as -1 when absent, so Validate turns a missing key into 12 and 0.
    s.trailingSilence = platform::GetProfileInt(settingsFile, kSection, "TrailSil", -1);
    s.fastRecognition = platform::GetProfileInt(settingsFile, kSection, "FastSDV", -1);
    s.Validate();
    return s;
}

bool SaveRecognitionSettings(const std::string& settingsFile, const RecognitionSettings& settings) {
    // The && chain stops at the first failed write, so the keys after it are not written.
    return platform::WriteProfileInt(settingsFile, kSection, "Knob", settings.knob) &&
           platform::WriteProfileInt(settingsFile, kSection, "Level", settings.level) &&
           platform::WriteProfileInt(settingsFile, kSection, "MicDist", settings.micDistance) &&
           platform::WriteProfileInt(settingsFile, kSection, "TrailSil", settings.trailingSilence) &&
           platform::WriteProfileInt(settingsFile, kSection, "FastSDV", settings.fastRecognition);
}
