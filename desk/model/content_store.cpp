/*
 * Keeps a locked cache of the voice module's contents in 50 group rows plus a separate built-in
 * trigger record, filling it lazily from CVoiceModule reads and changing it only after the
 * matching module call has succeeded. Reader threads call the Read* functions, which lock records
 * blocking and return at once when the data is already there. Change operations lock the group,
 * call the module, then shift, empty or renumber records and adjust the shared command total under
 * the store lock. The interface reads through try-lock queries and snapshots that clear dirty
 * flags once shown, so a held lock gives a busy answer instead of a wait; file procedures bracket
 * the *Held variants with LockGroup and UnlockGroup.
 */
#include "desk/model/content_store.h"

#include <algorithm>

#include "desk/model/command_label.h"
#include "desk/model/message_slot.h"
#include "desk/module/voice_module.h"

using namespace model;

namespace {

// Module counts outside their range are taken as 0.
int CountInRange(int count, int max) { return (count < 0 || count > max) ? 0 : count; }

// Resets a record to an empty command; `loaded` tells whether the empty state is known module
// content (a freshly created command) or data still to be read.
void SetEmptyCommand(CCommandRecord& record, bool loaded) {
    record.label.clear();
    record.valueA = 0;
    // The no-conflict outcome code goes together with a cleared conflict flag, so
    // RenumberConflicts and the views never see a stale index here.
    record.valueB = kOutcomeNoConflict;
    record.conflict = false;
    record.loaded = loaded;
    record.dirty = true;
}

// Leaves the label and the training count alone; only the conflict pair goes back to its
// no-conflict state.
void ClearConflict(CCommandRecord& record) {
    record.valueB = kOutcomeNoConflict;
    record.conflict = false;
    record.dirty = true;
}

CommandSnapshot Snapshot(const CCommandRecord& record) {
    return {record.dirty, record.loaded, record.label, record.valueA, record.valueB, record.conflict};
}

GroupSnapshot Snapshot(const CGroupRecord& group) {
    return {group.dirty, group.countKnown, group.labelsSet, group.count, group.flags};
}

// No bounds check: callers keep the index inside the group's fixed record array (32 records, or
// 1024 in row 17).
CCommandRecord& At(CGroupRecord& group, int index) { return group.commands[static_cast<std::size_t>(index)]; }

// A word, sentence or built-in label: loaded, with no training count ("N/A").
void SetFixedLabel(CCommandRecord& record, const std::string& label) {
    // Marks the record loaded, so ReadCommand and the completeness queries treat a word or
    // sentence as already known.
    SetEmptyCommand(record, true);
    record.label = label;
    record.valueA = -1;
}

// Every record of the array is emptied and unloaded, not just those below the old count, so
// records past a later count hold no old data.
void EmptyGroup(CGroupRecord& group, int count, bool countKnown) {
    CRecordGuard guard(group.lock);
    group.count = count;
    group.countKnown = countKnown;
    group.labelsSet = false;
    group.dirty = true;
    for (auto& record : group.commands) {
        CRecordGuard recordGuard(record.lock);
        SetEmptyCommand(record, false);
    }
}

// Copies one record's data over another's, taking one record lock at a time.
void CopyRecord(CCommandRecord& from, CCommandRecord& to) {
    // The snapshot is taken and the source lock released before the target lock is taken, keeping
    // to one command record lock at a time.
    CommandSnapshot data;
    {
        CRecordGuard guard(from.lock);
        data = Snapshot(from);
    }
    CRecordGuard guard(to.lock);
    to.label = data.label;
    to.valueA = data.valueA;
    to.valueB = data.valueB;
    to.conflict = data.conflict;
    to.loaded = data.loaded;
    // The copy is flagged dirty whatever the source's flag was, because its position in the list
    // has changed.
    to.dirty = true;
}

// The command is one the group (held by the caller) has now.
bool HasCommand(const CGroupRecord& group, int index) { return index >= 0 && index < group.count; }

// A conflict names a command by its index, so it follows the records that
// moved by `delta` from `first` on.
void RenumberConflicts(CGroupRecord& group, int first, int delta) {
    // Only records below the current count are visited; callers update the count before
    // renumbering, so the moved records are covered.
    for (int i = 0; i < group.count; ++i) {
        CCommandRecord& record = At(group, i);
        CRecordGuard guard(record.lock);
        // Outcome codes built from values with the top bit set are negative as int32, so a
        // conflict that holds such a code never meets `>= first` and is never shifted.
        if (record.conflict && record.valueB >= first) {
            record.valueB += delta;
            record.dirty = true;
        }
    }
}

}  // namespace

