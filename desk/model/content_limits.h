// Row numbering and limits of the cached module contents.
//
// The content store and the group list share one numbering of 50 rows:
//   0 trigger group, 1..15 command groups, 16 password group,
//   17 sound table, 18 message slots, 19..21 built-in word sets 1..3,
//   22..49 custom grammars 0..27 (module word sets 4..31).
#pragma once

#include <cstdint>

namespace model {

inline constexpr int kRowCount = 50;
inline constexpr int kTriggerRow = 0;
inline constexpr int kFirstCommandGroupRow = 1;
inline constexpr int kLastCommandGroupRow = 15;
inline constexpr int kPasswordRow = 16;
inline constexpr int kCommandGroupCount = 17;  // rows 0..16
inline constexpr int kSoundTableRow = 17;
inline constexpr int kMessageRow = 18;
inline constexpr int kFirstWordSetRow = 19;
inline constexpr int kLastWordSetRow = 21;
inline constexpr int kFirstGrammarRow = 22;
// Module word-set number of a word-set or grammar row.
inline constexpr int kRowToWordSet = 18;

inline constexpr int kMaxCommandsPerGroup = 32;
inline constexpr int kMaxTotalCommands = 32;
inline constexpr int kMaxPasswordCommands = 5;
inline constexpr int kMaxTriggerCommands = 1;
inline constexpr int kMaxGrammars = 28;
inline constexpr int kBuiltInWordSets = 4;  // trigger word and word sets 1..3
inline constexpr int kMessageSlots = 32;
inline constexpr int kMaxLabelChars = 31;
inline constexpr int kMaxWordLabelChars = 32;
// The sound table lists up to 1023 sentences plus the built-in beep.
inline constexpr int kMaxSoundTableRecords = 1024;
// Index of the built-in trigger word in row 0.
inline constexpr int kBuiltInTriggerIndex = -1;

// Outcome values of training, verification and recognition.
inline constexpr std::int32_t kOutcomeNoConflict = static_cast<std::int32_t>(0xEBAD0000u);
inline constexpr std::int32_t kOutcomeConflictUnknown = static_cast<std::int32_t>(0xEBAD0001u);
inline constexpr std::int32_t kOutcomeTimedOut = static_cast<std::int32_t>(0xEBAD0002u);
inline constexpr std::int32_t kOutcomeFailed = static_cast<std::int32_t>(0xEBAD0003u);

inline constexpr bool IsCommandGroupRow(int row) { return row >= kTriggerRow && row <= kPasswordRow; }
inline constexpr bool IsWordSetRow(int row) { return row >= kFirstWordSetRow && row <= kLastWordSetRow; }
inline constexpr bool IsGrammarRow(int row) { return row >= kFirstGrammarRow && row < kRowCount; }
inline constexpr bool IsValidRow(int row) { return row >= 0 && row < kRowCount; }
inline constexpr int RecordsOfRow(int row) {
    return row == kSoundTableRow ? kMaxSoundTableRecords : kMaxCommandsPerGroup;
}

}  // namespace model
