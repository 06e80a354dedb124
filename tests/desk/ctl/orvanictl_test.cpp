// orvanictl as scripts use it: the program against the simulator in this
// process, with its exit code, standard output and standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/desk/model/sim_session.h"

namespace {

struct CtlRun {
    int code = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Orvanictl : public ::testing::Test {
protected:
    void SetUp() override {
        sim::SimOptions options;
        options.portsFolder = folder_.File("ports");
        options.timeScale = 0.02;
        simulator_ = std::make_unique<sim::CSimulator>(options, DemoState());
        ASSERT_TRUE(simulator_->Start());
        port_ = simulator_->PortPath();
    }
    void TearDown() override { simulator_->Stop(); }

    // Runs orvanictl -p PORT args... with `input` on standard input.
    CtlRun Ctl(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), {std::string(ORVANI_BIN_DIR) + "/orvanictl", "-p", port_});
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
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    }

    CTempFolder folder_;
    std::unique_ptr<sim::CSimulator> simulator_;
    std::string port_;
};

// Groups with their labels and training, without the conflicts (a module
// recomputes those when it verifies imported data).
nlohmann::json GroupsOf(const std::string& listJson) {
    nlohmann::json groups = nlohmann::json::parse(listJson).at("groups");
    for (auto& g : groups)
        for (auto& c : g.at("commands")) c.erase("conflict");
    return groups;
}

TEST_F(Orvanictl, ExportResetImportGivesTheSameGroupsBack) {
    CtlRun before = Ctl({"list", "--json"});
    ASSERT_EQ(before.code, 0) << before.err;
    nlohmann::json listing = nlohmann::json::parse(before.out);
    ASSERT_EQ(listing.at("groups").size(), 17u);
    EXPECT_EQ(listing["groups"][1]["commands"][0]["label"], "LIGHTS_ON");
    EXPECT_EQ(listing["groups"][1]["commands"][1]["conflict"], 0);
    EXPECT_TRUE(listing["groups"][1]["commands"][0]["conflict"].is_null());
    EXPECT_EQ(listing["soundTable"]["name"], "DEMO");
    EXPECT_EQ(listing["messages"].size(), 32u);
    EXPECT_EQ(listing["messages"][0]["time"], "0:03.5");
    for (const char* key : {"number", "flags", "words"}) EXPECT_TRUE(listing["grammars"][0].contains(key)) << key;

    const int total = simulator_->State().CommandTotal();
    const std::string file = folder_.File("demo.vrcmd");
    CtlRun exported = Ctl({"export", file});
    ASSERT_EQ(exported.code, 0) << exported.err;
    CtlRun refused = Ctl({"reset", "commands"}, "");  // end of input answers no
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("Confirmation: This operation will delete all commands"), std::string::npos);
    EXPECT_EQ(simulator_->State().CommandTotal(), total);
    CtlRun reset = Ctl({"reset", "commands", "--yes"});
    ASSERT_EQ(reset.code, 0) << reset.err;
    EXPECT_NE(reset.err.find("Information: Reset completed successfully."), std::string::npos);
    EXPECT_EQ(simulator_->State().CommandTotal(), 0);
    CtlRun imported = Ctl({"import", file});
    ASSERT_EQ(imported.code, 0) << imported.err;
    CtlRun after = Ctl({"list", "--json"});
    ASSERT_EQ(after.code, 0) << after.err;
    EXPECT_EQ(GroupsOf(after.out), GroupsOf(before.out));
}

TEST_F(Orvanictl, TrainingWithAQueuedConflictReportsIt) {
    simulator_->Queue("next training: similar to command 0");
    CtlRun train = Ctl({"train", "1", "3"}, "y\n");  // TEMPERATURE, untrained
    EXPECT_EQ(train.code, 0) << train.err;
    EXPECT_NE(train.err.find("Speak now..."), std::string::npos);
    EXPECT_NE(train.err.find("Warning: Trained command is similar to existing command 0.\n\nKeep current training "
                             "anyway? [y/n]"),
              std::string::npos)
        << train.err;
    EXPECT_EQ(simulator_->State().groups[1].commands[3].trainings, 2);
    CtlRun list = Ctl({"list", "1", "--json"});
    nlohmann::json group = nlohmann::json::parse(list.out).at("groups").at(0);
    EXPECT_EQ(group["commands"][3]["trained"], 2);

    simulator_->Queue("next training: similar to command 1");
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

    EXPECT_EQ(Ctl({"list", "17"}).code, 2);
    EXPECT_EQ(Ctl({"rename", "1"}).code, 2);
    EXPECT_EQ(Ctl({"reset", "everything"}).code, 2);
    EXPECT_EQ(Ctl({"rename", "1", "0", "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345"}).code, 2);  // 36 module characters

    CtlRun rename = Ctl({"rename", "3", "1", "room-9"});
    ASSERT_EQ(rename.code, 0) << rename.err;
    EXPECT_EQ(simulator_->State().groups[3].commands[1].label, "ROOM_^J");
    CtlRun duplicate = Ctl({"rename", "3", "0", "ROOM_9"});
    EXPECT_EQ(duplicate.code, 1);
    CtlRun add = Ctl({"add", "0"});  // the trigger group already holds its one command
    EXPECT_EQ(add.code, 1);
    CtlRun remove = Ctl({"remove", "2", "4", "--yes"});
    ASSERT_EQ(remove.code, 0) << remove.err;
    EXPECT_EQ(simulator_->State().groups[2].commands.size(), 4u);

    const std::string bad = folder_.File("bad.vrcmd");
    std::ofstream(bad) << "Group 1 : 32\n";
    CtlRun refused = Ctl({"import", bad});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("Error: Invalid command file format or empty file!"), std::string::npos);

    simulator_->Stop();
    CtlRun gone = Ctl({"info"});
    EXPECT_EQ(gone.code, 1);
    EXPECT_NE(gone.err.find("Error: Could not open the port"), std::string::npos);
}

}  // namespace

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
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 8) << listed;
    EXPECT_NE(listed.find("OrvaniArduino.ino.tpl\tArduino\tOrvaniArduino.ino.tpl|ino|"), std::string::npos) << listed;
}

TEST_F(Orvanictl, GenerateNeedsATemplateOnTheDirectLinkAndWritesEveryShippedOne) {
    const std::string out = folder_.File("demo.out");
    CtlRun direct = Ctl({"generate", out});
    EXPECT_EQ(direct.code, 2);
    EXPECT_NE(direct.err.find("--template NAME"), std::string::npos) << direct.err;
    EXPECT_NE(direct.err.find("OrvaniStamp.bpx.tpl"), std::string::npos) << direct.err;
    CtlRun unknown = Ctl({"generate", "--template", "Nothing.tpl", out});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("Information: No code generation template selected!"), std::string::npos);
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