// Each group is held by pointer so the references Group() returns stay valid; the vector is filled
// only here, with 1024 records for row 17 and 32 for every other row.
CContentStore::CContentStore() {
    groups_.reserve(kRowCount);
    for (int row = 0; row < kRowCount; ++row) groups_.push_back(std::make_unique<CGroupRecord>(RecordsOfRow(row)));
}

CCommandRecord& CContentStore::Command(int row, int index) {
    // Index -1 in row 0 selects the separate built-in trigger record; any other index goes to the
    // group array unchecked, so callers validate it first.
    if (row == kTriggerRow && index == kBuiltInTriggerIndex) return builtInTrigger_;
    return At(Group(row), index);
}

// ---- Set-up -----------------------------------------------------------------

void CContentStore::SetFeatures(int versionId) {
    // Each flag is a threshold on the version ID: for ID 2, soundTable and grammars are set and
    // the other four flags are cleared.
    CRecordGuard guard(storeLock_);
    features_.soundTable = versionId >= 1;
    features_.grammars = versionId >= 2;
    features_.id3 = versionId >= 3;
    features_.messages = versionId >= 9;
    features_.id12a = versionId >= 12;
    features_.id12b = versionId >= 12;
}

ContentFeatures CContentStore::Features() const {
    CRecordGuard guard(storeLock_);
    return features_;
}

// The features and label tables are copied under the store lock, which is released before any
// group lock is taken, keeping the group-then-store lock order.
void CContentStore::ResetModel() {
    ContentFeatures features;
    WordSetLabelTables tables;
    {
        CRecordGuard guard(storeLock_);
        totalCommands_ = 0;
        grammarCount_ = 0;
        grammarCountKnown_ = false;
        storeDirty_ = true;
        features = features_;
        tables = wordSets_;
    }
    for (int row = 0; row < kRowCount; ++row) {
        // Word-set rows are skipped here because LoadWordSetLabels fills them below; rows 17 and
        // 18 are handled after it with counts that depend on the features.
        if (IsWordSetRow(row) || row == kSoundTableRow || row == kMessageRow) continue;
        EmptyGroup(Group(row), 0, false);
    }
    LoadWordSetLabels(tables);
    // With a sound table, row 17 starts with one empty record (the name record) and its count
    // unknown, so ReadSoundTable still reads it.
    EmptyGroup(Group(kSoundTableRow), features.soundTable ? 1 : 0, false);
    // Message slots are counted as known at once (32 or 0) but left unloaded, so the reader thread
    // fetches each slot's status.
    EmptyGroup(Group(kMessageRow), features.messages ? kMessageSlots : 0, true);
}

void CContentStore::SetWordSetRow(int row, const std::vector<std::string>& labels) {
    CGroupRecord& group = Group(row);
    CRecordGuard guard(group.lock);
    // Labels past 32 are ignored; the count is set locally and labelsSet tells the command reader
    // to skip the row.
    group.count = std::min<int>(static_cast<int>(labels.size()), kMaxCommandsPerGroup);
    group.countKnown = true;
    group.labelsSet = true;
    group.dirty = true;
    for (int i = 0; i < group.count; ++i) {
        CCommandRecord& record = At(group, i);
        CRecordGuard recordGuard(record.lock);
        SetFixedLabel(record, labels[static_cast<std::size_t>(i)]);
    }
}

void CContentStore::LoadWordSetLabels(const WordSetLabelTables& tables) {
    {
        CRecordGuard guard(storeLock_);
        wordSets_ = tables;
        storeDirty_ = true;
    }
    // tables[0..2] go to rows 19..21, e.g. row 20 takes tables[1].
    for (int row = kFirstWordSetRow; row <= kLastWordSetRow; ++row)
        SetWordSetRow(row, tables[static_cast<std::size_t>(row - kFirstWordSetRow)]);
    // The last table holds the trigger word; only its first label is used, and an empty table
    // gives an empty label.
    const auto& trigger = tables.back();
    CRecordGuard guard(builtInTrigger_.lock);
    SetFixedLabel(builtInTrigger_, trigger.empty() ? std::string() : trigger.front());
}

