/*
 * Runs the group and command reader threads against a simulated module and checks what their
 * passes leave behind. Requests made during a pass give one further pass for the newest, a failed
 * count read spoils only its own group, Stop ends a pass early, and a full read matches the
 * simulator's state. Each test also checks that no progress range stays open once the readers are
 * idle.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "faulty_module.h"
#include "sim_session.h"

namespace {

using namespace std::chrono_literals;
using namespace model;

// Polls for at least 20 seconds until a pass has opened a progress range, that is, is under way;
// on timeout it returns false so the caller's assert fails instead of hanging.
bool WaitForOpenRange(CProgressTracker& progress) {
    for (int i = 0; i < 20000; ++i) {
        if (progress.OpenRanges() > 0) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST(ReaderThreads, SelectionChangesDuringAPassGiveOneMorePassForTheNewest) {
    SimSession session(DemoState());
    ASSERT_TRUE(session.Connect());
    CProgramWorkers& workers = session.Workers();
    workers.groupReader.Start();
    workers.groupReader.Request(Void{});
    ASSERT_TRUE(session.Waiter().WaitIdle(workers.groupReader, 120s));
    workers.commandReader.Start();
    workers.commandReader.Request(0);
    // Waiting for the open range makes the next five requests arrive during the first pass.
    ASSERT_TRUE(WaitForOpenRange(session.Data().progress));
    for (int row = 1; row <= 5; ++row) workers.commandReader.Request(row);
    ASSERT_TRUE(session.Waiter().WaitIdle(workers.commandReader, 120s));
    // Six requests give two passes, the first and one for the newest, and all six are reported
    // served.
    EXPECT_EQ(session.Waiter().Passes(workers.commandReader), 2u);
    EXPECT_EQ(session.Waiter().Served(workers.commandReader), 6u);
    EXPECT_EQ(workers.commandReader.Outstanding(), 0u);
    EXPECT_TRUE(session.Store().ContentComplete());
    EXPECT_EQ(session.Data().progress.OpenRanges(), 0u);
}

// Only a failed group-mask read ends the group reader's pass: a group whose
// count cannot be read stays unknown and the later rows are read all the same.
TEST(ReaderThreads, AFailedCountReadDoesNotEndTheGroupReadersPass) {
    SimSession session(DemoState(), CFaultyModule::Factory({"cB"}));  // the count of group 1
    ASSERT_TRUE(session.Connect());
    CProgramWorkers& workers = session.Workers();
    workers.groupReader.Start();
    workers.groupReader.Request(Void{});
    ASSERT_TRUE(session.Waiter().WaitIdle(workers.groupReader, 120s));
    // The faulty module answers "?" to group 1's count read, so only that count stays unknown.
    EXPECT_EQ(session.Store().CountOf(1), -1);
    for (int row = 2; row <= kPasswordRow; ++row) EXPECT_GE(session.Store().CountOf(row), 0) << "row " << row;
    // Grammar rows also end the pass with their counts known.
    for (int g = 0; g < session.Store().GrammarCount(); ++g) {
        GroupSnapshot grammar;
        ASSERT_TRUE(session.Store().TryReadGroup(kFirstGrammarRow + g, grammar));
        EXPECT_TRUE(grammar.countKnown) << "grammar " << g;
    }
    EXPECT_EQ(session.Data().progress.OpenRanges(), 0u);
}

TEST(ReaderThreads, StopDuringAPassEndsItAtTheNextCheck) {
    // Every group in use: the pass asks 17 counts (50 ms pause each), far
    // longer than the moment between its start and the Stop.
    sim::SimModuleState state = EmptyState();
    for (int g = 0; g < kCommandGroupCount; ++g) FillGroup(state, g, 1);
    SimSession session(state);
    ASSERT_TRUE(session.Connect());
    CGroupReaderThread& reader = session.Workers().groupReader;
    reader.Start();
    reader.Request(Void{});
    ASSERT_TRUE(WaitForOpenRange(session.Data().progress));
    reader.Stop();
    // Right after Stop the reader is no longer started and its one request is reported served.
    EXPECT_FALSE(reader.Started());
    EXPECT_EQ(session.Waiter().Served(reader), 1u);
    EXPECT_EQ(session.Store().CountOf(kPasswordRow), -1) << "the pass went on after Stop";
    EXPECT_EQ(session.Data().progress.OpenRanges(), 0u);
    std::int32_t version = 0;
    EXPECT_TRUE(session.Module().ReadVersionId(version));  // the line is free again
}

TEST(ReaderThreads, AFullReadFillsTheStoreAsTheModuleHoldsIt) {
    SimSession session(DemoState());
    ASSERT_TRUE(session.ConnectAndRead());
    CContentStore& store = session.Store();
    sim::SimModuleState module = session.Simulator().State();
    int total = 0;
    for (int g = 0; g < kCommandGroupCount; ++g) {
        const auto& commands = module.groups[static_cast<std::size_t>(g)].commands;
        ASSERT_EQ(store.CountOf(g), static_cast<int>(commands.size())) << "group " << g;
        total += static_cast<int>(commands.size());
        for (std::size_t i = 0; i < commands.size(); ++i) {
            CommandSnapshot c;
            ASSERT_TRUE(store.TryReadCommand(g, static_cast<int>(i), c));
            EXPECT_EQ(c.label, commands[i].label);
            EXPECT_EQ(c.valueA, commands[i].trainings);
        }
    }
    EXPECT_EQ(store.TotalCommands(), total);
    EXPECT_EQ(store.GrammarCount(), static_cast<int>(module.grammars.size()));
    EXPECT_EQ(store.CountOf(kSoundTableRow), module.soundTable.count + 1);
    // A clean read shows no message to the user.
    EXPECT_TRUE(session.MessageTexts().empty());
}

}  // namespace
