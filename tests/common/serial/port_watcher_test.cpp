/*
 * Checks CPortWatcher on a temporary device folder and the ports folder it creates. Each test
 * changes a folder, waits for the watcher's descriptor to turn readable, then asks TakeChanges
 * whether the change mattered: the descriptor wakes on any event, and TakeChanges filters and
 * clears. Start and Stop replace polling with a callback thread.
 */
#include "common/serial/port_watcher.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <condition_variable>
#include <mutex>

#include "tests/common/platform/temp_folder.h"

namespace {

constexpr int kGenerousMs = 10000;

// True only when poll reports one ready entry before the timeout; a timeout (0) or an error (-1)
// gives false.
bool Readable(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) == 1;
}

class PortWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(watcher.IsWatching()); }
    TempFolder folder;
    // The comma expression writes dev/.keep first, so the device folder exists before the watcher,
    // declared last, is built.
    std::string dev = (TempFolder::WriteFile(folder / "dev/.keep", ""), folder / "dev");
    std::string ports = folder / "ports";  // created by the watcher
    CPortWatcher watcher{dev, ports};
};

TEST_F(PortWatcherTest, ReportsSerialNodesAndVirtualPortsButNotOtherDevices) {
    EXPECT_FALSE(watcher.TakeChanges());
    TempFolder::WriteFile(dev + "/sda1", "");
    ASSERT_TRUE(Readable(watcher.Fd(), kGenerousMs));
    // The descriptor woke, but sda1 is not a serial name, so nothing is reported.
    EXPECT_FALSE(watcher.TakeChanges());

    TempFolder::WriteFile(dev + "/ttyUSB0", "");
    ASSERT_TRUE(Readable(watcher.Fd(), kGenerousMs));
    EXPECT_TRUE(watcher.TakeChanges());
    std::filesystem::remove(dev + "/ttyUSB0");
    ASSERT_TRUE(Readable(watcher.Fd(), kGenerousMs));
    EXPECT_TRUE(watcher.TakeChanges());

    // The link's target is not a serial node, yet an entry in the ports folder counts anyway.
    std::filesystem::create_symlink(dev + "/sda1", ports + "/sim");
    ASSERT_TRUE(Readable(watcher.Fd(), kGenerousMs));
    EXPECT_TRUE(watcher.TakeChanges());
    EXPECT_FALSE(watcher.TakeChanges());  // drained
}

TEST_F(PortWatcherTest, VirtualPortsFolderRemovedIsCreatedAndWatchedAgain) {
    std::filesystem::remove_all(ports);
    ASSERT_TRUE(Readable(watcher.Fd(), kGenerousMs));
    EXPECT_TRUE(watcher.TakeChanges());  // lost track: look again
    // The watcher made the ports folder again and watches it, so the next link is seen.
    ASSERT_TRUE(std::filesystem::is_directory(ports));
    EXPECT_TRUE(watcher.IsWatching());
    std::filesystem::create_symlink(dev + "/.keep", ports + "/sim");
    ASSERT_TRUE(Readable(watcher.Fd(), kGenerousMs));
    EXPECT_TRUE(watcher.TakeChanges());
}

TEST_F(PortWatcherTest, CallsBackFromItsThreadUntilStopped) {
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    ASSERT_TRUE(watcher.Start([&] {
        std::lock_guard lock(mutex);
        ++calls;
        changed.notify_all();
    }));
    EXPECT_FALSE(watcher.Start([] {}));  // one thread at a time
    TempFolder::WriteFile(dev + "/ttyACM0", "");
    {
        std::unique_lock lock(mutex);
        // The predicate also covers a callback that ran before the wait began.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::milliseconds(kGenerousMs), [&] { return calls > 0; }));
    }
    watcher.Stop();
    // A second Stop must return quietly.
    watcher.Stop();
}

TEST(PortWatcherMissingFolderTest, WatchesNothingWhenNoFolderExists) {
    CPortWatcher watcher("/nonexistent-orvani-dev", "");
    EXPECT_FALSE(watcher.IsWatching());
    EXPECT_FALSE(watcher.TakeChanges());
    // With nothing watched, Start refuses to launch a thread.
    EXPECT_FALSE(watcher.Start([] {}));
}

}  // namespace
