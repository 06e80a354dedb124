// CContentStore: the cached picture of what the connected module stores.
//
// Fifty rows (see content_limits.h), each a group record with up to 32
// command records (row 17 holds up to 1024 sentence records), the built-in
// trigger word record, the total command count of rows 0..16, the grammar
// count, feature flags from the version ID and the built-in word-set labels.
//
// Threads: reader threads and change operations take record locks blocking;
// the user interface only uses the Try*/query functions, which try-lock and
// answer "busy" (false / -1) instead of waiting. Lock order: a group record,
// then the store lock or one command record; command records are taken one
// at a time. The module object's lock always comes last (inside the module
// operation).
//
// Operations that talk to the module take the module object; a failed module
// call leaves the store unchanged (the module layer has reported the error).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "desk/model/content_limits.h"
#include "desk/model/record_lock.h"

class CVoiceModule;

// One command, message slot, sentence or word.
struct CCommandRecord {
    CRecordLock lock;
    bool dirty = false;   // changed since the command list last showed it
    bool loaded = false;  // holds data read from the module
    std::string label;    // module label form; for message slots the status text
    // Training count of a command (-1 = not applicable, "N/A"); bits per
    // sample of a message slot.
    std::int32_t valueA = 0;
    // Index of the conflicting command, or kOutcomeNoConflict; length in
    // bytes of a message slot.
    std::int32_t valueB = model::kOutcomeNoConflict;
    bool conflict = false;  // conflicts with command valueB
};

// One row of the group list.
struct CGroupRecord {
    explicit CGroupRecord(int records) : commands(static_cast<std::size_t>(records)) {}
    CRecordLock lock;
    bool dirty = false;       // count changed since the group list showed it
    bool countKnown = false;  // count read from the module or set locally
    bool labelsSet = false;   // labels set locally; the command reader skips the row
    int count = 0;
    int flags = 0;  // grammar rows: the grammar's flags as the module reports them
    // Fixed size for the record's lifetime (never reallocated).
    std::vector<CCommandRecord> commands;
};

// A copy of a command record taken under its lock.
struct CommandSnapshot {
    bool dirty = false;
    bool loaded = false;
    std::string label;
    std::int32_t valueA = 0;
    std::int32_t valueB = model::kOutcomeNoConflict;
    bool conflict = false;
};

// A copy of a group record's state taken under its lock.
struct GroupSnapshot {
    bool dirty = false;
    bool countKnown = false;
    bool labelsSet = false;
    int count = 0;
    int flags = 0;
};

// Capabilities derived from the module's version ID at connection.
struct ContentFeatures {
    bool soundTable = false;  // ID >= 1
    bool grammars = false;    // ID >= 2
    bool id3 = false;         // ID >= 3 (microphone distance)
    bool messages = false;    // ID >= 9
    bool id12a = false;       // ID >= 12 (fast recognition)
    bool id12b = false;       // ID >= 12 (trailing silence)
};

// Built-in word-set labels: word sets 1, 2, 3 and the trigger word, each up
// to 11 labels.
using WordSetLabelTables = std::array<std::vector<std::string>, model::kBuiltInWordSets>;

class CContentStore {
public:
    CContentStore();
    CContentStore(const CContentStore&) = delete;
    CContentStore& operator=(const CContentStore&) = delete;

    // ---- Set-up at connection -------------------------------------------
    void SetFeatures(int versionId);
    ContentFeatures Features() const;
    // Zero the counts; rows 0..16 and 22..49 empty and unknown; word-set rows
    // and the built-in trigger from the label tables; row 17 one empty record
    // (with a sound table); row 18 32 empty, unloaded slots (with messages).
    void ResetModel();
    // Store the tables into rows 19..21 and the built-in trigger record.
    void LoadWordSetLabels(const WordSetLabelTables& tables);

    // ---- Reading (reader threads; each returns at once when loaded) ------
    // Rows 0..21. The count, or -1 when the module read failed.
    int ReadGroupCount(CVoiceModule& module, int row);
    // Count 0, known (groups whose bit is clear in the group mask).
    void ClearGroup(int row);
    bool ReadGrammarCount(CVoiceModule& module);
    bool ReadGrammarWordCount(CVoiceModule& module, int grammar);
    bool ReadGrammarWords(CVoiceModule& module, int row);
    bool ReadCommand(CVoiceModule& module, int row, int index);
    bool ReadMessageSlot(CVoiceModule& module, int slot);
    bool ReadSoundTable(CVoiceModule& module);

