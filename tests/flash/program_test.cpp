// The koltaflash program itself: exit codes as the process reports them, its
// two output streams, and ports found through the machine's port list.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <thread>

#include "flash/command_line.h"
#include "hex_records.h"
#include "loader_sim_fixture.h"

namespace flash_test {
namespace {

// exit stays -1 when a pipe or the spawn fails, when waiting fails, or when the child did not exit
// normally.
struct ProgramRun {
    int exit = -1;
    std::string out;
    std::string err;
};

// Reads until end of file or a read error. It returns only after every copy of the pipe's write
// end has been closed.
std::string ReadAll(int fd) {
    std::string text;
    std::array<char, 4096> buffer;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) text.append(buffer.data(), n);
    return text;
}

// Runs build/bin/koltaflash with the given arguments and environment additions.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> all = {std::string(ORVANI_BIN_DIR) + "/koltaflash"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // std::string::data() gives a non-const pointer. The strings in all must outlive the
    // posix_spawn call that uses these pointers.
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The extra entries are placed ahead of the inherited ones in the child's environment.
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int outPipe[2], errPipe[2];
    ProgramRun run;
    // If either pipe cannot be made, the run comes back empty with exit -1.
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr go to the write ends. The read ends are closed in the child,
    // so only the parent holds them.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // stderr is drained on its own thread while stdout is read here. Otherwise a child that fills
    // one pipe while the parent blocks on the other would hang both. End of file arrives only
    // because the parent closed its write copies just before.
    std::thread errReader([&] { run.err = ReadAll(errPipe[0]); });
    run.out = ReadAll(outPipe[0]);
    errReader.join();
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    int status = 0;
    // A child that was killed by a signal, or that never spawned, leaves exit at -1.
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exit = WEXITSTATUS(status);
    return run;
}

// Three runs. No arguments prints the usage to stdout with exit 0. A port without a command is
// exit 3, with nothing on stdout. An unopenable port is exit 10, after the "Open port" line.
TEST(KoltaflashProgram, ExitCodesAndStreams) {
    const ProgramRun usage = RunProgram({});
    EXPECT_EQ(usage.exit, 0);
    EXPECT_EQ(usage.out, flash::kUsageText);
    EXPECT_EQ(usage.err, "");

    const ProgramRun missing = RunProgram({"-p", "ttyS0"});
    EXPECT_EQ(missing.exit, 3);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "Error: missing command option { -p | -b }\n");

    const ProgramRun noPort = RunProgram({"-p", "/nonexistent/port", "-c", "x.hex"});
    EXPECT_EQ(noPort.exit, 10);
    EXPECT_EQ(noPort.out, "Open port '/nonexistent/port'...\n");
    EXPECT_EQ(noPort.err, "Error: cannot open target device (/nonexistent/port)\n");
}

class KoltaflashProgramSim : public LoaderSimTest {};

// The maker's adapter is recognised from the virtual port's hardware
// identifier, found the way the program finds every port.
TEST_F(KoltaflashProgramSim, FindsTheAdapterThroughThePortList) {
    // With this adapter version the test expects no "Switch to high speed" step in the output.
    sim::BootLoaderConfig config;
    config.adapterVersion = 0x10;
    const std::string runtime = folder_.File("runtime");
    std::filesystem::create_directories(runtime + "/orvani");
    // The hardware identifier is what the program uses to recognise the maker's adapter.
    StartSimulator(config, Front::kMakersAdapter, "USB\\VID_3A7C&PID_2010&REV_0100");
    // The simulator registered its port under the fixture's folder; the
    // program looks in $XDG_RUNTIME_DIR/orvani/ports.
    std::filesystem::create_directory_symlink(folder_.File("ports"), runtime + "/orvani/ports");
    // The path goes through the symlinked runtime folder, the same place the program lists its
    // ports from.
    const std::string port = runtime + "/orvani/ports/bootsim";
    const std::string hex = folder_.Write("small.hex", DataRecord(0x10, Bytes(16, 3)) + EndRecord());
    // XDG_RUNTIME_DIR is changed only in the child's environment, not in the test process.
    const ProgramRun run = RunProgram({"-p", port, "-c", hex}, {"XDG_RUNTIME_DIR=" + runtime});
    ASSERT_EQ(run.exit, 0) << run.err << TranscriptDump();
    EXPECT_EQ(run.out.find("Switch to high speed"), std::string::npos) << "adapter version 0x10";
    EXPECT_EQ(simulator_->BytesToModule().substr(0, 4), "12{}");
    // 0x1F is the last of the 16 bytes written by the record at 0x10.
    EXPECT_EQ(Flash()[0x1F], 0x12);
}

// The caller opens and sets up the line, the program inherits the descriptor.
TEST_F(KoltaflashProgramSim, AdoptsAnInheritedDescriptor) {
    StartSimulator({});
    // Without O_CLOEXEC the descriptor stays open across posix_spawn, so the child gets the same
    // number.
    const int fd = ::open(simulator_->DevicePath().c_str(), O_RDWR | O_NOCTTY);  // inherited: no O_CLOEXEC
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    // The caller, not the program, puts the line in raw mode at 115200 baud before handing it
    // over.
    cfmakeraw(&tio);
    cfsetspeed(&tio, B115200);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
    const std::string hex = folder_.Write("small.hex", DataRecord(0x10, Bytes(16, 3)) + EndRecord());
    // A port argument of ":" and a descriptor number, for example ":5", names an inherited
    // descriptor instead of a path.
    const ProgramRun run = RunProgram({"-p", ":" + std::to_string(fd), "-c", hex});
    ::close(fd);
    ASSERT_EQ(run.exit, 0) << run.err << TranscriptDump();
    // Output starts with "Enter bootloader...": no "Open port" line appears, because no port is
    // opened by name.
    EXPECT_EQ(run.out.rfind("Enter bootloader...\n", 0), 0u) << run.out;
    EXPECT_EQ(Flash()[0x1F], 0x12);
}

}  // namespace
}  // namespace flash_test
