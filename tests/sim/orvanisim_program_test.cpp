// The orvanisim program: registration, control lines, the state file, exit on SIGTERM.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/platform/last_error.h"
#include "common/serial/port_enumeration.h"
#include "common/serial/serial.h"
#include "sim/module_state_json.h"
#include "tests/sim/sim_client.h"

namespace {

using simtest::Arg;

// Upper bound for the polling in WaitForPath, which sleeps 20 ms between checks.
constexpr int kStartWaitMs = 20000;

// Spawns the built orvanisim with a pipe on standard input, standard output sent to /dev/null, and
// standard error optionally sent to a file. Its destructor kills and reaps any child not yet
// waited for and closes the pipe's write end.
class CProgram {
public:
    ~CProgram() {
        // Wait sets pid_ to -1, so a child already reaped is never signalled again.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (input_ >= 0) ::close(input_);
    }

    // Standard error goes to `errorPath` when given.
    bool Start(const std::vector<std::string>& arguments, const std::string& errorPath = "") {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The read end becomes the child's standard input.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
        // The child closes its copy of the write end, so its input reaches end of file only when
        // the test closes input_.
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (!errorPath.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
        // posix_spawn does not search PATH, so argv[0] is the full path of the built program.
        std::vector<std::string> all = {std::string(ORVANI_BIN_DIR) + "/orvanisim"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // The pointers stay valid because all outlives the posix_spawn call.
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        int result = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[0]);
        input_ = pipeFds[1];
        return result == 0;
    }

    void Say(const std::string& line) {
        std::string text = line + "\n";
        // A short write fails the test rather than sending half a line.
        ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Exit code after the signal, -1 when it did not end normally.
    int Terminate(int signal = SIGTERM) {
        ::kill(pid_, signal);
        // Wait blocks until the child has exited, so the result reflects how the signal ended it.
        return Wait();
    }
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // A death by signal, such as SIGKILL, gives -1; a normal exit gives its code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
};

// Returns as soon as the path exists. This is needed because the program creates its port and
// socket only some time after it has been spawned.
bool WaitForPath(const std::string& path) {
    for (int waited = 0; waited < kStartWaitMs; waited += 20) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Sends one request line on a Unix stream socket and reads the answer up to the first newline or
// end of stream. Gives "" when connecting fails. snprintf cuts a path that is too long for
// sun_path.
std::string AskSocket(const std::string& path, const std::string& line) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return "";
    }
    std::string text = line + "\n", answer;
    [[maybe_unused]] ssize_t n = ::write(fd, text.data(), text.size());
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') answer += c;
    ::close(fd);
    return answer;
}

TEST(OrvanisimProgramTest, ServesTheDemoModuleAndSavesWhatWasTrainedOnExit) {
    CTempFolder folder;
    const std::string statePath = folder.Path() + "/demo-module.json";
    // A copy is used, because the program saves the trained state back into the file it loaded on
    // exit.
    std::filesystem::copy_file(std::string(ORVANI_SOURCE_DIR) + "/data/demo-module.json", statePath);
    const std::string port = folder.Path() + "/ports/orvani-sim";
    const std::string socket = folder.Path() + "/control";

    CProgram program;
    ASSERT_TRUE(program.Start({"--state", statePath, "--ports-folder", folder.Path() + "/ports", "--time-scale",
                               "0.05", "--control", socket, "--log", folder.Path() + "/line.log"}));
    ASSERT_TRUE(WaitForPath(port));
    ASSERT_TRUE(WaitForPath(socket));
    std::string desc;
    // The port's description is kept in a ".desc" file beside its link.
    std::getline(std::ifstream(port + ".desc"), desc);
    EXPECT_EQ(desc, "Orvani module simulator");

    simtest::CModuleClient client;
    ASSERT_TRUE(client.Open(port));
    // Identification as the desktop does it: "Orvani 3" Rev 4, version ID 12.
    EXPECT_NE(client.Ask("b"), '\0');
    EXPECT_EQ(client.Ask("b"), 'o');
    EXPECT_EQ(client.Ask("x"), 'x');
    // The reply to " " is the id character, from which the sim helpers read the device name and
    // revision.
    const char id = client.Ask(" ");
    EXPECT_EQ(sim::DeviceName(id), "Orvani 3");
    EXPECT_EQ(sim::DeviceRevision(id), 4);
    EXPECT_EQ(client.Ask("x"), 'x');
    EXPECT_EQ(client.Pull(1), std::string(1, Arg(12)));
    // A group count and a command's label.
    EXPECT_EQ(client.Ask(std::string("c") + Arg(2)), 'c');
    EXPECT_EQ(client.Pull(1), std::string(1, Arg(5)));
    EXPECT_EQ(client.Ask(std::string("p") + Arg(2) + Arg(4)), 'd');
    EXPECT_EQ(client.Pull(3), std::string() + Arg(2) + Arg(0) + Arg(4));
    EXPECT_EQ(client.Pull(4), "STOP");
    // Training with a conflict queued through standard input.
    program.Say("next training: similar to command 1");
    // The status request over the control socket is answered with a line starting "ok port=".
    EXPECT_EQ(AskSocket(socket, "status").rfind("ok port=", 0), 0u);
    EXPECT_EQ(client.Ask(std::string("t") + Arg(2) + Arg(4)), 'r');
    // The training reports the command number queued through standard input as its conflict.
    EXPECT_EQ(client.Pull(1), std::string(1, Arg(1)));
    client.Close();

    EXPECT_EQ(program.Terminate(), 0);
    // symlink_status is used so that even a dangling link would count as still present.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(port)));
    EXPECT_FALSE(std::filesystem::exists(port + ".desc"));
    sim::SimModuleState saved;
    std::string error;
    ASSERT_TRUE(sim::LoadModuleState(statePath, saved, &error)) << error;
    // The saved state keeps the conflict kind and value from the training above.
    const sim::SimCommand& stop = saved.groups[2].commands[4];
    EXPECT_EQ(stop.label, "STOP");
    EXPECT_EQ(stop.trainings, 3);
    EXPECT_EQ(stop.conflict, sim::ConflictKind::kCommand);
    EXPECT_EQ(stop.conflictValue, 1);
    // The line log given with --log received something.
    EXPECT_NE(std::ifstream(folder.Path() + "/line.log").peek(), EOF);
}

TEST(OrvanisimProgramTest, CtrlCUnregistersThePortAndCreatesTheStateFile) {
    CTempFolder folder;
    const std::string port = folder.Path() + "/orvani-other";
    const std::string statePath = folder.Path() + "/new-module.json";
    CProgram program;
    // --name sets the port's link name, --hwid adds a ".hwid" file beside it, and --id sets the
    // character returned for " ".
    ASSERT_TRUE(program.Start({"--name", "orvani-other", "--ports-folder", folder.Path(), "--hwid", "SIM\\1",
                               "--id", "K", "--state", statePath}));
    ASSERT_TRUE(WaitForPath(port + ".hwid"));
    simtest::CModuleClient client;
    ASSERT_TRUE(client.Open(port));
    EXPECT_EQ(client.Ask("x"), 'x');
    EXPECT_EQ(client.Ask(" "), 'K');
    client.Close();
    // SIGINT ends the program like SIGTERM: exit 0 and the port unregistered. The state file is
    // created even though it did not exist before.
    EXPECT_EQ(program.Terminate(SIGINT), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(port)));
    EXPECT_FALSE(std::filesystem::exists(port + ".hwid"));
    sim::SimModuleState saved;
    ASSERT_TRUE(sim::LoadModuleState(statePath, saved, nullptr));
    EXPECT_EQ(saved.idChar, 'K');
}

TEST(OrvanisimProgramTest, ABrokenStateFileStopsTheStartAndStaysAsItWas) {
    CTempFolder folder;
    const std::string statePath = folder.Path() + "/state.json";
    std::ofstream(statePath) << R"({"groups":[{"group":99}]})";
    CProgram program;
    ASSERT_TRUE(program.Start({"--state", statePath, "--ports-folder", folder.Path()}));
    // Exit code 2, and the file's text below is unchanged, so a failed start saves nothing.
    EXPECT_EQ(program.Wait(), 2);
    std::string text;
    std::getline(std::ifstream(statePath), text);
    EXPECT_EQ(text, R"({"groups":[{"group":99}]})");
}

// A simulator killed outright cannot unregister its port. Its link stays
// behind, but nothing it points at may be reached through it any more: the
// port is not listed, discovery removes its files, opening it fails.
TEST(OrvanisimProgramTest, AKilledSimulatorsPortIsDeadAndRemoved) {
    CTempFolder folder;
    const std::string port = folder.Path() + "/orvani-killed";
    CProgram program;
    ASSERT_TRUE(program.Start({"--name", "orvani-killed", "--ports-folder", folder.Path(), "--no-stdin"}));
    ASSERT_TRUE(WaitForPath(port + ".desc"));
    // The sysfs folder does not exist and the temporary folder serves as the ports folder, so only
    // the simulator's link can be listed.
    const PortSources sources{folder.Path() + "/no-sysfs", folder.Path()};
    ASSERT_EQ(ListPortRecords(sources).size(), 1u);
    // SIGKILL cannot be handled, so Wait reports -1 and no cleanup ran.
    EXPECT_EQ(program.Terminate(SIGKILL), -1);
    ASSERT_TRUE(std::filesystem::is_symlink(port)) << "a killed program leaves its link";
    CSerial serial;
    // Opening the dangling link fails as file-not-found.
    EXPECT_EQ(serial.Open(port), platform::kErrorFileNotFound);
    // Listing the ports is what deletes the dead port's files; the loop below checks this.
    EXPECT_TRUE(ListPortRecords(sources).empty());
    for (const char* suffix : {"", ".desc", ".lock"})
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(port + suffix))) << suffix;
}

