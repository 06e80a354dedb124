// The child runner with a small helper child: lines as they are posted, the
// result word, cancel, and that every descriptor and thread is given back.
#include "common/platform/child_runner.h"

#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "common/platform/last_error.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using Lines = std::vector<std::string>;

// Records each line, finish word, calling thread and cookie under one lock, since Start runs call
// it from a reader thread rather than the test's.
class CRecordingSink : public IChildOutputSink {
public:
    void OnChildLine(const std::string& line, std::uint32_t cookie) override {
        std::lock_guard lock(mutex_);
        lines.push_back(line);
        threads.push_back(std::this_thread::get_id());
        cookies.push_back(cookie);
    }
    void OnChildFinished(ResultWord result, std::uint32_t cookie) override {
        std::lock_guard lock(mutex_);
        finished.push_back(result);
        threads.push_back(std::this_thread::get_id());
        cookies.push_back(cookie);
    }
    std::mutex mutex_;
    Lines lines;
    std::vector<ResultWord> finished;
    std::vector<std::thread::id> threads;
    std::vector<std::uint32_t> cookies;
};

// Builds a command that runs the helper child with the given steps as its arguments; cookie 77
// lets the tests check that every callback passes it back.
ChildCommand Helper(std::vector<std::string> steps) {
    ChildCommand command;
    command.argv = {RUNNER_CHILD_PROGRAM};
    command.argv.insert(command.argv.end(), steps.begin(), steps.end());
    command.cookie = 77;
    return command;
}

// Counts entries whose names do not start with '.', which skips "." and ".."; a folder that cannot
// be opened counts as 0.
std::size_t CountEntries(const char* folder) {
    std::size_t count = 0;
    if (DIR* dir = ::opendir(folder)) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        ::closedir(dir);
    }
    return count;
}

TEST(ChildRunnerTest, DeliversLinesOnTheCallersThreadAndTheResultWord) {
    // The result word is 0x80000000 plus the exit code, so exit 12 gives 0x8000000C. Text without
    // a final line end is still posted as a line.
    const struct {
        const char* what;
        std::vector<std::string> steps;
        Lines lines;
        ResultWord result;
    } cases[] = {
        {"exit 0 is 0x80000000, last text without line end", {"wone\\n", "s20", "wtw", "s20", "wo"}, {"one", "two"},
         0x80000000u},
        {"exit code in the low bits", {"wfail\\r\\n", "x12"}, {"fail"}, 0x8000000Cu},
        {"CR LF split across two writes", {"wabc\\r", "s30", "w\\ndef\\n"}, {"abc", "def"}, 0x80000000u},
        {"progress overwrites with pauses",
         {"w\\rErase 0 : 50%", "s20", "w\\rErase 1 : 100%", "s20", "w\\n"},
         {"", "\\rErase 0 : 50%", "\\rErase 1 : 100%"},
         0x80000000u},
    };
    for (const auto& c : cases) {
        CChildRunner runner;
        CRecordingSink sink;
        int pumps = 0;
        const ResultWord result = runner.Run(Helper(c.steps), sink, [&] { ++pumps; });
        Lines expected;
        for (std::string line : c.lines) {
            // Case lines write a carriage return as backslash and r; a leading one is turned into
            // a real '\r' before comparing.
            if (line.rfind("\\r", 0) == 0) line = "\r" + line.substr(2);
            expected.push_back(line);
        }
        EXPECT_EQ(result, c.result) << c.what;
        // Run also leaves the result word as the calling thread's last error.
        EXPECT_EQ(LastError(), c.result) << c.what;
        EXPECT_EQ(sink.lines, expected) << c.what;
        EXPECT_EQ(sink.finished, std::vector<ResultWord>{c.result}) << c.what;
        // A synchronous Run makes every callback on the caller's thread, each carrying cookie 77,
        // and is no longer running when it returns.
        for (std::thread::id id : sink.threads) EXPECT_EQ(id, std::this_thread::get_id()) << c.what;
        for (std::uint32_t cookie : sink.cookies) EXPECT_EQ(cookie, 77u) << c.what;
        EXPECT_FALSE(runner.Running());
    }
}

// Both a missing file and a text file marked executable fail to start. The result is non-zero and
// not a ran-child word, and the sink gets exactly one finish call and no lines.
TEST(ChildRunnerTest, AProgramThatCannotStartGivesASystemError) {
    CTempFolder folder;
    const std::string notProgram = folder.File("script.txt");
    std::ofstream(notProgram) << "just text\n";
    ::chmod(notProgram.c_str(), 0700);
    for (const std::string& program : {folder.File("missing"), notProgram}) {
        CChildRunner runner;
        CRecordingSink sink;
        ChildCommand command;
        command.argv = {program};
        const ResultWord result = runner.Run(command, sink);
        EXPECT_FALSE(ChildRan(result)) << program;
        EXPECT_NE(result, 0u) << program;
        EXPECT_EQ(sink.finished, std::vector<ResultWord>{result}) << program;
        EXPECT_TRUE(sink.lines.empty());
    }
}

