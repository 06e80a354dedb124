// The module behind a simulated MR-C3024 controller, through the model layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/platform/paths.h"
#include "desk/model/command_file.h"
#include "sim/host/mrc3024_personality.h"
#include "sim_session.h"
#include "tests/support/scaled_clock.h"

namespace {

// Each int is narrowed to one char, so values 0 to 255 map to single bytes and the result can be
// compared byte for byte with the simulator's transcript; values outside that range wrap.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}
// A fixed three-byte prefix followed by the value as the last byte, so MailboxWrite('x') ends in
// the byte of 'x' and MailboxWrite(3) ends in 3.
std::string MailboxWrite(int value) { return Bytes({0xF8, 0x40, 0x01, value}); }
// The same four bytes every time, so Count can tell how many times the PC polled in a transcript.
const std::string kMailboxPoll = Bytes({0xF7, 0x40, 0x01, 0x00});

// The search resumes at at + 1 rather than after the whole needle, so overlapping matches count
// separately: "aaa" holds "aa" twice.
std::size_t Count(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// The lambda captures the options by value, so every call of the factory builds a new personality
// with the same settings.
sim::SimPersonalityFactory Controller(sim::Mrc3024Options options = {}) {
    return [options] { return sim::MakeMrc3024Personality(options); };
}

// A session whose PC side waits at the simulator's time scale.
class RoboNovaSession : public SimSession {
public:
    // The base class is built first, so Simulator() already exists when clock_ reads its time
    // scale; clock_ is then built before scoped_, in declaration order.
    explicit RoboNovaSession(sim::SimModuleState state, sim::Mrc3024Options options = {})
        : SimSession(std::move(state), Controller(options)), clock_(Simulator().TimeScale()), scoped_(clock_) {}
    // While the scaled clock is still in force.
    ~RoboNovaSession() { Disconnect(); }

private:
    // Must stay declared before scoped_, which is handed this clock in its initializer; members
    // are destroyed in reverse order, so scoped_ goes first.
    CScaledClock clock_;
    // Keeps clock_ in force for the PC side while the session lives; the destructor body, and so
    // Disconnect, runs before this member is destroyed.
    platform::ScopedClock scoped_;
};

// Uses the demo state, whose version ID 12 and five commands in group 2 are checked below; the run
// then covers connection, one training and one export.
TEST(RoboNovaConnection, ListsTrainsAndExportsThroughTheControllersMailbox) {
    RoboNovaSession session(DemoState());
    // ConnectAndRead stops at the first failure, and the last message box's text explains which
    // step failed.
    ASSERT_TRUE(session.ConnectAndRead()) << session.Ui().LastMessage().text;
    const std::string port = session.Simulator().PortPath();
    const auto status = session.Ui().StatusTexts();
    ASSERT_GE(status.size(), 2u);
    // The next-to-last status reports detection and the last reports the connection; the exact
    // texts include the simulated port path.
    EXPECT_EQ(status[status.size() - 2], "Detected MRC3024 on " + port + "...");
    EXPECT_EQ(status.back(), "Connected to MRC3024 (Ver 2.5 - Rom(64K) Ram(128) Stack(32)) on " + port);
    EXPECT_EQ(session.Module().CurrentTransport(), &session.Module().Transports().RoboNova());
    EXPECT_EQ(session.Connection().versionId, 12);
    EXPECT_EQ(session.Store().CountOf(2), 5);
    EXPECT_EQ(session.Ui().MessageCount(), 0u);

    // Identification, then the header read, then control: start, acknowledge.
    const std::string sent = session.Simulator().BytesToModule();
    // rfind with position 0 matches only at the start, so this checks that the transcript begins
    // with the identification and header bytes.
    EXPECT_EQ(sent.rfind(Bytes({0xF0, 0, 2, 2, 5, 64, 128, 0xF2, 0, 0, 0}), 0), 0u);
    // Any position is accepted here, since control bytes come before the version read.
    EXPECT_NE(sent.find(MailboxWrite(2) + kMailboxPoll + MailboxWrite('x') + kMailboxPoll + MailboxWrite(3) +
                        kMailboxPoll),
              std::string::npos)
        << "the version read: start, \"x\", end, then the reply polled";

    // From here on the transcript holds only the training's bytes.
    session.Simulator().ClearTranscript();
    // The queued text makes the simulated training report a similarity to command 2, which comes
    // back as both the outcome and the conflict value stored in the simulator.
    session.Simulator().Queue("next training: similar to command 2");
    std::int32_t outcome = 0;
    // Trains group 1, index 0.
    ASSERT_TRUE(session.Store().TrainCommand(session.Module(), 1, 0, outcome)) << session.Ui().LastMessage().text;
    EXPECT_EQ(outcome, 2);
    EXPECT_EQ(session.Simulator().State().groups[1].commands[0].conflictValue, 2);
    const std::string training = session.Simulator().BytesToModule();
    // "t" with group 1 and index 0, the prompt light switched on after the
    // command character and off once the reply is in.
    const std::string command = MailboxWrite('t') + kMailboxPoll + Bytes({0xE3, 52, 0}) + MailboxWrite('B') +
                                kMailboxPoll + MailboxWrite('A') + kMailboxPoll + MailboxWrite(3);
    // The second light frame is searched only from this position onward, so it must come after the
    // command bytes.
    const std::size_t at = training.find(command);
    ASSERT_NE(at, std::string::npos);
    // This frame differs from the one inside the command only in its last byte.
    EXPECT_NE(training.find(Bytes({0xE3, 52, 1}), at), std::string::npos);
    // At least six polls: three come from the command above and the rest from waiting for the
    // reply.
    EXPECT_GE(Count(training, kMailboxPoll), 6u) << "the reply was polled while the module listened";

    session.Simulator().ClearTranscript();
    // The file lives in the session's own folder, not the user's.
    const std::string path = session.Folder().File("robot.vrcmd");
    ASSERT_TRUE(ExportCommandFile(session.Store(), path, session.Module(), session.Data().progress))
        << session.Ui().LastMessage().text;
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The label comes from the demo state's contents.
    EXPECT_NE(text.find("Label 0 : HELLO_ORVANI\n"), std::string::npos);
    // Every training-data value is pulled with its own 3.
    EXPECT_GE(Count(session.Simulator().BytesToModule(), MailboxWrite(3)), 516u);
}

// A download file: the entry count and the program length at offset 125,
// three 35-byte entries, then the program (its header first).
class BridgeFileFixture {
public:
    // The program is "ROBOHEAD" plus eight 0x01 bytes plus 300 generated bytes, 316 in all; the
    // length is stored low byte first: 316 & 0xFF is 60 and 316 >> 8 is 1.
    explicit BridgeFileFixture(const std::string& configFolder) {
        // The process ID keeps test processes that run at the same time from sharing one file in
        // the common data folder.
        name_ = "OrvaniBridge-test-" + std::to_string(::getpid()) + ".rbd";
        // Records whether the data folder was absent, so the destructor removes only a folder this
        // fixture created.
        createdFolder_ = !std::filesystem::exists(platform::DataFolder());
        platform::CreateFolders(platform::DataFolder());
        std::string program = "ROBOHEAD" + std::string(8, '\x01');
        // i * 7 is narrowed to char, so the bytes wrap and vary across the whole range.
        for (int i = 0; i < 300; ++i) program += static_cast<char>(i * 7);
        std::string file(125, '\0');
        file += Bytes({3, 0, static_cast<int>(program.size() & 0xFF), static_cast<int>(program.size() >> 8)});
        file += std::string(3 * 35, '\x5A') + program;
        // Writing a std::string with << writes all of its size(), so the 125 leading zero bytes
        // reach the file.
        std::ofstream(Path(), std::ios::binary) << file;
        config_ = configFolder + "/Config.ini";
        // The Bridge entry names the download file by its bare name, which the connection looks up
        // in the data folder.
        std::ofstream(config_) << "[MRC3024]\nBridge=" << name_ << "\nTemplate=T|bas|x|'@%c%c\n";
    }
    // The error_code overloads never throw, and removing the folder fails quietly if other files
    // are still in it.
    ~BridgeFileFixture() {
        std::error_code ignored;
        std::filesystem::remove(Path(), ignored);
        if (createdFolder_) std::filesystem::remove(platform::DataFolder(), ignored);
    }
    std::string Path() const { return platform::DataFolder() + "/" + name_; }
    const std::string& Config() const { return config_; }

private:
    std::string name_;
    std::string config_;
    // Stays false when the data folder already existed, so that folder is left alone on
    // destruction.
    bool createdFolder_ = false;
};

// session is declared before bridge, so it is built first; the bridge needs the session folder's
// path, and the config file is set only once both exist.
class RoboNovaRenewal : public ::testing::Test {
protected:
    RoboNovaRenewal() : session(DemoState(), WithoutBridge()), bridge(session.Folder().Path()) {
        session.Module().Transports().RoboNova().SetConfigFile(bridge.Config());
    }
    // The controller starts without the bridge program, so connecting finds it missing and offers
    // the download.
    static sim::Mrc3024Options WithoutBridge() {
        sim::Mrc3024Options options;
        options.bridgeProgram = false;
        return options;
    }

    RoboNovaSession session;
    BridgeFileFixture bridge;
};

// The answer is queued before Connect, and the single confirmation box consumes it.
TEST_F(RoboNovaRenewal, YesDownloadsTheBridgeAndConnects) {
    session.Ui().QueueAnswer(kResultYes);
    ASSERT_TRUE(session.Connect()) << session.Ui().LastMessage().text;
    const auto messages = session.Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Confirmation");
    EXPECT_EQ(messages[0].text.rfind("A 'MRC3024' device has been found", 0), 0u);
    EXPECT_EQ(session.Ui().ProgressTotal(), 3);  // 316 bytes in 128-byte blocks
    EXPECT_FALSE(session.Ui().ProgressRunning());
    EXPECT_EQ(session.Connection().versionId, 12) << "the module answers through the new bridge";
    const std::string sent = session.Simulator().BytesToModule();
    // The header carries the program length in the same low-then-high order as the file, 60 then 1
    // for 316 bytes, followed by the signature.
    const std::size_t start = sent.find(Bytes({0xEC, 316 & 0xFF, 316 >> 8, '?'}) + "$Drumo.1");
    EXPECT_NE(start, std::string::npos) << "the header carries the signature";
    EXPECT_NE(sent.find(Bytes({0xFC}), start), std::string::npos);
    // Checked after the whole connection, once the module answers through the downloaded bridge.
    EXPECT_EQ(session.Simulator().LineRate(), 9600u);
}

// Connects through ConnectDevice rather than session.Connect, so the test disconnects the same way
// itself.
TEST_F(RoboNovaRenewal, NoStaysConnectedToTheController) {
    session.Ui().QueueAnswer(kResultNo);
    ASSERT_TRUE(ConnectDevice(session.Module(), session.Simulator().PortPath()));
    EXPECT_EQ(session.Module().CurrentTransport(), &session.Module().Transports().RoboNova());
    EXPECT_EQ(session.Simulator().BytesToModule().find(Bytes({0xEC})), std::string::npos) << "nothing downloaded";
    EXPECT_EQ(session.Ui().StatusTexts().back().rfind("Connected to MRC3024 (Ver 2.5", 0), 0u);
    DisconnectDevice(session.Module(), session.Simulator().PortPath());
}

// On Cancel the connection fails, no transport stays current and the controller's serial port is
// closed again.
TEST_F(RoboNovaRenewal, CancelFailsAndClosesThePort) {
    session.Ui().QueueAnswer(kResultCancel);
    EXPECT_FALSE(session.Connect());
    EXPECT_EQ(session.Module().CurrentTransport(), nullptr);
    EXPECT_EQ(session.Ui().LastMessage().text.rfind("Could not connect to device at port \"" +
                                                        session.Simulator().PortPath() + "\".\n",
                                                    0),
              0u);
    EXPECT_FALSE(session.Module().Transports().RoboNova().Link().Serial().IsOpen());
}

// Same setup as the fixture, but with block 1 corrupted; the failure text must carry both the
// connection error and the refusal, and the progress display must have stopped.
TEST(RoboNovaConnection, AControllerThatRefusesABlockFailsTheDownload) {
    sim::Mrc3024Options options;
    options.bridgeProgram = false;
    options.corruptBlock = 1;
    RoboNovaSession session(DemoState(), options);
    // Declared after the session, so it is destroyed first and its files are removed while the
    // session still exists.
    BridgeFileFixture bridge(session.Folder().Path());
    session.Module().Transports().RoboNova().SetConfigFile(bridge.Config());
    session.Ui().QueueAnswer(kResultYes);
    EXPECT_FALSE(session.Connect());
    const std::string text = session.Ui().LastMessage().text;
    EXPECT_EQ(text.rfind("Could not connect to device at port", 0), 0u);
    EXPECT_NE(text.find("Cannot complete this function."), std::string::npos) << text;
    EXPECT_FALSE(session.Ui().ProgressRunning());
    EXPECT_EQ(session.Module().CurrentTransport(), nullptr);
}

// No answer is queued: with no config file nothing can be downloaded, so no question is asked,
// only a warning and then the error.
TEST(RoboNovaConnection, WithoutABridgeFileTheUserIsToldToDownloadByHand) {
    sim::Mrc3024Options options;
    options.bridgeProgram = false;
    RoboNovaSession session(DemoState(), options);
    // This file is never created.
    session.Module().Transports().RoboNova().SetConfigFile(session.Folder().File("no-Config.ini"));
    EXPECT_FALSE(session.Connect());
    const auto messages = session.Ui().Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, "Warning");
    EXPECT_NE(messages[0].text.find("You need to manually download"), std::string::npos);
    EXPECT_EQ(messages[1].text.rfind("Could not connect to device at port", 0), 0u);
}

// The controller answers but the module behind it does not, so the connection ends with the
// timeout text.
TEST(RoboNovaConnection, ASilentModuleBehindTheControllerIsNoReply) {
    sim::Mrc3024Options options;
    options.silentModule = true;
    RoboNovaSession session(DemoState(), options);
    EXPECT_FALSE(session.Connect());
    EXPECT_FALSE(session.Connection().connected);
    EXPECT_NE(session.Ui().LastMessage().text.find("The wait operation timed out."), std::string::npos)
        << session.Ui().LastMessage().text;
    EXPECT_EQ(session.Module().CurrentTransport(), nullptr);
}

// A plain SimSession with no controller personality: the controller's probe goes unanswered and
// the flow falls through to the direct link.
TEST(RoboNovaConnection, AModuleWiredDirectlyFailsTheControllerProbeFirst) {
    sim::SimModuleState state = DemoState();
    state.idChar = 'C';
    SimSession session(state);
    ASSERT_TRUE(session.Connect());
    const std::string port = session.Simulator().PortPath();
    const auto status = session.Ui().StatusTexts();
    ASSERT_GE(status.size(), 2u);
    EXPECT_EQ(status[status.size() - 2], "Detected Orvani on " + port + "...");
    EXPECT_EQ(status.back(), "Connected to Orvani (Rev 2) on " + port);
    const std::string sent = session.Simulator().BytesToModule();
    // The transcript starts with the controller's identify byte, followed by the direct probe.
    EXPECT_EQ(sent.rfind(Bytes({0xF0}) + "bbbx ", 0), 0u) << "the controller's identify went first, unanswered";
}

}  // namespace
