// The user's recognition settings and how they are applied to the module.
#pragma once

#include <string>

class CVoiceModule;

struct RecognitionSettings {
    int knob = 2;              // confidence threshold 0..4 ("Knob")
    int level = 2;             // strictness 1..5 ("Level")
    int micDistance = 1;       // choice 0..2, sent plus one ("MicDist")
    int trailingSilence = 12;  // 0..31, (s + 4) x 25 ms ("TrailSil")
    int fastRecognition = 0;   // 0 or 1 ("FastSDV")

    // Knob below 0 -> 2, level below 1 -> 3, distance outside 0..2 -> 1,
    // trailing silence outside 0..31 -> 12, fast outside 0..1 -> 0.
    void Validate();
};

// SetKnob, SetLevel, then by version ID: SetMicDistance (3+),
// SetFastRecognition and SetTrailingSilence (12+); stops at the first no.
bool ApplyRecognitionSettings(CVoiceModule& module, RecognitionSettings settings, int versionId);

// The five settings from the settings file (section "Settings", keys "Knob",
// "Level", "MicDist", "TrailSil", "FastSDV"), validated.
RecognitionSettings LoadRecognitionSettings(const std::string& settingsFile);
// Writes all five; false when the file could not be written (it stays intact).
bool SaveRecognitionSettings(const std::string& settingsFile, const RecognitionSettings& settings);