// ---- Reading -----------------------------------------------------------------

void CContentStore::AddToTotal(int delta) {
    // Called with a group lock already held in several places; the store lock is taken second, as
    // the lock order requires.
    CRecordGuard guard(storeLock_);
    totalCommands_ += delta;
}

int CContentStore::ReadGroupCount(CVoiceModule& module, int row) {
    // Only rows 0..21 are accepted; grammar rows are counted by ReadGrammarWordCount instead.
    if (row < 0 || row > kLastWordSetRow) return -1;
    CGroupRecord& group = Group(row);
    CRecordGuard guard(group.lock);
    if (group.countKnown) return group.count;
    if (!IsCommandGroupRow(row)) return -1;  // rows 17..21 are never counted by the module
    std::int32_t count = 0;
    // The store is left unchanged when the module read fails, and -1 is returned.
    if (!module.ReadCommandCount(row, count)) return -1;
    // A count outside 0..32 is taken as 0; e.g. 40 gives 0, not 32.
    group.count = CountInRange(count, kMaxCommandsPerGroup);
    group.countKnown = true;
    group.dirty = true;
    // The total grows only on the first count of a row, because a known count returns early above,
    // so the total stays the sum of the known counts of rows 0..16.
    AddToTotal(group.count);
    return group.count;
}

void CContentStore::ClearGroup(int row) {
    if (!IsValidRow(row)) return;
    CGroupRecord& group = Group(row);
    CRecordGuard guard(group.lock);
    // A known count leaves the total with it, so the total stays the sum.
    if (IsCommandGroupRow(row) && group.countKnown) AddToTotal(-group.count);
    group.count = 0;
    group.countKnown = true;
    group.dirty = true;
}

// The module counts the four built-in word sets too: 7 gives 3 grammars; 2 gives -2, which is out
// of range and so 0; 40 gives 36, above 28, and so also 0.
bool CContentStore::ReadGrammarCount(CVoiceModule& module) {
    std::int32_t count = 0;
    if (!module.ReadGrammarCount(count)) return false;
    CRecordGuard guard(storeLock_);
    grammarCount_ = CountInRange(count - kBuiltInWordSets, kMaxGrammars);
    grammarCountKnown_ = true;
    storeDirty_ = true;
    return true;
}

bool CContentStore::ReadGrammarWordCount(CVoiceModule& module, int grammar) {
    if (grammar < 0 || grammar >= kMaxGrammars) return false;
    // Grammar n is row 22+n and module word set n+4, so grammar 0 is row 22 and word set 4.
    CGroupRecord& group = Group(kFirstGrammarRow + grammar);
    CRecordGuard guard(group.lock);
    if (group.countKnown) return true;
    std::int32_t count = 0;
    if (!module.ReadGrammarWordCount(grammar + kBuiltInWordSets, count)) return false;
    group.count = CountInRange(count, kMaxCommandsPerGroup);
    group.countKnown = true;
    group.dirty = true;
    return true;
}

bool CContentStore::ReadGrammarWords(CVoiceModule& module, int row) {
    if (!IsGrammarRow(row)) return false;
    CGroupRecord& group = Group(row);
    CRecordGuard guard(group.lock);
    // With a known count the module is asked only if some record below the count is still
    // unloaded; an empty known group counts as fully loaded.
    if (group.countKnown) {
        bool all = true;
        for (int i = 0; i < group.count && all; ++i) {
            CCommandRecord& record = At(group, i);
            CRecordGuard recordGuard(record.lock);
            all = record.loaded;
        }
        if (all) return true;
    }
    std::int32_t flags = 0;
    std::int32_t count = 0;
    std::vector<std::string> words;
    // Row 22 is word set 4 (22 - 18), matching ReadGrammarWordCount's numbering.
    if (!module.ReadGrammarWords(row - kRowToWordSet, flags, count, words)) return false;
    // The count is bounded by both the range check and the number of words returned, so words[i]
    // below is always in range.
    group.count = std::min<int>(CountInRange(count, kMaxCommandsPerGroup), static_cast<int>(words.size()));
    group.flags = flags;
    group.countKnown = true;
    group.dirty = true;
    for (int i = 0; i < group.count; ++i) {
        CCommandRecord& record = At(group, i);
        CRecordGuard recordGuard(record.lock);
        // Each word is cut to 32 characters before it is stored.
        SetFixedLabel(record, words[static_cast<std::size_t>(i)].substr(0, kMaxWordLabelChars));
    }
    return true;
}