// Whatever is wrong with the state file, the start stops with a message and
// exit code 2 (never an abort), before the port is registered.
TEST(OrvanisimProgramTest, EveryStateFileProblemIsAMessageAndExitTwo) {
    CTempFolder folder;
    // A folder given as the state path makes the "not a file" cases.
    std::filesystem::create_directory(folder.Path() + "/a-folder");
    const struct {
        std::string state;
        std::string message;
    } cases[] = {
        {folder.Path() + "/a-folder", "a-folder is not a file"},
        {folder.Path() + "/no/such/folder/state.json", "there is no folder"},
        {folder.Path() + "/a-folder/", "is not a file"},
    };
    for (const auto& c : cases) {
        const std::string errors = folder.Path() + "/errors.txt";
        CProgram program;
        // Each case starts a fresh program with its own emptied error file.
        ASSERT_TRUE(program.Start({"--state", c.state, "--ports-folder", folder.Path(), "--no-stdin"}, errors));
        EXPECT_EQ(program.Wait(), 2) << c.state;
        std::stringstream text;
        text << std::ifstream(errors).rdbuf();
        // rfind at position 0 tests that the text starts with the prefix.
        EXPECT_EQ(text.str().rfind("orvanisim: error: ", 0), 0u) << text.str();
        EXPECT_NE(text.str().find(c.message), std::string::npos) << text.str();
        // The default port name is never registered when the state file is refused.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder.Path() + "/orvani-sim")));
    }
}

}  // namespace
