// Real-time lip-sync keeps the module lock from start to stop; continuous
// token listening and Interrupt run without it.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/desk/module/module_fixture.h"

namespace {

TEST_F(ModuleTest, LipsyncKeepsTheLockFromStartToStop) {
    line->Reply("l");
    ASSERT_TRUE(module.StartLipsync(270, 0));
    EXPECT_EQ(line->WrittenBytes(), "l@IOAA");
    // StartLipsync returns with the lock still held; LockFree tries it from another thread, so it
    // sees the lock as taken.
    EXPECT_FALSE(LockFree());

    std::optional<std::int32_t> position;
    line->Reply("E");
    ASSERT_TRUE(module.ReadLipsync(position));
    EXPECT_EQ(position, 4);
    ASSERT_TRUE(module.ReadLipsync(position));  // nothing this time
    // An empty read replaces the earlier value 4 with an empty optional, so a caller must check
    // has_value on every read rather than keep the last position.
    EXPECT_FALSE(position.has_value());
    EXPECT_FALSE(LockFree());

    line->Reply("t");  // the module's timeout ran out
    // The failed read does not give the lock back; only StopLipsync does, as the checks below
    // show.
    EXPECT_FALSE(module.ReadLipsync(position));
    EXPECT_EQ(ui.MessageCount(), 0u);  // quietly
    EXPECT_FALSE(LockFree());

    // Clearing the record limits the comparison below to the bytes the stop itself writes.
    line->ClearWrites();
    // The fake line answers only what is scripted, so the stop's reply must be queued before the
    // call that waits for it.
    line->Reply("?o");
    module.StopLipsync();
    EXPECT_EQ(line->WrittenBytes(), "bb");
    ExpectSettled();
    // A second stop has no lock to give back.
    line->Reply("?o");
    module.StopLipsync();
    ExpectSettled();
}

// Table-driven: a silent line and an unexpected status byte each make the start fail with its own
// text and icon, yet neither releases the lock.
TEST_F(ModuleTest, LipsyncFailuresKeepTheLockUntilStop) {
    const struct {
        const char* what;
        bool silence;
        const char* reply;
        const char* text;
        MessageIcon icon;
    } cases[] = {
        {"no reply", true, "",
         "No reply to real-time lipsync with threshold 1023 and timeout 255.\n\n\nThe wait operation timed out.",
         kIconWarning},
        {"wrong status", false, "o", "Unexpected reply (0x6F).\n", kIconError},
    };
    for (const auto& c : cases) {
        // Each case must leave the lock held after the failed start, so the loop calls StopLipsync
        // at its end; otherwise the next case's start would find the lock already taken.
        SCOPED_TRACE(c.what);
        // Silence makes the start's wait run out; Reply gives it a byte it does not accept.
        if (c.silence) {
            line->Silence();
        } else {
            line->Reply(c.reply);
        }
        EXPECT_FALSE(module.StartLipsync(1023, 255));
        // The no-reply text repeats the threshold and timeout passed to StartLipsync and ends with
        // the wait's system text; the wrong byte is named in hex.
        EXPECT_EQ(ui.LastMessage().text, c.text);
        EXPECT_EQ(ui.LastMessage().icon, c.icon);
        EXPECT_FALSE(LockFree());
        line->Reply("?o");
        module.StopLipsync();
        ExpectSettled();
    }
}

TEST_F(ModuleTest, LipsyncEndsOnInterruptAndReportsOtherCharacters) {
    line->Reply("l");
    ASSERT_TRUE(module.StartLipsync(100, 10));
    EXPECT_EQ(line->WrittenBytes(), "l@DEAK");
    std::optional<std::int32_t> position = 3;
    // This reply ends the session with a false result but shows no message.
    line->Reply("i");
    EXPECT_FALSE(module.ReadLipsync(position));
    EXPECT_EQ(ui.MessageCount(), 0u);
    // Any other byte also ends the read with false, and this time a message names it in hex.
    line->Reply("\x05");
    EXPECT_FALSE(module.ReadLipsync(position));
    EXPECT_EQ(ui.LastMessage().text, "Unexpected reply (0x05).\n");
    line->Reply("?o");
    module.StopLipsync();
    ExpectSettled();
}

// A second thread's exchange must wait until StopLipsync releases the lock that StartLipsync took.
TEST_F(ModuleTest, OtherThreadsWaitWhileLipsyncRuns) {
    line->Reply("l");
    ASSERT_TRUE(module.StartLipsync(270, 0));
    std::atomic<bool> done{false};
    // The reader blocks inside ReadVersionId on the module lock; done turns true only once that
    // call returns.
    std::thread reader([&] {
        std::int32_t version = 0;
        module.ReadVersionId(version);
        done = true;
    });
    // The reader cannot start its exchange meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    // Two replies are queued in order: the stop's reply first, then the reader's, because the
    // reader cannot run before the stop.
    line->Reply("?o").Reply("xM");
    module.StopLipsync();
    reader.join();
    EXPECT_TRUE(done.load());
    // The last four bytes are the stop's pair followed by the reader's request, which shows that
    // the reader wrote only after the stop.
    EXPECT_EQ(line->WrittenBytes().substr(line->WrittenBytes().size() - 4), "bbx ");
}

TEST_F(ModuleTest, InterruptNeedsTheSecondReplyToBeO) {
    line->Reply("fo");
    EXPECT_TRUE(module.Interrupt());
    EXPECT_EQ(line->WrittenBytes(), "bb");
    // The first reply is accepted, but the second is not the required 'o', so the call fails.
    line->Reply("ff");
    EXPECT_FALSE(module.Interrupt());
    // One reply followed by silence also fails, and none of these failures shows a message.
    line->Reply("f").Silence();
    EXPECT_FALSE(module.Interrupt());
    EXPECT_EQ(ui.MessageCount(), 0u);
    // It waits up to 5 s for each reply.
    line->Reply("f", 5000).Reply("o", 5000);
    // Both replies arrive at the 5 s limit, and the call still succeeds.
    EXPECT_TRUE(module.Interrupt());
}

TEST_F(ModuleTest, ContinuousListeningLeavesTheLockFreeBetweenPolls) {
    std::int32_t token = -7;
    // Without any scripted reply the first call still succeeds, and it leaves the lock free for
    // the polls that follow.
    ASSERT_TRUE(module.ReceiveToken(4, 1, 0, token));
    ExpectSettled();
    // A poll with nothing to read returns false and keeps the lock free.
    EXPECT_FALSE(module.ReceiveToken(0, 0, -1, token));
    ExpectSettled();
    line->Reply("fAH");
    ASSERT_TRUE(module.ReceiveToken(0, 0, -1, token));
    EXPECT_EQ(token, 7);
    line->Reply("?o");
    EXPECT_TRUE(module.Interrupt());
    // The record holds the first call's command, what each poll sent and the interrupt pair, in
    // that order.
    EXPECT_EQ(line->WrittenBytes(), "fEBAA  bb");
}

}  // namespace