bool CContentStore::ReadCommand(CVoiceModule& module, int row, int index) {
    // Rows 0..16 only; the index is checked against the array size, not the group's count.
    if (!IsCommandGroupRow(row) || index < 0 || index >= kMaxCommandsPerGroup) return false;
    CCommandRecord& record = Command(row, index);
    CRecordGuard guard(record.lock);
    // An already loaded record is never read again; ClearCommandHeld clears `loaded` to force a
    // fresh read.
    if (record.loaded) return true;
    std::string label;
    std::int32_t training = 0;
    bool conflictFlag = false;
    std::int32_t conflict = kOutcomeNoConflict;
    if (!module.ReadCommand(row, index, label, training, conflictFlag, conflict)) return false;
    record.label = label;
    // A negative training count from the module is stored as 0.
    record.valueA = std::max(training, 0);
    record.conflict = conflictFlag;
    // The module's conflict value is kept only when its flag is set.
    record.valueB = conflictFlag ? conflict : kOutcomeNoConflict;
    record.loaded = true;
    record.dirty = true;
    return true;
}

bool CContentStore::ReadMessageSlot(CVoiceModule& module, int slot) {
    if (slot < 0 || slot >= kMessageSlots) return false;
    CCommandRecord& record = Command(kMessageRow, slot);
    CRecordGuard guard(record.lock);
    if (record.loaded) return true;
    std::int32_t status = 0;
    std::int32_t length = 0;
    if (!module.ReadMessage(slot, status, length)) return false;
    // The label is the text form of the status, and valueA keeps the raw status that SlotRecorded
    // and SlotEmpty test.
    record.label = MessageStatusText(status);
    record.valueA = status;
    record.valueB = length;
    record.conflict = false;
    record.loaded = true;
    record.dirty = true;
    return true;
}

bool CContentStore::ReadSoundTable(CVoiceModule& module) {
    CGroupRecord& group = Group(kSoundTableRow);
    CRecordGuard guard(group.lock);
    // Read once per known count; ResetModel or another count reset is needed before the table is
    // fetched again.
    if (group.countKnown) return true;
    std::string name;
    std::int32_t count = 0;
    bool present = false;
    if (!module.ReadSoundTable(name, count, &present)) return false;
    soundTablePresent_ = present;
    // One record is added for the name: a count of 5 gives 6 records, -3 gives 1, and 2000 is
    // capped at 1024.
    group.count = std::clamp(count + 1, 1, kMaxSoundTableRecords);
    group.countKnown = true;
    group.dirty = true;
    // The first record names the table; the others are its sentences.
    for (int i = 0; i < group.count; ++i) {
        CCommandRecord& record = At(group, i);
        CRecordGuard recordGuard(record.lock);
        // Only the first record gets the table's name; sentence records are loaded with empty
        // labels.
        SetFixedLabel(record, i == 0 ? name : std::string());
    }
    return true;
}

// ---- Changing -----------------------------------------------------------------

void CContentStore::LockGroup(int row) { Group(row).lock.Lock(); }
void CContentStore::UnlockGroup(int row) { Group(row).lock.Unlock(); }

// Reads the group without locking it; the caller holds the group through LockGroup.
GroupSnapshot CContentStore::GroupStateHeld(int row) { return Snapshot(Group(row)); }

CommandSnapshot CContentStore::CommandStateHeld(int row, int index) {
    CCommandRecord& record = Command(row, index);
    CRecordGuard guard(record.lock);
    return Snapshot(record);
}

