// The platform layer's child processes in the Windows build, under Wine: a
// child gets exactly the arguments it was given (the command line is quoted
// by the C runtime's rules), its output and error arrive as lines through
// one pipe, its exit code comes back in the result word, a cancel ends it,
// and a missing program is a system error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/windows/wine_prefix.h"

namespace {

using wine::CWinePrefix;
using wine::UnixLineEnds;

std::string TestProgram(const std::string& name) {
    return std::string(ORVANI_WINDOWS_TEST_PROGRAMS_DIR) + "/" + name + ".exe";
}

class PlatformWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORVANI_REQUIRE_WINE();
        for (const char* name : {"argument_echo", "child_run"})
            ASSERT_TRUE(std::filesystem::exists(TestProgram(name))) << TestProgram(name) << ": run make windows";
    }
    static wine::RunResult ChildRun(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), TestProgram("child_run"));
        wine::RunResult run = CWinePrefix::Shared().Run(arguments);
        run.out = UnixLineEnds(run.out);
        return run;
    }
    static std::string Echo() { return CWinePrefix::WindowsPath(TestProgram("argument_echo")); }
};

TEST_F(PlatformWindowsTest, AChildGetsItsArgumentsUnchanged) {
    // Blanks, quotes and backslashes in every position the quoting rules
    // treat differently, an empty argument, and text beyond ASCII.
    const std::vector<std::string> arguments = {
        "plain",        "two words", "",           "quote\"inside", "trailing\\",   "ends in \\",
        "\\\"escaped",  "a\\\\b c",  "tab\there",  "\\\\server\\share\\", "\"", "\\", "ümlaut €"};
    std::vector<std::string> command{Echo()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const wine::RunResult run = ChildRun(command);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string expected;
    for (const std::string& argument : arguments) expected += "line: [" + argument + "]\n";
    expected += "line: done\n";  // standard error shares the pipe
    char result[32];
    std::snprintf(result, sizeof result, "result: %08X\n", 0x80000000u | static_cast<unsigned>(arguments.size()));
    expected += result;
    EXPECT_EQ(run.out, expected);
}

TEST_F(PlatformWindowsTest, ACancelEndsTheChildAndAMissingProgramIsASystemError) {
    const wine::RunResult cancelled = ChildRun({"--cancel", Echo(), "--hang"});
    EXPECT_FALSE(cancelled.timedOut) << "the cancelled child still runs";
    EXPECT_EQ(cancelled.out, "line: hanging\nresult: 000004C7\n");  // 1223, cancelled

    const wine::RunResult missing = ChildRun({"Z:\\nonexistent\\missing.exe"});
    EXPECT_EQ(missing.out, "result: 00000002\n");  // file not found
}

}  // namespace
