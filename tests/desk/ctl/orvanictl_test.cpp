// orvanictl as scripts use it: the program against the simulator in this
// process, with its exit code, standard output and standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "sim/host/basic_stamp_personality.h"
#include "tests/desk/model/faulty_module.h"
#include "tests/desk/model/sim_session.h"

namespace {

// Result of one orvanictl run: the exit status, or -1 when the child did not exit normally (for
// example, killed by a signal), plus everything it wrote to standard output and standard error.
struct CtlRun {
    int code = -1;
    std::string out;
    std::string err;
};

// Reads the whole file as bytes. A file that cannot be opened yields an empty string, because
// nothing is streamed into `s`.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets a fresh temporary folder and a simulator started with DemoState. Every run of the
// program shares the same in, out and err files in that folder, so only one child's output can be
// read at a time.
class Orvanictl : public ::testing::Test {
protected:
    void SetUp() override { StartSimulator(DemoState()); }
    // `simulator_` is always set here, because StartSimulator creates it before asserting that it
    // started.
    void TearDown() override { simulator_->Stop(); }

    // (Re)starts the simulator with this module, behind `personality` when given.
    void StartSimulator(sim::SimModuleState state, sim::SimPersonalityFactory personality = {}) {
        // Stops the running simulator before replacing it, so a restart in the middle of a test
        // never leaves two modules serving the ports folder.
        if (simulator_) simulator_->Stop();
        sim::SimOptions options;
        options.portsFolder = folder_.File("ports");
        options.timeScale = 0.02;
        options.personalityFactory = std::move(personality);
        // The port path is read back from the new simulator each time, so later runs target the
        // replacement module rather than the stopped one.
        simulator_ = std::make_unique<sim::CSimulator>(options, std::move(state));
        ASSERT_TRUE(simulator_->Start());
        port_ = simulator_->PortPath();
    }

    // Runs orvanictl -p PORT args... with `input` on standard input.
    CtlRun Ctl(std::vector<std::string> args, const std::string& input = "") {
        // Blocks until the child ends. The out and err files are read only afterwards, so they
        // hold everything the child wrote.
        pid_t pid = Spawn(std::move(args), input);
        int status = 0;
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(folder_.File("out")), ReadAll(folder_.File("err"))};
    }

