// The platform's child processes: argument vectors, output routing, exit
// codes, termination, PATH lookup.
#include "common/platform/process.h"

#include <gtest/gtest.h>

#include <thread>

#include "common/platform/last_error.h"
#include "pack_test_support.h"

namespace platform {
namespace {

using pack_test::CTempFolder;
using pack_test::ReadText;

// Appends chunks until ReadOutput returns zero or less, which ends the loop both at end of output
// and on a failed read.
std::string ReadAll(CChildProcess& child) {
    std::string text;
    char buffer[256];
    for (long n; (n = child.ReadOutput(buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

struct Captured {
    std::optional<int> code;
    std::string output;
};

// A failed start gives no code and empty output, so callers can compare both fields either way.
// The output is read to its end before Wait, since a child writing into a pipe nobody reads could
// fill it and never exit.
Captured Capture(const std::vector<std::string>& argv, ChildOptions options) {
    CChildProcess child;
    if (!child.Start(argv, options)) return {std::nullopt, ""};
    std::string output = ReadAll(child);
    return {child.Wait(), output};
}

TEST(PlatformChildProcessTest, RoutesOutputAndReportsTheExitCode) {
    // "$1" is the first argument after the one that fills $0. The output shows the quotes passing
    // through the shell command untouched.
    const std::string script = "printf 'out \"quoted\" %s\\n' \"$1\"; printf 'err\\n' >&2; exit 3";
    ChildOptions both;
    both.output = ChildStream::kPipe;
    both.error = ChildStream::kPipe;
    // With both streams piped, the expected text shows standard output and standard error sharing
    // one pipe in the order they were written.
    ChildOptions output_only = both;
    output_only.error = ChildStream::kDiscard;
    ChildOptions error_only = both;
    error_only.output = ChildStream::kDiscard;
    const struct {
        const char* what;
        ChildOptions options;
        std::string output;
    } cases[] = {
        {"both into one pipe", both, "out \"quoted\" a b;c\nerr\n"},
        {"standard output only", output_only, "out \"quoted\" a b;c\n"},
        {"standard error only", error_only, "err\n"},
    };
    for (const auto& c : cases) {
        // The argument with a space and a semicolon arrives as one argument, untouched.
        const Captured result = Capture({"sh", "-c", script, "sh", "a b;c"}, c.options);
        EXPECT_EQ(result.code, 3) << c.what;
        EXPECT_EQ(result.output, c.output) << c.what;
    }
}

TEST(PlatformChildProcessTest, StandardInputIsEmptyAndTheWorkingFolderIsSet) {
    CTempFolder folder;
    ChildOptions options;
    options.output = ChildStream::kPipe;
    options.working_folder = folder.path();
    // cat ends at once with no output, which shows the child's standard input is empty rather than
    // the test's own.
    EXPECT_EQ(Capture({"cat"}, options).output, "");
    // The expected path is made canonical because pwd -P resolves links, and the temporary
    // folder's path may contain one.
    EXPECT_EQ(Capture({"pwd", "-P"}, options).output, std::filesystem::canonical(folder.path()).string() + "\n");
    // The relative "file" is created in the working folder, and RunChild returns the shell's exit
    // code.
    EXPECT_EQ(RunChild({"sh", "-c", "echo made > file"}, options), 0);
    EXPECT_EQ(ReadText(folder / "file"), "made\n");
}

TEST(PlatformChildProcessTest, AProgramThatCannotStartIsReportedAtStart) {
    CChildProcess child;
    EXPECT_FALSE(child.Start({"no-such-program-here"}, {}));
    // Both a failed PATH lookup and a missing absolute path set LastError to kErrorFileNotFound.
    EXPECT_EQ(LastError(), kErrorFileNotFound);
    EXPECT_FALSE(child.Start({"/no/such/path"}, {}));
    EXPECT_EQ(LastError(), kErrorFileNotFound);
    EXPECT_FALSE(child.Start({}, {}));
    // nullopt tells a program that never started apart from any exit code it could return.
    EXPECT_EQ(RunChild({"no-such-program-here"}, {}), std::nullopt);
    CTempFolder folder;
    ChildOptions options;
    options.working_folder = folder / "missing";
    // A missing working folder makes Start fail; Wait then has no code, because no child exists.
    EXPECT_FALSE(child.Start({"true"}, options));
    EXPECT_FALSE(child.Wait().has_value());
}

TEST(PlatformChildProcessTest, FindsProgramsInPath) {
    EXPECT_NE(FindProgram("sh"), "");
    // The result ends in the program's own name, not in its folder.
    EXPECT_EQ(FindProgram("sh").back(), 'h');
    EXPECT_EQ(FindProgram("no-such-program-here"), "");
    // Absolute names are checked, not searched: an existing one comes back as given, a missing one
    // gives "".
    EXPECT_EQ(FindProgram("/bin/sh"), "/bin/sh");
    EXPECT_EQ(FindProgram("/etc/hostname-not-here"), "");
    EXPECT_EQ(FindProgram(""), "");
}

TEST(PlatformChildProcessTest, TerminateEndsAChildThatAReaderThreadIsReading) {
    CChildProcess child;
    ChildOptions options;
    options.output = ChildStream::kPipe;
    // exec puts sleep in place of the shell, so the killed process is the one holding the pipe;
    // otherwise a surviving sleep could keep the pipe open and the reader thread would never
    // finish.
    ASSERT_TRUE(child.Start({"sh", "-c", "echo started; exec sleep 60"}, options));
    std::string seen;
    std::thread reader([&] { seen = ReadAll(child); });
    // TryWait returns at once with nullopt while the child still runs.
    EXPECT_EQ(child.TryWait(), std::nullopt);
    EXPECT_TRUE(child.Terminate());
    // A signal death is reported as kSignalExitBase plus the signal number; 9 is SIGKILL.
    EXPECT_EQ(child.Wait(), kSignalExitBase + 9);
    reader.join();
    // The kill may land before the shell has written its line, so empty output is also accepted.
    EXPECT_TRUE(seen.empty() || seen == "started\n");
    EXPECT_TRUE(child.Terminate());  // after the end it is a harmless no-op
    // After Wait, TryWait keeps returning the stored result.
    EXPECT_EQ(child.TryWait(), kSignalExitBase + 9);
}

TEST(PlatformChildProcessTest, AnObjectLeftWithARunningChildEndsIt) {
    pid_t pid;
    {
        CChildProcess child;
        ASSERT_TRUE(child.Start({"sleep", "60"}, {}));
        pid = child.Id();
    }
    // Signal 0 only checks whether the pid exists. An unreaped child would still pass that check,
    // so failure shows the destructor both ended and reaped it.
    EXPECT_NE(::kill(pid, 0), 0);  // reaped: the pid is gone
}

}  // namespace
}  // namespace platform