// A silent child, and one whose grandchild holds the output open: cancel ends
// both (the whole process group) and the run with 1223.
TEST(ChildRunnerTest, CancelEndsASilentChildAndItsGroup) {
    for (const std::vector<std::string>& steps : {std::vector<std::string>{"h"}, {"g", "wstarted\\n", "h"}}) {
        CChildRunner runner;
        CRecordingSink sink;
        std::atomic<int> pumps = 0;
        // The pump cancels on its fifth call, so the cancel lands while the child is silent or its
        // grandchild holds the output open.
        const ResultWord result = runner.Run(Helper(steps), sink, [&] {
            if (++pumps == 5) runner.Cancel();
        });
        EXPECT_EQ(result, kErrorCancelled);
        EXPECT_EQ(LastError(), kErrorCancelled);
        EXPECT_EQ(sink.finished, std::vector<ResultWord>{kErrorCancelled});
    }
}

// A Cancel while a job still prepares its child (a page checking its files)
// stops the job's start; outside a job, a Cancel with nothing running is
// forgotten and the next run goes ahead.
TEST(ChildRunnerTest, ACancelBeforeTheJobsChildStartsIsKeptForThatStart) {
    CChildRunner runner;
    CRecordingSink sink;
    // A Cancel with no job begun and nothing running is dropped, so this first Run succeeds.
    runner.Cancel();
    EXPECT_TRUE(ChildSucceeded(runner.Run(Helper({"wok\\n"}), sink)));
    // After BeginJob, a Cancel is kept and stops the job's next Run before its child starts, which
    // then reports kErrorCancelled with no lines.
    runner.BeginJob();
    runner.Cancel();
    CRecordingSink cancelled;
    EXPECT_EQ(runner.Run(Helper({"wok\\n"}), cancelled), kErrorCancelled);
    EXPECT_EQ(cancelled.finished, std::vector<ResultWord>{kErrorCancelled});
    EXPECT_TRUE(cancelled.lines.empty());
    // Consumed: the next run goes ahead.
    EXPECT_TRUE(ChildSucceeded(runner.Run(Helper({"wok\\n"}), sink)));
}

TEST(ChildRunnerTest, CancelFromAnotherThreadAndAsynchronousRuns) {
    {
        CChildRunner runner;
        CRecordingSink sink;
        // The canceller waits until Running() is true, then sleeps 30 ms so the Cancel reaches a
        // child that has already started.
        std::thread canceller([&] {
            while (!runner.Running()) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            runner.Cancel();
        });
        EXPECT_EQ(runner.Run(Helper({"h"}), sink), kErrorCancelled);  // no pump: waits without one
        canceller.join();
    }
    {
        CChildRunner runner;
        CRecordingSink sink;
        // Start returns while the child runs; a second Start is refused until that child is
        // finished.
        ASSERT_TRUE(runner.Start(Helper({"wa\\nb", "x4"}), sink));
        EXPECT_FALSE(runner.Start(Helper({"x0"}), sink)) << "one child at a time";
        // Wait gives the word for exit code 4. The final "b" without a line end still arrives as a
        // line, and the callbacks come from a thread other than the test's.
        EXPECT_EQ(runner.Wait(), 0x80000004u);
        EXPECT_EQ(sink.lines, (Lines{"a", "b"}));
        EXPECT_EQ(sink.finished, std::vector<ResultWord>{0x80000004u});
        for (std::thread::id id : sink.threads) EXPECT_NE(id, std::this_thread::get_id()) << "reader thread";
    }
    {
        CChildRunner runner;
        CRecordingSink sink;
        ASSERT_TRUE(runner.Start(Helper({"h"}), sink));
        runner.Cancel();
        EXPECT_EQ(runner.Wait(), kErrorCancelled);
    }
    {
        // Destroyed while its child runs: the child is ended, the reader joined.
        CRecordingSink sink;
        {
            // The destructor ends the running child and joins the reader, so the cancelled finish
            // is recorded before the block closes.
            CChildRunner runner;
            ASSERT_TRUE(runner.Start(Helper({"h"}), sink));
        }
        EXPECT_EQ(sink.finished, std::vector<ResultWord>{kErrorCancelled});
    }
}

TEST(ChildRunnerTest, GivesBackEveryDescriptorAndThread) {
    auto runAll = [] {
        CRecordingSink sink;
        CChildRunner runner;
        runner.Run(Helper({"wx\\n", "x0"}), sink);
        // The pump cancels at its first call, so the hanging child is cut short.
        runner.Run(Helper({"h"}), sink, [&] { runner.Cancel(); });
        ChildCommand missing;
        missing.argv = {"/nonexistent/program"};
        runner.Run(missing, sink);
        ASSERT_TRUE(runner.Start(Helper({"x1"}), sink));
        runner.Wait();
    };
    runAll();  // the first run may set up things that live for the process (locale, ...)
    // Baseline counts are taken after one warm-up round.
    const std::size_t fds = CountEntries("/proc/self/fd");
    const std::size_t threads = CountEntries("/proc/self/task");
    // Three more rounds of starts, cancels and failed starts must leave the descriptor and thread
    // counts unchanged.
    for (int i = 0; i < 3; ++i) runAll();
    EXPECT_EQ(CountEntries("/proc/self/fd"), fds);
    EXPECT_EQ(CountEntries("/proc/self/task"), threads);
}

}  // namespace
}  // namespace platform