    // Starts orvanictl without waiting for it.
    pid_t Spawn(std::vector<std::string> args, const std::string& input = "") {
        // The full program path goes first because execv takes argv[0] as the file to run; "-p
        // PORT" always precedes the caller's arguments.
        args.insert(args.begin(), {std::string(ORVANI_BIN_DIR) + "/orvanictl", "-p", port_});
        const std::string in = folder_.File("in"), out = folder_.File("out"), err = folder_.File("err");
        // Written before fork so the child finds it complete. An empty `input` gives the program
        // immediate end of input, and the reset and Stamp tests rely on that as the "no answer"
        // case.
        std::ofstream(in, std::ios::binary) << input;
        pid_t pid = fork();
        if (pid == 0) {
            // Runs only in the child: any XDG-based configuration lookup lands in the test's
            // folder, separate from the user's own configuration.
            setenv("XDG_CONFIG_HOME", folder_.File("config").c_str(), 1);
            // The output files are truncated on every run, so what Ctl reads back belongs to this
            // child alone.
            int fds[3] = {open(in.c_str(), O_RDONLY), open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                          open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
            // Puts the three files on descriptors 0, 1 and 2, in that order.
            for (int k = 0; k < 3; ++k) dup2(fds[k], k);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            // execv returns only when it fails. _exit then ends the child with 127 without running
            // the parent's atexit handlers or flushing its copied stdio buffers, so Ctl sees exit
            // code 127.
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }

    CTempFolder folder_;
    std::unique_ptr<sim::CSimulator> simulator_;
    std::string port_;
};

// Groups with their labels and training, without the conflicts (a module
// recomputes those when it verifies imported data).
nlohmann::json GroupsOf(const std::string& listJson) {
    // `at` throws when the listing has no "groups" key, which fails the calling test.
    nlohmann::json groups = nlohmann::json::parse(listJson).at("groups");
    for (auto& g : groups)
        for (auto& c : g.at("commands")) c.erase("conflict");
    return groups;
}

TEST_F(Orvanictl, ExportResetImportGivesTheSameGroupsBack) {
    CtlRun before = Ctl({"list", "--json"});
    ASSERT_EQ(before.code, 0) << before.err;
    nlohmann::json listing = nlohmann::json::parse(before.out);
    // DemoState yields 17 groups. Command 0 of group 1 has a null conflict, while command 1 of
    // group 1 reports a conflict with 0.
    ASSERT_EQ(listing.at("groups").size(), 17u);
    EXPECT_EQ(listing["groups"][1]["commands"][0]["label"], "LIGHTS_ON");
    EXPECT_EQ(listing["groups"][1]["commands"][1]["conflict"], 0);
    EXPECT_TRUE(listing["groups"][1]["commands"][0]["conflict"].is_null());
    EXPECT_EQ(listing["soundTable"]["name"], "DEMO");
    EXPECT_EQ(listing["messages"].size(), 32u);
    EXPECT_EQ(listing["messages"][0]["time"], "0:03.5");
    for (const char* key : {"number", "flags", "words"}) EXPECT_TRUE(listing["grammars"][0].contains(key)) << key;

    // The command count taken before any change; the refused reset must leave it unchanged.
    const int total = simulator_->State().CommandTotal();
    const std::string file = folder_.File("demo.vrcmd");
    CtlRun exported = Ctl({"export", file});
    ASSERT_EQ(exported.code, 0) << exported.err;
    // With empty input the confirmation prompt reads end of input, which counts as no: exit 1, and
    // the module keeps every command.
    CtlRun refused = Ctl({"reset", "commands"}, "");  // end of input answers no
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("Confirmation: This operation will delete all commands"), std::string::npos);
    EXPECT_EQ(simulator_->State().CommandTotal(), total);
    // With --yes the prompt is skipped and the module ends up with zero commands.
    CtlRun reset = Ctl({"reset", "commands", "--yes"});
    ASSERT_EQ(reset.code, 0) << reset.err;
    EXPECT_NE(reset.err.find("Information: Reset completed successfully."), std::string::npos);
    EXPECT_EQ(simulator_->State().CommandTotal(), 0);
    CtlRun imported = Ctl({"import", file});
    ASSERT_EQ(imported.code, 0) << imported.err;
    CtlRun after = Ctl({"list", "--json"});
    ASSERT_EQ(after.code, 0) << after.err;
    // The restored groups must match the original listing in everything except the conflicts,
    // which the module recomputes on import.
    EXPECT_EQ(GroupsOf(after.out), GroupsOf(before.out));
}

// Message slot 3, the sound table and grammar 4 (its count and its words)
// cannot be read: the listing shows placeholders for them, never numbers it
// did not get, and the run fails.
TEST_F(Orvanictl, ListShowsUnreadPartsAsPlaceholdersAndFails) {
    // A faulty personality makes those reads fail. The strings passed to the factory are its fault
    // specifications and are used as they stand.
    StartSimulator(DemoState(), CFaultyModule::Factory({"d@D", "h", "zE"}));
    CtlRun json = Ctl({"list", "--json"});
    EXPECT_EQ(json.code, 1) << json.err;
    EXPECT_NE(json.err.find("Error: "), std::string::npos);
    // Even on a failing run, standard output must still be a complete JSON document in which the
    // readable parts keep their real values.
    nlohmann::json listing = nlohmann::json::parse(json.out);
    EXPECT_EQ(listing["messages"][0]["time"], "0:03.5");
    for (const char* key : {"status", "bits", "length", "time"})
        EXPECT_TRUE(listing["messages"][3][key].is_null()) << key << ": " << listing["messages"][3];
    EXPECT_TRUE(listing["soundTable"].is_object());
    EXPECT_TRUE(listing["soundTable"]["name"].is_null());
    EXPECT_TRUE(listing["soundTable"]["count"].is_null());
    EXPECT_TRUE(listing["grammars"][0]["words"].is_null());
    EXPECT_TRUE(listing["grammars"][0]["flags"].is_null());
    EXPECT_EQ(listing["groups"][1]["commands"][0]["label"], "LIGHTS_ON");

    CtlRun text = Ctl({"list"});
    EXPECT_EQ(text.code, 1);
    EXPECT_NE(text.out.find("Sound table: ???"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Grammar 4 (flags ?): ???"), std::string::npos) << text.out;
    // The plain text listing marks the same unread slot 3 with question marks in place of status,
    // bits, length and time.
    EXPECT_NE(text.out.find("     3  ???               bits  ?  length       ??"), std::string::npos) << text.out;
}

// The recognition timeout is restored ("o" with -1) while disconnecting; a
// module that refuses it leaves an error on the screen, so the run fails,
// also after a command that did its work.
TEST_F(Orvanictl, AnErrorWhileDisconnectingFailsTheRun) {
    StartSimulator(DemoState(), CFaultyModule::Factory({"o@"}));
    // The failure is checked both after "info" and after "pins", so it does not depend on which
    // command ran before the disconnect.
    for (std::vector<std::string> args : {std::vector<std::string>{"info"}, {"pins"}}) {
        CtlRun run = Ctl(args);
        EXPECT_EQ(run.code, 1) << args[0] << ": " << run.err;
        EXPECT_NE(run.err.find("Error: "), std::string::npos) << args[0] << ": " << run.err;
        // A non-empty standard output shows that the command itself finished; the nonzero exit
        // comes from the disconnect alone.
        EXPECT_NE(run.out, "") << args[0] << ": the command itself ran";
    }
}

TEST_F(Orvanictl, AModuleWithoutSoundTableListsNone) {
    sim::SimModuleState state = DemoState();
    state.soundTable.present = false;
    StartSimulator(state);
    CtlRun json = Ctl({"list", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_TRUE(nlohmann::json::parse(json.out)["soundTable"].is_null()) << json.out;
    EXPECT_NE(Ctl({"list"}).out.find("Sound table: n/a"), std::string::npos);
}

// Ctrl+C, SIGTERM or a closed terminal in the middle of an export: the
// earlier file is untouched and no temporary file is left beside it.
TEST_F(Orvanictl, AnExportEndedByASignalLeavesNoTemporaryFile) {
    // Each signal gets its own round: the file is rewritten, a fresh export starts, and the
    // simulator is restarted at the end.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string file = folder_.File("kept.vrcmd");
        std::ofstream(file) << "earlier export\n";
        pid_t pid = Spawn({"export", file});
        // This run's temporary file, named with its process number (one that
        // an earlier run left would otherwise be taken for it).
        const std::string ours = ".kept.vrcmd." + std::to_string(pid) + "-";
        std::string temporary;
        // Polls the folder about once a millisecond, for up to 30000 rounds, until this run's
        // temporary file appears. That file's existence shows the export has begun writing.
        for (int waited = 0; waited < 30000 && temporary.empty(); ++waited) {
            for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
                if (entry.path().filename().string().rfind(ours, 0) == 0) temporary = entry.path();
            if (temporary.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(temporary.empty()) << "the export never started";
        // The stall keeps the export from finishing before the signal arrives, so the signal lands
        // while the temporary file still exists.
        EXPECT_EQ(simulator_->Control("fault stall 3000"), "ok");  // hold the export where it is
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        // The child must end by the signal itself, not by an ordinary exit. A normal exit, even
        // with an error code, fails this check.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal << " status " << status;
        EXPECT_EQ(ReadAll(file), "earlier export\n");
        EXPECT_FALSE(std::filesystem::exists(temporary)) << temporary;
        // The current simulator is still stalled, so the next round's export needs a fresh module.
        StartSimulator(DemoState());  // a fresh module, not stalled
    }
}

TEST_F(Orvanictl, TrainingWithAQueuedConflictReportsIt) {
    // The simulator reports the next training as similar to command 0. This produces the warning
    // and the keep-it question.
    simulator_->Queue("next training: similar to command 0");
    CtlRun train = Ctl({"train", "1", "3"}, "y\n");  // TEMPERATURE, untrained
    EXPECT_EQ(train.code, 0) << train.err;
    EXPECT_NE(train.err.find("Speak now..."), std::string::npos);
    EXPECT_NE(train.err.find("Warning: Trained command is similar to existing command 0.\n\nKeep current training "
                             "anyway? [y/n]"),
              std::string::npos)
        << train.err;
    // Answering "y" keeps the training: the module records 2 trainings for command 3 of group 1,
    // and the JSON listing agrees.
    EXPECT_EQ(simulator_->State().groups[1].commands[3].trainings, 2);
    CtlRun list = Ctl({"list", "1", "--json"});
    nlohmann::json group = nlohmann::json::parse(list.out).at("groups").at(0);
    EXPECT_EQ(group["commands"][3]["trained"], 2);

    simulator_->Queue("next training: similar to command 1");
    // Answering "n" discards it: exit 1, and the command's training count stays 0.
    CtlRun declined = Ctl({"train", "3", "1"}, "n\n");  // ROOM2: the conflict is not kept
    EXPECT_EQ(declined.code, 1);
    EXPECT_EQ(simulator_->State().groups[3].commands[1].trainings, 0);
}

TEST_F(Orvanictl, InfoUsageErrorsAndEdits) {
    CtlRun info = Ctl({"info", "--json"});
    ASSERT_EQ(info.code, 0) << info.err;
    nlohmann::json j = nlohmann::json::parse(info.out);
    EXPECT_EQ(j["port"], simulator_->PortPath());
    EXPECT_EQ(j["device"], "Orvani 3");
    EXPECT_EQ(j["detail"], "Rev 4");
    EXPECT_EQ(j["versionId"], 12);
    EXPECT_EQ(j["language"], 0);

    // Each of these is a usage error and exits with 2.
    EXPECT_EQ(Ctl({"list", "17"}).code, 2);
    EXPECT_EQ(Ctl({"rename", "1"}).code, 2);
    EXPECT_EQ(Ctl({"reset", "everything"}).code, 2);
    EXPECT_EQ(Ctl({"rename", "1", "0", "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345"}).code, 2);  // 36 module characters

    CtlRun rename = Ctl({"rename", "3", "1", "room-9"});
    ASSERT_EQ(rename.code, 0) << rename.err;
    EXPECT_EQ(simulator_->State().groups[3].commands[1].label, "ROOM_^J");
    // Command 3/1 now carries the label made from "room-9", so giving command 3/0 the name ROOM_9
    // is refused as a duplicate with exit 1.
    CtlRun duplicate = Ctl({"rename", "3", "0", "ROOM_9"});
    EXPECT_EQ(duplicate.code, 1);
    CtlRun add = Ctl({"add", "0"});  // the trigger group already holds its one command
    EXPECT_EQ(add.code, 1);
    // --yes skips the confirmation; afterwards group 2 holds 4 commands.
    CtlRun remove = Ctl({"remove", "2", "4", "--yes"});
    ASSERT_EQ(remove.code, 0) << remove.err;
    EXPECT_EQ(simulator_->State().groups[2].commands.size(), 4u);

    const std::string bad = folder_.File("bad.vrcmd");
    // A one-line file that the import rejects as malformed, with exit 1.
    std::ofstream(bad) << "Group 1 : 32\n";
    CtlRun refused = Ctl({"import", bad});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("Error: Invalid command file format or empty file!"), std::string::npos);

    // With the simulator stopped, the port cannot be opened, and the run fails with exit 1 before
    // any command is sent.
    simulator_->Stop();
    CtlRun gone = Ctl({"info"});
    EXPECT_EQ(gone.code, 1);
    EXPECT_NE(gone.err.find("Error: Could not open the port"), std::string::npos);
}

// The bridge renewal question on the console, against a Stamp without its
// bridge program. orvanictl runs as a copy in a folder of its own, whose data
// folder names a download file written here.
class OrvanictlStamp : public ::testing::Test {
protected:
    // orvanictl is copied into bin/ with data/ beside it, so the program finds this test's
    // Config.ini and Bridge.obj in the data folder next to its own copy.
    void SetUp() override {
        const std::string bin = folder_.File("bin");
        std::filesystem::create_directories(bin + "/data");
        program_ = bin + "/orvanictl";
        std::filesystem::copy_file(std::string(ORVANI_BIN_DIR) + "/orvanictl", program_);
        // The download file is 943 zero bytes, a 0x01 byte, one 18-byte packet and a closing zero
        // byte.
        std::string file(943, '\0');
        file += '\x01';
        std::string packet(17, '\x21');
        // The last packet byte makes all 18 bytes sum to zero modulo 256. For example, 17 × 0x21 =
        // 561, -561 & 0xFF = 207, and 561 + 207 = 768 = 3 × 256.
        packet += static_cast<char>(-(17 * 0x21) & 0xFF);
        file += packet + std::string(1, '\0');
        std::ofstream(bin + "/data/Bridge.obj", std::ios::binary) << file;
        // Maps the "BASIC Stamp 2" section to the Bridge.obj file written just above.
        std::ofstream(bin + "/data/Config.ini") << "[BASIC Stamp 2]\nBridge=Bridge.obj\n";
    }
    void TearDown() override {
        if (simulator_) simulator_->Stop();
    }

    // A fresh Stamp without the bridge program for each run.
    CtlRun Run(std::vector<std::string> args, const std::string& input) {
        // Every run starts from a new Stamp, so an answer of "y" in one case cannot leave the
        // bridge installed for the next.
        if (simulator_) simulator_->Stop();
        sim::SimOptions options;
        options.portsFolder = folder_.File("ports");
        options.timeScale = 0.02;
        sim::SimStampOptions stamp;
        stamp.bridgeInstalled = false;
        stamp.timeScale = options.timeScale;
        // The lambda captures `stamp` by value, so the factory stays valid after Run returns.
        options.personalityFactory = [stamp] { return sim::MakeBasicStampPersonality(stamp); };
        simulator_ = std::make_unique<sim::CSimulator>(options, DemoState());
        // EXPECT rather than ASSERT, because a gtest fatal assertion can only be used in a
        // function that returns void.
        EXPECT_TRUE(simulator_->Start());
        // Runs the copied program_, not the one in ORVANI_BIN_DIR, so the data folder beside it is
        // the one used.
        args.insert(args.begin(), {program_, "-p", simulator_->PortPath()});
        const std::string in = folder_.File("in"), out = folder_.File("out"), err = folder_.File("err");
        std::ofstream(in, std::ios::binary) << input;
        pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_CONFIG_HOME", folder_.File("config").c_str(), 1);
            int fds[3] = {open(in.c_str(), O_RDONLY), open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                          open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
            for (int k = 0; k < 3; ++k) dup2(fds[k], k);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // The same fork, redirect and wait steps as the Orvanictl fixture, with -1 for a child
        // that did not exit normally.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    }

    CTempFolder folder_;
    std::string program_;
    std::unique_ptr<sim::CSimulator> simulator_;
};

TEST_F(OrvanictlStamp, TheRenewalQuestionIsAnsweredOnTheConsole) {
    const std::string question =
        "Confirmation: A 'BASIC Stamp 2' device has been found, but the \"bridge\" software is not responding or it "
        "is outdated.\n\nDo you want to download the updated \"bridge\" software to the device? [y/n/c] ";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        int code;
        std::string errText;  // what standard error must hold besides the question
    };
    // Every case must show the question on standard error. Only "y" and --yes reach the module and
    // exit 0; every other answer exits 1 with its own message.
    const Case cases[] = {
        {"yes", {"info", "--json"}, "y\n", 0, ""},
        {"--yes", {"info", "--json", "--yes"}, "", 0, ""},
        // Connected to the host only: the module cannot be reached.
        {"no", {"info"}, "n\n", 1, "Error: Could not enter control mode."},
        {"cancel", {"info"}, "c\n", 1, "Error: Could not connect to device at port"},
        // A script never downloads by accident.
        {"end of input", {"info"}, "", 1, "(no answer: cancel)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CtlRun run = Run(c.args, c.input);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(question), std::string::npos) << run.err;
        if (!c.errText.empty()) {
            EXPECT_NE(run.err.find(c.errText), std::string::npos) << run.err;
        }
        // Successful runs must print JSON in which the device is named as the Stamp, while
        // versionId still comes from the demo module behind it.
        if (c.code == 0) {
            nlohmann::json j = nlohmann::json::parse(run.out);
            EXPECT_EQ(j["device"], "BASIC Stamp 2");
            EXPECT_EQ(j["versionId"], 12);
        }
    }
}

}  // namespace

// No fixture and no simulator are involved: the port is a path that does not exist, and --list
// must still succeed. Only standard output is redirected, so standard error goes to the test's
// own.
TEST(OrvanictlGenerate, ListsTheTemplatesWithoutAModule) {
    CTempFolder folder;
    const std::string out = folder.File("out");
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        execl(ORVANI_BIN_DIR "/orvanictl", "orvanictl", "-p", "/nonexistent", "generate", "--list", nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string listed = ReadAll(out);
    // One line per template: eight in all, the same eight that the generate test below writes one
    // by one.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 8) << listed;
    // Each line holds tab-separated fields: the file name, a display name, and a further field
    // beginning with the file name.
    EXPECT_NE(listed.find("OrvaniArduino.ino.tpl\tArduino\tOrvaniArduino.ino.tpl|ino|"), std::string::npos) << listed;
}

TEST_F(Orvanictl, GenerateNeedsATemplateOnTheDirectLinkAndWritesEveryShippedOne) {
    const std::string out = folder_.File("demo.out");
    CtlRun direct = Ctl({"generate", out});
    // On the simulator's direct link no template can be chosen for the program, so it exits with 2
    // and names the templates it accepts, OrvaniStamp.bpx.tpl among them.
    EXPECT_EQ(direct.code, 2);
    EXPECT_NE(direct.err.find("--template NAME"), std::string::npos) << direct.err;
    EXPECT_NE(direct.err.find("OrvaniStamp.bpx.tpl"), std::string::npos) << direct.err;
    CtlRun unknown = Ctl({"generate", "--template", "Nothing.tpl", out});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("Information: No code generation template selected!"), std::string::npos);
    // An unknown template exits with 2 before anything is written.
    EXPECT_FALSE(std::filesystem::exists(out));

    for (const char* name : {"OrvaniArduino.ino.tpl", "OrvaniStamp.bs2.tpl", "OrvaniStamp.bse.tpl",
                             "OrvaniStamp.bsx.tpl", "OrvaniStamp.bsp.tpl", "OrvaniStamp.bpe.tpl",
                             "OrvaniStamp.bpx.tpl", "OrvaniRoboBasic.bas.tpl"}) {
        // A path counts by its file name.
        CtlRun run = Ctl({"generate", "--template", std::string("/elsewhere/") + name, out});
        ASSERT_EQ(run.code, 0) << name << ": " << run.err;
        const std::string code = ReadAll(out);
        EXPECT_NE(code.find("LIGHTS_ON"), std::string::npos) << name;
        EXPECT_NE(code.find("ROOM1"), std::string::npos) << name;  // stored as ROOM^B
        EXPECT_NE(code.find("OPEN_SESAME"), std::string::npos) << name;
        // Every directive did its work: none is left, nor an insertion.
        for (const char* leftover : {"//@", "'@", "%1", "%2", "%3", "%4", "%5", "%0"})
            EXPECT_EQ(code.find(leftover), std::string::npos) << name << " keeps " << leftover;
    }

    // A file where the folder should be: the write fails, and says so.
    CtlRun unwritable = Ctl({"generate", "--template", "OrvaniArduino.ino.tpl", out + "/inside.ino"});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_NE(unwritable.err.find("could not generate code"), std::string::npos) << unwritable.err;
}
