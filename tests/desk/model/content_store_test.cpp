/*
 * Exercises the content store against a simulated module: each test builds a module state,
 * connects and reads it through SimSession, then edits through the store and checks the store's
 * snapshots and often the simulator's state too. Conflicts between commands point at command
 * indexes, so inserts, removals and erasures must rewrite them, traced here with small cases.
 * Other tests cover the command limits the enable rules see, reset clearing, renaming and the
 * unknown count of a locked group.
 */
#include <gtest/gtest.h>

#include "desk/model/enable_rules.h"
#include "sim_session.h"

namespace {

using namespace model;

// Marks a command in the simulated module as conflicting with the command at index `with`.
void SetConflict(sim::SimModuleState& state, int group, int index, int with) {
    auto& c = state.groups[static_cast<std::size_t>(group)].commands[static_cast<std::size_t>(index)];
    c.conflict = sim::ConflictKind::kCommand;
    c.conflictValue = with;
}

// A failed read counts as a test failure but returns a default snapshot, so the test goes on.
CommandSnapshot Entry(CContentStore& store, int row, int index) {
    CommandSnapshot s;
    EXPECT_TRUE(store.TryReadCommand(row, index, s));
    return s;
}

TEST(ContentStore, InsertShiftsConflictIndexesAtOrAfterThePosition) {
    sim::SimModuleState state = EmptyState();
    FillGroup(state, 1, 6);
    SetConflict(state, 1, 5, 3);
    SetConflict(state, 1, 4, 1);
    SimSession session(state);
    ASSERT_TRUE(session.ConnectAndRead());
    CContentStore& store = session.Store();
    EXPECT_EQ(store.TotalCommands(), 6);
    // Inserting at 2 moves commands 2 to 5 up by one: old command 5 lands at 6 and its target 3,
    // at or after 2, becomes 4, while old command 4 lands at 5 with target 1 kept.
    ASSERT_TRUE(store.CreateCommand(session.Module(), 1, 2));
    EXPECT_EQ(store.CountOf(1), 7);
    EXPECT_EQ(store.TotalCommands(), 7);
    CommandSnapshot moved = Entry(store, 1, 6);
    EXPECT_EQ(moved.label, "CF");
    EXPECT_TRUE(moved.conflict);
    EXPECT_EQ(moved.valueB, 4);  // was command 5 conflicting with 3
    EXPECT_EQ(Entry(store, 1, 5).valueB, 1);  // pointed before the position: unchanged
    CommandSnapshot created = Entry(store, 1, 2);
    EXPECT_TRUE(created.loaded);
    EXPECT_EQ(created.valueA, 0);
    EXPECT_TRUE(created.label.empty());
    EXPECT_EQ(session.Simulator().State().groups[1].commands.size(), 7u);
}

TEST(ContentStore, EraseClearsEveryPointerToTheCommandAndRemoveShiftsDown) {
    sim::SimModuleState state = EmptyState();
    FillGroup(state, 2, 5);
    SetConflict(state, 2, 1, 0);
    SetConflict(state, 2, 3, 0);
    SetConflict(state, 2, 4, 2);
    SimSession session(state);
    ASSERT_TRUE(session.ConnectAndRead());
    CContentStore& store = session.Store();
    // Erasing command 0's training clears commands 1 and 3, which pointed at it; command 4 points
    // at 2 and keeps its conflict.
    ASSERT_TRUE(store.EraseTraining(session.Module(), 2, 0));
    EXPECT_EQ(Entry(store, 2, 0).valueA, 0);
    EXPECT_FALSE(Entry(store, 2, 1).conflict);
    EXPECT_FALSE(Entry(store, 2, 3).conflict);
    EXPECT_EQ(Entry(store, 2, 1).valueB, kOutcomeNoConflict);
    EXPECT_TRUE(Entry(store, 2, 4).conflict);

    // Removing command 1 moves commands 2 to 4 down one; old command 4, labelled CE, ends at 3 and
    // its target 2 drops to 1.
    ASSERT_TRUE(store.RemoveCommand(session.Module(), 2, 1));
    EXPECT_EQ(store.CountOf(2), 4);
    EXPECT_EQ(store.TotalCommands(), 4);
    EXPECT_EQ(Entry(store, 2, 3).label, "CE");
    EXPECT_EQ(Entry(store, 2, 3).valueB, 1);  // pointed at 2, above the removed 1
}

// Group 1's 27 and the password group's 4 make 31, so one command in the trigger group reaches the
// limit of 32; the password group still takes a fifth.
TEST(ContentStore, LimitsOfTheGroupsAsTheEnableRulesSeeThem) {
    sim::SimModuleState state = EmptyState();
    FillGroup(state, 1, 27);
    FillGroup(state, 16, 4);
    SimSession session(state);
    ASSERT_TRUE(session.ConnectAndRead());
    CContentStore& store = session.Store();
    auto addEnabled = [&](int group) {
        return CommandEnabled(QueryInterfaceState(store, true, 0, false, 12, group, -1), kCmdAddCommand);
    };
    EXPECT_TRUE(addEnabled(0));
    ASSERT_TRUE(store.CreateCommand(session.Module(), 0, 0));
    EXPECT_FALSE(addEnabled(0)) << "the trigger group takes one command";
    EXPECT_EQ(store.TotalCommands(), 32);
    EXPECT_FALSE(store.RoomForCommand());
    EXPECT_FALSE(addEnabled(1)) << "32 commands in all";
    EXPECT_FALSE(addEnabled(5));
    EXPECT_TRUE(addEnabled(16)) << "the password group still takes a fifth";
    store.ClearAfterReset(false, true);  // a messages-only reset keeps the command total
    EXPECT_EQ(store.TotalCommands(), 32);
    EXPECT_FALSE(addEnabled(1));
    store.ClearAfterReset(true, false);
    EXPECT_EQ(store.TotalCommands(), 0);
    EXPECT_EQ(store.CountOf(1), 0);
    EXPECT_TRUE(addEnabled(1));
}

TEST(ContentStore, RenameStoresTheEncodedLabelAndRefusesDuplicates) {
    sim::SimModuleState state = EmptyState();
    FillGroup(state, 3, 2);
    SimSession session(state);
    ASSERT_TRUE(session.ConnectAndRead());
    CContentStore& store = session.Store();
    // CA is command 0's label: refused for command 1 as a duplicate, accepted for command 0
    // itself.
    EXPECT_FALSE(store.LabelIsAcceptable(3, 1, "CA"));
    EXPECT_TRUE(store.LabelIsAcceptable(3, 0, "CA"));
    ASSERT_TRUE(store.Rename(session.Module(), 3, 1, "ROOM2"));
    EXPECT_EQ(Entry(store, 3, 1).label, "ROOM^C");
    EXPECT_EQ(session.Simulator().State().groups[3].commands[1].label, "ROOM^C");
}

TEST(ContentStore, ResetModelFollowsTheFeatures) {
    SimSession session(DemoState());
    ASSERT_TRUE(session.ConnectAndRead());
    CContentStore& store = session.Store();
    EXPECT_TRUE(store.ContentComplete());
    EXPECT_EQ(store.CountOf(kMessageRow), kMessageSlots);
    EXPECT_EQ(store.CountOf(kFirstWordSetRow), 8);  // English word set 1
    // With no features the reset model has no message slots and group 1's count is unknown, yet
    // the built-in trigger command stays readable.
    store.SetFeatures(0);
    store.ResetModel();
    EXPECT_EQ(store.CountOf(kMessageRow), 0);
    EXPECT_EQ(store.CountOf(1), -1);
    EXPECT_FALSE(store.ContentComplete());
    CommandSnapshot trigger;
    ASSERT_TRUE(store.TryReadCommand(kTriggerRow, kBuiltInTriggerIndex, trigger));
    EXPECT_EQ(trigger.label, "Robot");
}

TEST(ContentStore, TheInterfaceSeesABusyRecordAsUnknown) {
    CRecordingUserInterface ui;
    CContentStore store;
    store.ClearGroup(4);
    EXPECT_EQ(store.CountOf(4), 0);
    // A locked group reports -1, the same as an unknown count, until it is unlocked.
    store.LockGroup(4);
    EXPECT_EQ(store.CountOf(4), -1);
    EXPECT_TRUE(store.GroupBusy(4));
    store.UnlockGroup(4);
    EXPECT_EQ(store.CountOf(4), 0);
}

}  // namespace