    // ---- Changing (command handlers) -------------------------------------
    bool CreateCommand(CVoiceModule& module, int row, int position);
    bool RemoveCommand(CVoiceModule& module, int row, int index);
    bool EraseTraining(CVoiceModule& module, int row, int index);
    // `text` as typed (digits plain); stored encoded.
    bool Rename(CVoiceModule& module, int row, int index, const std::string& text);
    // One training phase: outcome as TrainCommand gives it; on success the
    // training count grows by one and the outcome becomes the conflict.
    bool TrainCommand(CVoiceModule& module, int row, int index, std::int32_t& outcome);
    bool EraseMessage(CVoiceModule& module, int slot);
    bool StartRecording(CVoiceModule& module, int slot);
    // True when the recording finished (the slot has been read again).
    bool PollRecording(CVoiceModule& module, int slot);
    bool PlayMessage(CVoiceModule& module, int slot);
    // After ResetMemory succeeded. A messages-only reset leaves the command
    // total and the grammar count as they are: zeroing them would let the
    // user exceed 32 commands until the next connection.
    void ClearAfterReset(bool commands, bool messages);
    // Rows 0..16 RecognizeCommand, rows >= 19 RecognizeWord; rows 17 and 18
    // give -1; a failed module call gives kOutcomeFailed.
    std::int32_t Test(CVoiceModule& module, int row);

    // ---- Queries for the interface (try-locks; busy answers no / -1) ----
    int CountOf(int row);
    bool CommandTrained(int row, int index);
    bool CommandLoaded(int row, int index);
    bool AllCommandsLoaded(int row);
    bool GroupHasTrained(int row);
    // All 17 command groups known and the total below 32.
    bool RoomForCommand();
    // Rows 0..16 known and fully loaded.
    bool ContentComplete();
    bool SlotRecorded(int slot);
    bool SlotEmpty(int slot);
    // True when the text (already encoded) differs from the stored label of
    // every other non-empty command of the group, and the count is known.
    bool LabelIsAcceptable(int row, int index, const std::string& text);

    // ---- Views -------------------------------------------------------------
    // False when the record is busy. With clearDirty the dirty flag is
    // cleared after the copy (the view has shown the change).
    bool TryReadGroup(int row, GroupSnapshot& out, bool clearDirty = false);
    // index kBuiltInTriggerIndex in row 0 is the built-in trigger word.
    bool TryReadCommand(int row, int index, CommandSnapshot& out, bool clearDirty = false);
    // What is known of the module's sound table (row 17).
    enum class SoundTableState { kUnknown, kAbsent, kPresent };  // unknown: not read, or busy
    SoundTableState TryReadSoundTable(std::string& name, int& count);
    bool GroupBusy(int row) const;
    // Returns and clears the store dirty flag.
    bool TakeStoreDirty();
    int TotalCommands() const;
    int GrammarCount() const;
    // False from a model reset until the module told how many grammars it
    // has: GrammarCount() is then 0 for want of a number, not a module
    // without grammars.
    bool GrammarCountKnown() const;
    // The count of a row, waiting for the record (workers); -1 when unknown.
    int CountWait(int row);
    // Takes and releases the store lock: returns once no reader holds it.
    void WaitForReaders();

    // ---- Blocking access for the file procedures ---------------------------
    // The caller holds the group (LockGroup/UnlockGroup) while it uses the
    // *Held operations, which otherwise do what their plain namesakes do.
    void LockGroup(int row);
    void UnlockGroup(int row);
    // Checks without waiting that rows 0..16 are known, loaded and free.
    bool CommandGroupsCompleteAndFree();
    GroupSnapshot GroupStateHeld(int row);
    CommandSnapshot CommandStateHeld(int row, int index);
    bool CreateCommandHeld(CVoiceModule& module, int row, int position);
    bool RemoveCommandHeld(CVoiceModule& module, int row, int index);
    bool EraseTrainingHeld(CVoiceModule& module, int row, int index);
    // Forget a command's data (loaded cleared) before it is rewritten.
    void ClearCommandHeld(int row, int index);

private:
    CGroupRecord& Group(int row) { return *groups_[static_cast<std::size_t>(row)]; }
    const CGroupRecord& Group(int row) const { return *groups_[static_cast<std::size_t>(row)]; }
    CCommandRecord& Command(int row, int index);

    void AddToTotal(int delta);
    void SetWordSetRow(int row, const std::vector<std::string>& labels);
    void InsertRecordHeld(int row, int position);
    void RemoveRecordHeld(int row, int index);
    void EraseTrainingBookkeepingHeld(int row, int index);
    void SetEmptySlot(CCommandRecord& record);

    mutable CRecordLock storeLock_;  // guards the fields up to wordSets_
    bool storeDirty_ = false;
    int totalCommands_ = 0;
    int grammarCount_ = 0;
    bool grammarCountKnown_ = false;
    ContentFeatures features_;
    WordSetLabelTables wordSets_;

    CCommandRecord builtInTrigger_;
    // The module answered the sound-table read with a table; guarded by row
    // 17's group lock, valid while that row's count is known.
    bool soundTablePresent_ = false;
    std::vector<std::unique_ptr<CGroupRecord>> groups_;
};