// Requires the group lock held and count below 32 (CreateCommandHeld checks both), so index
// `count` is still inside the array.
void CContentStore::InsertRecordHeld(int row, int position) {
    CGroupRecord& group = Group(row);
    // Records at and after the position move up by one, one at a time.
    for (int i = group.count; i > position; --i) CopyRecord(At(group, i - 1), At(group, i));
    {
        CCommandRecord& created = At(group, position);
        CRecordGuard guard(created.lock);
        // The new record is loaded and empty, since the module has just created it and has nothing
        // further to read.
        SetEmptyCommand(created, true);
    }
    ++group.count;
    group.countKnown = true;
    group.dirty = true;
    // Conflicts naming position or above now point one higher; inserting at 2 turns a conflict
    // with 2 into one with 3.
    RenumberConflicts(group, position, +1);  // the created record has no conflict
}

void CContentStore::EraseTrainingBookkeepingHeld(int row, int index) {
    CGroupRecord& group = Group(row);
    for (int i = 0; i < group.count; ++i) {
        CCommandRecord& record = At(group, i);
        CRecordGuard guard(record.lock);
        // The command itself loses its training count and its conflict; other commands lose only a
        // conflict that names it.
        if (i == index) {
            record.valueA = 0;
            ClearConflict(record);
        } else if (record.conflict && record.valueB == index) {
            ClearConflict(record);
        }
    }
}

void CContentStore::RemoveRecordHeld(int row, int index) {
    CGroupRecord& group = Group(row);
    // Conflicts naming the removed command are cleared before renumbering; otherwise they would be
    // shifted onto the command that takes its place.
    EraseTrainingBookkeepingHeld(row, index);
    // Records above the index move down by one; the last one is then emptied and unloaded, since
    // its old data now sits one slot lower.
    for (int i = index; i + 1 < group.count; ++i) CopyRecord(At(group, i + 1), At(group, i));
    --group.count;
    {
        CCommandRecord& vacated = At(group, group.count);
        CRecordGuard guard(vacated.lock);
        SetEmptyCommand(vacated, false);
    }
    group.dirty = true;
    // Conflicts naming index+1 or above drop by one; after removing 3, a conflict with 5 becomes
    // one with 4.
    RenumberConflicts(group, index + 1, -1);
}

bool CContentStore::CreateCommandHeld(CVoiceModule& module, int row, int position) {
    if (!IsCommandGroupRow(row)) return false;
    const CGroupRecord& group = Group(row);
    // The records are a fixed array: a full group or a position past the end
    // cannot take a command whatever the module says.
    if (!group.countKnown || position < 0 || position > group.count || group.count >= kMaxCommandsPerGroup)
        return false;
    // The module is asked first; the total and the records change only after it succeeds.
    if (!module.CreateCommand(row, position)) return false;
    AddToTotal(1);
    InsertRecordHeld(row, position);
    return true;
}

bool CContentStore::RemoveCommandHeld(CVoiceModule& module, int row, int index) {
    // HasCommand needs the group's count, which the caller's group lock keeps stable.
    if (!IsCommandGroupRow(row) || !HasCommand(Group(row), index)) return false;
    if (!module.RemoveCommand(row, index)) return false;
    // The total drops before the records move; both happen only after the module removal succeeds.
    AddToTotal(-1);
    RemoveRecordHeld(row, index);
    return true;
}

bool CContentStore::EraseTrainingHeld(CVoiceModule& module, int row, int index) {
    if (!IsCommandGroupRow(row) || !HasCommand(Group(row), index)) return false;
    if (!module.EraseTraining(row, index)) return false;
    EraseTrainingBookkeepingHeld(row, index);
    return true;
}

void CContentStore::ClearCommandHeld(int row, int index) {
    // Takes only the record lock; `loaded` cleared makes the next ReadCommand fetch the rewritten
    // data from the module.
    CCommandRecord& record = Command(row, index);
    CRecordGuard guard(record.lock);
    SetEmptyCommand(record, false);
}

bool CContentStore::CreateCommand(CVoiceModule& module, int row, int position) {
    if (!IsCommandGroupRow(row)) return false;
    // The group lock is held across the module call and the record shifts, so readers and the
    // interface see either the old or the new list, never a mix.
    CRecordGuard guard(Group(row).lock);
    return CreateCommandHeld(module, row, position);
}

bool CContentStore::RemoveCommand(CVoiceModule& module, int row, int index) {
    if (!IsCommandGroupRow(row)) return false;
    CRecordGuard guard(Group(row).lock);
    return RemoveCommandHeld(module, row, index);
}

