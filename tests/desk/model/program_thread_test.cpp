#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "desk/model/program_data.h"
#include "desk/model/program_thread.h"
#include "desk/model/worker_waiter.h"
#include "tests/support/recording_user_interface.h"

namespace {

using namespace std::chrono_literals;

// A worker whose pass runs until the test opens the gate or the pass is
// told to stop, recording every argument it served.
class CGatedWorker : public CProgramThreadImpl<CGatedWorker, int> {
public:
    explicit CGatedWorker(CProgramData& data) : CProgramThreadImpl(data, "CGatedWorker") {}
    ~CGatedWorker() { Stop(); }

    void Work(const int& argument) {
        {
            std::lock_guard lock(mutex_);
            served_.push_back(argument);
        }
        while (KeepGoing() && !gateOpen_.load()) std::this_thread::sleep_for(1ms);
        if (!KeepGoing()) ++stoppedPasses_;
    }
    std::vector<int> Served() {
        std::lock_guard lock(mutex_);
        return served_;
    }
    bool WaitForPasses(std::size_t n) {
        for (int i = 0; i < 10000; ++i) {
            if (Served().size() >= n) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    std::atomic<bool> gateOpen_{false};
    std::atomic<int> stoppedPasses_{0};

private:
    std::mutex mutex_;
    std::vector<int> served_;
};

class ProgramThread : public ::testing::Test {
protected:
    CRecordingUserInterface ui;
    CProgramData data{ui};
    CWorkerWaiter waiter;
    CGatedWorker worker{data};
    void SetUp() override { worker.SetNotify(&waiter); }
};

TEST_F(ProgramThread, QuickRequestsDuringAPassGiveOneMorePassForTheNewest) {
    worker.Start();
    worker.Request(1);
    ASSERT_TRUE(worker.WaitForPasses(1));
    for (int row = 2; row <= 6; ++row) worker.Request(row);  // five quick requests
    ASSERT_TRUE(worker.WaitForPasses(2));
    worker.gateOpen_ = true;
    ASSERT_TRUE(waiter.WaitIdle(worker, 60s));
    std::this_thread::sleep_for(200ms);  // no further pass follows
    EXPECT_EQ(worker.Served(), (std::vector<int>{1, 6}));
    EXPECT_EQ(worker.stoppedPasses_.load(), 1);
    EXPECT_EQ(waiter.Passes(worker), 2u);
    EXPECT_EQ(waiter.Served(worker), 6u);  // the busy count returns to zero
    EXPECT_EQ(worker.Outstanding(), 0u);
}

TEST_F(ProgramThread, StopEndsARunningPassAndReportsIt) {
    worker.Start();
    worker.Request(1);
    ASSERT_TRUE(worker.WaitForPasses(1));
    worker.Stop();
    EXPECT_FALSE(worker.Started());
    EXPECT_EQ(worker.stoppedPasses_.load(), 1);
    EXPECT_EQ(waiter.Served(worker), 1u);
}

TEST_F(ProgramThread, ARequestBeforeStartIsServedFirstAndStopReportsUnservedOnes) {
    worker.gateOpen_ = true;
    worker.Request(7);
    worker.Start();
    ASSERT_TRUE(waiter.WaitIdle(worker, 60s));
    EXPECT_EQ(worker.Served(), std::vector<int>{7});
    worker.Stop();
    // A worker that is never started again still reports what it was asked,
    // so the front end's busy count cannot stay above zero.
    worker.Request(8);
    worker.Stop();
    EXPECT_EQ(waiter.Served(worker), 2u);
    EXPECT_EQ(worker.Outstanding(), 0u);
}

}  // namespace
