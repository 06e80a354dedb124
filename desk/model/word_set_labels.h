// Labels of the built-in word sets per recognition language.
#pragma once

#include "desk/model/content_store.h"

namespace model {

inline constexpr int kRecognitionLanguages = 6;  // English, Italian, Japanese, German, Spanish, French

// Word sets 1, 2, 3 and the trigger word for language 0..5 (English for any
// other number). The same words as the word-set menus of the GUI.
WordSetLabelTables DefaultWordSetLabels(int language);
// "English", "Italian", ... (empty for an unknown number).
const char* RecognitionLanguageName(int language);

}  // namespace model