bool CContentStore::EraseTraining(CVoiceModule& module, int row, int index) {
    if (!IsCommandGroupRow(row)) return false;
    CRecordGuard guard(Group(row).lock);
    return EraseTrainingHeld(module, row, index);
}

bool CContentStore::Rename(CVoiceModule& module, int row, int index, const std::string& text) {
    if (!IsCommandGroupRow(row) || index < 0 || index >= kMaxCommandsPerGroup) return false;
    // The label is encoded before the record lock is taken; the module call then runs under that
    // lock.
    std::string label = EncodeLabel(text, kMaxLabelChars);
    CCommandRecord& record = Command(row, index);
    CRecordGuard guard(record.lock);
    if (!module.RenameCommand(row, index, label)) return false;
    // The count and conflicts are not touched; only the label and the dirty flag change.
    record.label = label;  // as the module operation left it (capitals, cut)
    record.dirty = true;
    return true;
}

bool CContentStore::TrainCommand(CVoiceModule& module, int row, int index, std::int32_t& outcome) {
    // Callers see kOutcomeFailed on every early return, including a failed module call.
    outcome = kOutcomeFailed;
    if (!IsCommandGroupRow(row) || index < 0 || index >= kMaxCommandsPerGroup) return false;
    CCommandRecord& record = Command(row, index);
    CRecordGuard guard(record.lock);
    std::int32_t error = 0;
    if (!module.TrainCommand(row, index, outcome, error)) return false;
    // The outcome becomes the conflict pair: kOutcomeNoConflict clears the flag, any other outcome
    // sets it.
    ++record.valueA;
    record.valueB = outcome;
    record.conflict = outcome != kOutcomeNoConflict;
    record.dirty = true;
    return true;
}

void CContentStore::SetEmptySlot(CCommandRecord& record) {
    // Status 0 is what SlotEmpty tests through valueA; the slot is marked loaded, so the reader
    // does not fetch it again.
    record.label = MessageStatusText(0);
    record.valueA = 0;
    record.valueB = 0;
    record.conflict = false;
    record.loaded = true;
    record.dirty = true;
}

bool CContentStore::EraseMessage(CVoiceModule& module, int slot) {
    if (slot < 0 || slot >= kMessageSlots) return false;
    CCommandRecord& record = Command(kMessageRow, slot);
    CRecordGuard guard(record.lock);
    if (!module.EraseMessage(slot)) return false;
    SetEmptySlot(record);
    return true;
}

bool CContentStore::StartRecording(CVoiceModule& module, int slot) {
    if (slot < 0 || slot >= kMessageSlots) return false;
    // Group lock then record lock, as the lock order requires; the group stays held while the
    // module starts recording.
    CRecordGuard groupGuard(Group(kMessageRow).lock);
    CCommandRecord& record = Command(kMessageRow, slot);
    CRecordGuard guard(record.lock);
    bool finished = false;
    if (!module.RecordMessage(slot, kRecordingBits, 0, finished)) return false;
    record.valueA = 0;
    record.label = kRecordingText;
    // `loaded` is left set, so the reader does not overwrite the recording label before
    // PollRecording reads the slot again.
    record.dirty = true;
    return true;
}

bool CContentStore::PollRecording(CVoiceModule& module, int slot) {
    if (slot < 0 || slot >= kMessageSlots) return false;
    bool finished = false;
    {
        CRecordGuard groupGuard(Group(kMessageRow).lock);
        CCommandRecord& record = Command(kMessageRow, slot);
        CRecordGuard guard(record.lock);
        // The module call's result is not checked; only `finished` decides whether the slot is
        // read again.
        module.RecordMessage(slot, 0, -1, finished);
        if (!finished) return false;
        // Clearing `loaded` makes ReadMessageSlot fetch the new status and length instead of
        // returning early.
        record.loaded = false;
    }
    // Called after the block's locks are released, since ReadMessageSlot takes the record lock
    // itself.
    ReadMessageSlot(module, slot);
    return true;
}

bool CContentStore::PlayMessage(CVoiceModule& module, int slot) {
    if (slot < 0 || slot >= kMessageSlots) return false;
    CRecordGuard groupGuard(Group(kMessageRow).lock);
    int tenths = -1;
    {
        CCommandRecord& record = Command(kMessageRow, slot);
        // Only a try-lock: when the record is busy, tenths stays -1 and playback is still asked
        // for.
        CRecordTryGuard guard(record.lock);
        if (guard) tenths = static_cast<int>(MessageDurationTenths(record.valueA, record.valueB));
    }
    return module.PlayMessage(slot, tenths, 0, 0);
}

void CContentStore::ClearAfterReset(bool commands, bool messages) {
    bool hasMessages = false;
    {
        CRecordGuard guard(storeLock_);
        // Only a reset that takes the commands also takes their counts; a
        // messages-only reset keeps them so the 32-command limit still holds.
        if (commands) {
            totalCommands_ = 0;
            grammarCount_ = 0;
            // The count is marked known at 0, since after a full reset the module is taken to hold
            // no grammars.
            grammarCountKnown_ = true;
        }
        storeDirty_ = true;
        hasMessages = features_.messages;
    }
    if (commands) {
        // Only records below each count are emptied; the count is then set to known 0 so readers
        // do not ask the module again.
        for (int row = 0; row <= kPasswordRow; ++row) {
            CGroupRecord& group = Group(row);
            CRecordGuard guard(group.lock);
            for (int i = 0; i < group.count; ++i) {
                CCommandRecord& record = At(group, i);
                CRecordGuard recordGuard(record.lock);
                SetEmptyCommand(record, false);
            }
            group.count = 0;
            group.countKnown = true;
            group.dirty = true;
        }
    }
    if (messages) {
        CGroupRecord& group = Group(kMessageRow);
        CRecordGuard guard(group.lock);
        // Slots are refilled as loaded and empty rather than unloaded, so no status read follows
        // the reset.
        group.count = hasMessages ? kMessageSlots : 0;
        group.countKnown = true;
        group.labelsSet = true;
        group.dirty = true;
        for (int i = 0; i < group.count; ++i) {
            CCommandRecord& record = At(group, i);
            CRecordGuard recordGuard(record.lock);
            SetEmptySlot(record);
        }
    }
}

std::int32_t CContentStore::Test(CVoiceModule& module, int row) {
    // Rows 17 and 18 cannot be recognized and give -1.
    if (!IsValidRow(row) || row == kSoundTableRow || row == kMessageRow) return -1;
    // The group lock is held through recognition, so the interface sees the row as busy for that
    // time.
    CRecordGuard guard(Group(row).lock);
    std::int32_t outcome = kOutcomeFailed;
    bool ok = IsCommandGroupRow(row) ? module.RecognizeCommand(row, outcome)
                                     : module.RecognizeWord(row - kRowToWordSet, outcome);
    return ok ? outcome : kOutcomeFailed;
}

// ---- Queries -------------------------------------------------------------------

int CContentStore::CountOf(int row) {
    if (!IsValidRow(row)) return -1;
    CGroupRecord& group = Group(row);
    CRecordTryGuard guard(group.lock);
    // -1 means either busy or not yet counted; callers cannot tell which.
    if (!guard || !group.countKnown) return -1;
    return group.count;
}

bool CContentStore::TryReadGroup(int row, GroupSnapshot& out, bool clearDirty) {
    if (!IsValidRow(row)) return false;
    CGroupRecord& group = Group(row);
    CRecordTryGuard guard(group.lock);
    if (!guard) return false;
    out = Snapshot(group);
    // The dirty flag is cleared under the same lock as the copy, so a change made after it stays
    // flagged.
    if (clearDirty) group.dirty = false;
    return true;
}

bool CContentStore::TryReadCommand(int row, int index, CommandSnapshot& out, bool clearDirty) {
    if (!IsValidRow(row)) return false;
    bool builtIn = row == kTriggerRow && index == kBuiltInTriggerIndex;
    // Row 17 allows indexes up to 1023; every other row allows 0..31, whatever its count.
    if (!builtIn && (index < 0 || index >= RecordsOfRow(row))) return false;
    CCommandRecord& record = Command(row, index);
    CRecordTryGuard guard(record.lock);
    if (!guard) return false;
    out = Snapshot(record);
    if (clearDirty) record.dirty = false;
    return true;
}

CContentStore::SoundTableState CContentStore::TryReadSoundTable(std::string& name, int& count) {
    CGroupRecord& group = Group(kSoundTableRow);
    CRecordTryGuard guard(group.lock);
    if (!guard || !group.countKnown) return SoundTableState::kUnknown;
    // soundTablePresent_ is read under row 17's group lock, which guards it.
    if (!soundTablePresent_) return SoundTableState::kAbsent;
    CCommandRecord& record = At(group, 0);
    CRecordTryGuard recordGuard(record.lock);
    if (!recordGuard) return SoundTableState::kUnknown;
    name = record.label;
    // The name record is not counted: 6 records give 5 sentences.
    count = std::max(group.count - 1, 0);
    return SoundTableState::kPresent;
}

bool CContentStore::GroupBusy(int row) const { return IsValidRow(row) && Group(row).lock.Busy(); }

bool CContentStore::CommandTrained(int row, int index) {
    CommandSnapshot s;
    // A loaded command with a training count of 1 or more; words and sentences (count -1) never
    // pass.
    return TryReadCommand(row, index, s) && s.loaded && s.valueA > 0;
}

bool CContentStore::CommandLoaded(int row, int index) {
    CommandSnapshot s;
    return TryReadCommand(row, index, s) && s.loaded;
}

bool CContentStore::AllCommandsLoaded(int row) {
    int count = CountOf(row);
    if (count < 0) return false;
    for (int i = 0; i < count; ++i)
        if (!CommandLoaded(row, i)) return false;
    return true;
}

bool CContentStore::GroupHasTrained(int row) {
    // A busy or unknown row gives -1, so the loop does not run and the answer is false.
    int count = CountOf(row);
    for (int i = 0; i < count; ++i)
        if (CommandTrained(row, i)) return true;
    return false;
}

bool CContentStore::RoomForCommand() {
    for (int row = 0; row <= kPasswordRow; ++row)
        if (CountOf(row) < 0) return false;
    CRecordTryGuard guard(storeLock_);
    // With all 17 counts known the total is their sum: 31 still leaves room, 32 does not.
    return guard && totalCommands_ < kMaxTotalCommands;
}

bool CContentStore::ContentComplete() {
    for (int row = 0; row <= kPasswordRow; ++row)
        if (!AllCommandsLoaded(row)) return false;
    return true;
}

bool CContentStore::CommandGroupsCompleteAndFree() { return ContentComplete(); }

bool CContentStore::SlotRecorded(int slot) {
    CommandSnapshot s;
    return TryReadCommand(kMessageRow, slot, s) && s.loaded && s.valueA > 0;
}

bool CContentStore::SlotEmpty(int slot) {
    CommandSnapshot s;
    return TryReadCommand(kMessageRow, slot, s) && s.loaded && s.valueA == 0;
}

bool CContentStore::LabelIsAcceptable(int row, int index, const std::string& text) {
    int count = CountOf(row);
    if (count < 0) return false;
    for (int i = 0; i < count; ++i) {
        // The command's own index is skipped, so keeping its current label passes.
        if (i == index) continue;
        CommandSnapshot s;
        // A busy record makes the answer false, since the label cannot be compared.
        if (!TryReadCommand(row, i, s)) return false;  // busy: cannot tell
        // Empty labels never clash, so several unnamed commands can share a group.
        if (!s.label.empty() && s.label == text) return false;
    }
    return true;
}

bool CContentStore::TakeStoreDirty() {
    CRecordGuard guard(storeLock_);
    // Read and clear happen under one lock, so a change flagged between them is not lost.
    bool dirty = storeDirty_;
    storeDirty_ = false;
    return dirty;
}

int CContentStore::TotalCommands() const {
    CRecordGuard guard(storeLock_);
    return totalCommands_;
}

int CContentStore::GrammarCount() const {
    CRecordGuard guard(storeLock_);
    return grammarCount_;
}

bool CContentStore::GrammarCountKnown() const {
    CRecordGuard guard(storeLock_);
    return grammarCountKnown_;
}

int CContentStore::CountWait(int row) {
    if (!IsValidRow(row)) return -1;
    CGroupRecord& group = Group(row);
    // Blocks until the group is free, unlike CountOf, which gives -1 while it is busy.
    CRecordGuard guard(group.lock);
    return group.countKnown ? group.count : -1;
}

// The guard's body is empty: taking the lock waits for the current holder to finish, then releases
// it at once.
void CContentStore::WaitForReaders() { CRecordGuard guard(storeLock_); }
