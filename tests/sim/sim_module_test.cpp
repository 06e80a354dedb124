// The simulated module through a real CSerial on its pseudo-terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <unistd.h>

#include "sim/module_state_json.h"
#include "sim/simulator.h"
#include "tests/sim/sim_client.h"

namespace {

using simtest::Arg;
using simtest::CModuleClient;

constexpr double kFastTime = 0.05;  // module durations 20 times shorter

sim::SimModuleState DemoState() {
    sim::SimModuleState state;
    std::string error;
    EXPECT_TRUE(sim::LoadModuleState(std::string(ORVANI_SOURCE_DIR) + "/data/demo-module.json", state, &error))
        << error;
    return state;
}

class SimModuleTest : public ::testing::Test {
protected:
    void Start(sim::SimModuleState state = DemoState(), sim::SimOptions options = {}) {
        options.portsFolder = folder_.Path();
        if (options.timeScale == 1.0) options.timeScale = kFastTime;
        simulator_ = std::make_unique<sim::CSimulator>(options, std::move(state));
        std::string error;
        ASSERT_TRUE(simulator_->Start(&error)) << error;
        ASSERT_TRUE(client_.Open(simulator_->PortPath()));
    }
    void Queue(const std::string& text) {
        std::string error;
        ASSERT_TRUE(simulator_->Queue(text, &error)) << error;
    }

    CTempFolder folder_;
    std::unique_ptr<sim::CSimulator> simulator_;
    CModuleClient client_;
};

TEST_F(SimModuleTest, RegistersThePortWithItsSidecarsAndRemovesThemOnStop) {
    sim::SimOptions options;
    options.hardwareId = "USB\\VID_0403&PID_6001&REV_0600";
    Start(DemoState(), options);
    const std::string link = simulator_->PortPath();
    EXPECT_EQ(link, folder_.Path() + "/orvani-sim");
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), simulator_->DevicePath());
    std::ifstream desc(link + ".desc"), hwid(link + ".hwid");
    std::string friendly, id;
    std::getline(desc, friendly);
    std::getline(hwid, id);
    EXPECT_EQ(friendly, "Orvani module simulator");
    EXPECT_EQ(id, "USB\\VID_0403&PID_6001&REV_0600");

    client_.Close();
    simulator_->Stop();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    EXPECT_FALSE(std::filesystem::exists(link + ".desc"));
    EXPECT_FALSE(std::filesystem::exists(link + ".hwid"));
}

TEST_F(SimModuleTest, BreakSequenceAndIdentificationGiveOrvani3Rev4) {
    Start();
    EXPECT_NE(client_.Ask("b"), '\0');  // any byte
    EXPECT_EQ(client_.Ask("b"), 'o');
    EXPECT_EQ(client_.Ask("x"), 'x');
    const char id = client_.Ask(" ");
    EXPECT_EQ(id, 'M');
    EXPECT_EQ(sim::DeviceName(id), "Orvani 3");
    EXPECT_EQ(sim::DeviceRevision(id), 4);
    EXPECT_EQ(id - 0x41, 12);  // version ID
    // Nothing is left to pull: the module stays silent.
    client_.Send(" ");
    EXPECT_TRUE(client_.Silent());

    simulator_->ModifyState([](sim::SimModuleState& s) { s.idChar = 'C'; });
    EXPECT_EQ(client_.Ask("x"), 'x');
    EXPECT_EQ(client_.Ask(" "), 'C');
    EXPECT_EQ(sim::DeviceName('C'), "Orvani");
    EXPECT_EQ(sim::DeviceName('A'), "Drumo");
}

TEST_F(SimModuleTest, ReadsTheDemoContents) {
    Start();
    // Groups 0, 1, 2, 3 and 16 in use: mask 0x1000F, least significant nibble first.
    EXPECT_EQ(client_.Ask("m"), 'k');
    EXPECT_EQ(client_.Pull(8), std::string("PAAABAAA"));
    EXPECT_EQ(client_.Ask(std::string("c") + Arg(1)), 'c');
    EXPECT_EQ(client_.Pull(1), std::string(1, Arg(4)));
    // Command 0 of group 1: trained twice, no conflict, "LIGHTS_ON".
    EXPECT_EQ(client_.Ask(std::string("p") + Arg(1) + Arg(0)), 'd');
    EXPECT_EQ(client_.Pull(3), std::string() + Arg(2) + Arg(0) + Arg(9));
    EXPECT_EQ(client_.Pull(9), "LIGHTS_ON");
    // Command 1: conflict with command 0 (flag 8).
    EXPECT_EQ(client_.Ask(std::string("p") + Arg(1) + Arg(1)), 'd');
    EXPECT_EQ(client_.Pull(2), std::string() + Arg(2 | 8) + Arg(0));
    // Sound table "DEMO" with five sentences (a new command drops what was not pulled).
    EXPECT_EQ(client_.Ask("h"), 'h');
    EXPECT_EQ(client_.Pull(7), std::string() + Arg(0) + Arg(5) + Arg(4) + "DEMO");
    // Two grammars after the four built-in sets; the first has three words.
    EXPECT_EQ(client_.Ask(std::string("z") + '\x40'), 'c');
    EXPECT_EQ(client_.Pull(1), std::string(1, Arg(6)));
    EXPECT_EQ(client_.Ask(std::string("z") + Arg(4)), 'z');
    EXPECT_EQ(client_.Pull(6), std::string() + Arg(0) + Arg(3) + Arg(3) + "YES");
    // Message slot 0: 8 bits, 3.5 s.
    EXPECT_EQ(client_.Ask(std::string("d") + '\x40' + Arg(0)), 'g');
    std::string slot = client_.Pull(7);
    ASSERT_EQ(slot.size(), 7u);
    EXPECT_EQ(slot[0], Arg(8));
    std::uint32_t length = 0;
    for (int k = 0; k < 6; ++k) length |= static_cast<std::uint32_t>(slot[1 + k] - 0x41) << (4 * k);
    EXPECT_EQ((length * 8 + 8 * 752 / 2) / (8 * 752), 35u);  // the desktop's duration in tenths
    // An empty slot, and an untrained command.
    EXPECT_EQ(client_.Ask(std::string("d") + '\x40' + Arg(2)), 'g');
    EXPECT_EQ(client_.Pull(1), std::string(1, Arg(0)));
}

TEST_F(SimModuleTest, TrainsWithAQueuedConflictAndKeepsTheOutcome) {
    Start();
    Queue("next training: similar to command 2");
    EXPECT_EQ(client_.Ask(std::string("t") + Arg(1) + Arg(3)), 'r');
    EXPECT_EQ(client_.Pull(1), std::string(1, Arg(2)));
    EXPECT_EQ(client_.Ask(std::string("p") + Arg(1) + Arg(3)), 'd');
    EXPECT_EQ(client_.Pull(2), std::string() + Arg(1 | 8) + Arg(2));

    struct Case {
        const char* queued;
        std::string reply;
    };
    const Case cases[] = {
        {"", "o"},                                   // demo: training succeeds
        {"next: trigger word", std::string("s") + Arg(0)},
        {"next: error 0x11", std::string("e") + Arg(1) + Arg(1)},
        {"next: timeout", "t"},
    };
    for (const Case& c : cases) {
        if (*c.queued) Queue(c.queued);
        std::string reply(1, client_.Ask(std::string("t") + Arg(2) + Arg(0)));
        if (reply[0] == 's' || reply[0] == 'e') reply += client_.Pull(reply[0] == 's' ? 1 : 2);
        EXPECT_EQ(reply, c.reply) << c.queued;
    }
    sim::SimCommand trained = simulator_->State().groups[2].commands[0];
    EXPECT_EQ(trained.trainings, 4);  // 2 + the two accepted trainings
    EXPECT_EQ(trained.conflict, sim::ConflictKind::kTrigger);
    // A bad index is an error the module reports ("invalid setup").
    EXPECT_EQ(client_.Ask(std::string("t") + Arg(2) + Arg(20)), 'e');
    EXPECT_EQ(client_.Pull(2), std::string() + Arg(0) + Arg(9));
}

TEST_F(SimModuleTest, RecognitionAnswersTheFirstTrainedCommandOrTheScript) {
    Start();
    EXPECT_EQ(client_.Ask(std::string("d") + Arg(2)), 'r');
    EXPECT_EQ(client_.Pull(1), std::string(1, Arg(0)));
    Queue("next recognition: trigger word");
    EXPECT_EQ(client_.Ask(std::string("d") + Arg(2)), 's');
    EXPECT_EQ(client_.Pull(1), std::string(1, Arg(0)));
    Queue("next word: 2");
    EXPECT_EQ(client_.Ask(std::string("i") + Arg(5)), 's');
    EXPECT_EQ(client_.Pull(1), std::string(1, Arg(2)));
    // Nothing trained in group 4: nobody can be recognised, the window runs out.
    EXPECT_EQ(client_.Ask(std::string("d") + Arg(4)), 't');
    Queue("next token: 34");
    EXPECT_EQ(client_.Ask(std::string("f") + Arg(8) + Arg(1) + Arg(0) + Arg(18)), 'f');
    EXPECT_EQ(client_.Pull(2), std::string() + Arg(1) + Arg(2));
}

TEST_F(SimModuleTest, ListeningLastsUpToTheRecognitionTimeout) {
    Start();
    EXPECT_EQ(client_.Ask(std::string("o") + Arg(2)), 'o');  // 2 s
    Queue("next: timeout");
    simulator_->ClearTranscript();
    EXPECT_EQ(client_.Ask(std::string("d") + Arg(1)), 't');
    std::vector<sim::SimTranscriptEntry> entries = simulator_->Transcript();
    ASSERT_GE(entries.size(), 3u);
    // Module time between the last argument and the answer: 2 s scaled.
    const double moduleMs = (entries.back().timeUs - entries[1].timeUs) / 1000.0 / kFastTime;
    EXPECT_GE(moduleMs, 1900.0);
}

TEST_F(SimModuleTest, ArgumentPullsEndWithTheStatusCharacterWhenNothingIsLeft) {
    Start();
    // Scripted lip-sync: three mouth positions, then "t" handed back to the pull.
    Queue("next lipsync: positions 3 9 17");
    EXPECT_EQ(client_.Ask(std::string("l") + '\x40' + Arg(8) + Arg(14) + Arg(0) + Arg(0)), 'l');
    EXPECT_EQ(client_.Pull(10), std::string() + Arg(3) + Arg(9) + Arg(17) + 't');
    // Demo lip-sync with a 1 s timeout: varying positions until the module ends it.
    EXPECT_EQ(client_.Ask(std::string("l") + '\x40' + Arg(8) + Arg(14) + Arg(0) + Arg(1)), 'l');
    std::string stream;
    for (int i = 0; i < 2000 && (stream.empty() || stream.back() != 't'); ++i) {
        stream += client_.Pull(1);
        usleep(1000);
    }
    ASSERT_FALSE(stream.empty());
    EXPECT_EQ(stream.back(), 't');
    EXPECT_GT(std::set<char>(stream.begin(), stream.end()).size(), 3u);
    // Lip-sync without a time limit stops on the break: any byte, then "o".
    EXPECT_EQ(client_.Ask(std::string("l") + '\x40' + Arg(8) + Arg(14) + Arg(0) + Arg(0)), 'l');
    EXPECT_EQ(client_.Pull(3).size(), 3u);
    EXPECT_EQ(client_.Ask("b"), 'i');
    EXPECT_EQ(client_.Ask("b"), 'o');
}

TEST_F(SimModuleTest, TrainingDataWriteOf519ArgumentsAndReadOf516Values) {
    Start();
    std::string data;
    for (int k = 0; k < 516; ++k) data += Arg(k == 0 ? 3 : (k * 7) % 16);
    EXPECT_EQ(client_.Ask(std::string("~") + Arg(8) + Arg(3) + Arg(1) + data), 'o');
    EXPECT_EQ(client_.Ask(std::string("~") + Arg(23) + Arg(3) + Arg(1)), '~');
    EXPECT_EQ(client_.Pull(1), std::string(1, Arg(3)));
    EXPECT_EQ(client_.Pull(516), data);
    client_.Send(" ");
    EXPECT_TRUE(client_.Silent());  // exactly 516: nothing more comes
    // The imported template counts as trained; verifying it finds nothing similar.
    EXPECT_EQ(client_.Ask(std::string("p") + Arg(3) + Arg(1)), 'd');
    EXPECT_EQ(client_.Pull(1), std::string(1, Arg(3)));
    EXPECT_EQ(client_.Ask(std::string("~") + Arg(21) + Arg(3) + Arg(1)), 'o');
    // A digit above 15 spoils the write: no answer, nothing stored.
    data[100] = Arg(16);
    EXPECT_EQ(client_.Ask(std::string("~") + Arg(8) + Arg(3) + Arg(0) + data, simtest::kSilenceMs), '\0');
    EXPECT_EQ(simulator_->State().groups[3].commands[0].trainings, 1);
}

TEST_F(SimModuleTest, RecordingInterruptedByBreakFillsTheSlot) {
    Start();
    // Slot 5, 8 bits, no time limit: the recording runs in the module.
    ASSERT_TRUE(client_.Send(std::string("r") + '\x40' + Arg(5) + Arg(8) + Arg(0)));
    EXPECT_TRUE(client_.Silent());  // 300 ms real = 6 s of module time
    EXPECT_EQ(client_.Ask("b"), 'i');
    EXPECT_EQ(client_.Ask("b"), 'o');
    EXPECT_EQ(client_.Ask(std::string("d") + '\x40' + Arg(5)), 'g');
    EXPECT_EQ(client_.Pull(1), std::string(1, Arg(8)));
    const sim::SimMessage message = simulator_->State().messages[5];
    EXPECT_EQ(message.bits, 8);
    EXPECT_GE(sim::MessageDurationMs(message), 4000u);
    // Erasing it empties the slot.
    EXPECT_EQ(client_.Ask(std::string("e") + '\x40' + Arg(5)), 'o');
    EXPECT_EQ(simulator_->State().messages[5].bits, 0);
}

TEST_F(SimModuleTest, EditsCommandsAndResetsMemory) {
    Start();
    EXPECT_EQ(client_.Ask(std::string("g") + Arg(5) + Arg(0)), 'o');
    std::string label = "LIGHT^C";
    std::string rename = std::string("n") + Arg(5) + Arg(0) + Arg(static_cast<int>(label.size()));
    for (char c : label) rename += c;
    EXPECT_EQ(client_.Ask(rename), 'o');
    EXPECT_EQ(simulator_->State().groups[5].commands[0].label, label);
    EXPECT_EQ(client_.Ask(std::string("u") + Arg(5) + Arg(0)), 'o');
    EXPECT_TRUE(simulator_->State().groups[5].commands.empty());
    // Creating beyond the end of a group is refused with silence.
    EXPECT_EQ(client_.Ask(std::string("g") + Arg(5) + Arg(3), simtest::kSilenceMs), '\0');

    simulator_->ModifyState([](sim::SimModuleState& s) { s.memoryStatus = 0x12; });
    EXPECT_EQ(client_.Ask(std::string("v") + '\x40' + Arg(0)), 'e');
    EXPECT_EQ(client_.Pull(2), std::string() + Arg(1) + Arg(2));
    EXPECT_EQ(client_.Ask(std::string("v") + '\x40' + Arg(1)), 'o');  // repair
    EXPECT_EQ(client_.Ask(std::string("v") + '\x40' + Arg(0)), 'o');

    EXPECT_EQ(client_.Ask(std::string("r") + Arg(3)), 'o');  // commands and groups
    EXPECT_EQ(simulator_->State().CommandTotal(), 0);
    EXPECT_NE(simulator_->State().messages[0].bits, 0);
    EXPECT_EQ(client_.Ask(std::string("r") + Arg(12)), 'o');  // messages
    EXPECT_EQ(simulator_->State().messages[0].bits, 0);
}

TEST_F(SimModuleTest, SettingsAndPinsAnswerAsTheDesktopExpects) {
    Start();
    struct Case {
        std::string command;
        char reply;
    };
    const Case cases[] = {
        {std::string("y") + Arg(0), 'o'},
        {std::string("k") + Arg(3), 'o'},
        {std::string("k") + '\x40' + Arg(3), 'o'},
        {std::string("v") + Arg(2), 'o'},
        {std::string("t") + '\x40' + Arg(12), 'o'},
        {std::string("f") + '\x40' + Arg(1), 'o'},
        {std::string("o") + Arg(5), 'o'},
        {std::string("o") + '\x40', 'o'},
        {std::string("l") + Arg(5), 'o'},
        {std::string("q") + Arg(2) + Arg(1), 'o'},
        {std::string("q") + Arg(2) + Arg(4), 'p'},
        {std::string("w") + Arg(0) + Arg(2) + Arg(15), 'o'},           // sentence 2
        {std::string("w") + '\x40' + Arg(5) + Arg(4), 'o'},            // DTMF 5, 200 ms
        {std::string("j") + Arg(8) + Arg(6) + Arg(8) + Arg(0) + Arg(0), 'o'},  // token 200
        {std::string("p") + '\x40' + Arg(1) + Arg(0), 'o'},            // play message 1
        {std::string("l") + Arg(9), '\0'},                             // no such language
        {std::string("q") + Arg(7) + Arg(0), '\0'},                    // no such pin
        {std::string("w") + Arg(0) + Arg(9) + Arg(15), '\0'},          // no such sentence
    };
    for (const Case& c : cases) {
        const char reply = client_.Ask(c.command, c.reply ? simtest::kReplyWaitMs : simtest::kSilenceMs);
        EXPECT_EQ(reply, c.reply) << c.command;
        if (reply == 'p') {
            EXPECT_EQ(client_.Pull(1), std::string(1, Arg(1)));
        }
    }
    sim::SimSettings settings = simulator_->State().settings;
    EXPECT_EQ(settings.knob, 3);
    EXPECT_EQ(settings.micDistance, 3);
    EXPECT_EQ(settings.timeoutSeconds, -1);
    EXPECT_EQ(settings.language, 5);
}

TEST_F(SimModuleTest, ReplyDelayHoldsBackEveryAnswer) {
    sim::SimOptions options;
    options.timeScale = 1.0 + 1e-9;  // real module time
    Start(DemoState(), options);
    EXPECT_EQ(client_.Ask(std::string("y") + Arg(20)), 'o');  // 200 ms
    simulator_->ClearTranscript();
    EXPECT_EQ(client_.Ask("x"), 'x');
    std::vector<sim::SimTranscriptEntry> entries = simulator_->Transcript();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_GE(entries[1].timeUs - entries[0].timeUs, 190000u);
}

TEST_F(SimModuleTest, BadInputNeverBlocksTheModule) {
    Start();
    std::string noise;
    for (int b = 0; b < 256; ++b) {
        if (b != 'b') noise += static_cast<char>(b);
    }
    client_.Send(noise);
    client_.Send(std::string(600, '~'));
    // Whatever the noise started ends with the break.
    client_.Ask("b");
    while (client_.Receive(simtest::kSilenceMs)) {
    }
    EXPECT_EQ(client_.Ask("b"), 'o');
    EXPECT_EQ(client_.Ask("x"), 'x');
    EXPECT_EQ(client_.Ask(" "), 'M');
    // Out-of-range arguments: silence where the command has no error status.
    EXPECT_EQ(client_.Ask(std::string("c") + Arg(25), simtest::kSilenceMs), '\0');
    EXPECT_EQ(client_.Ask(std::string("p") + Arg(1) + Arg(30), simtest::kSilenceMs), '\0');
    // A command cut short by another starts the other.
    EXPECT_EQ(client_.Ask(std::string("p") + Arg(1) + "x"), 'x');
}

bool WaitForConnected(const sim::CSimulator& simulator, bool connected) {
    for (int i = 0; i < 500 && simulator.IsClientConnected() != connected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return simulator.IsClientConnected() == connected;
}

TEST_F(SimModuleTest, AClientClosingMidExchangeLeavesTheModuleReady) {
    Start();
    const std::string port = simulator_->PortPath();
    EXPECT_TRUE(WaitForConnected(*simulator_, true));
    client_.Close();
    EXPECT_TRUE(WaitForConnected(*simulator_, false));
    ASSERT_TRUE(client_.Open(port));
    // Half-way through a 516-value read.
    EXPECT_EQ(client_.Ask(std::string("~") + Arg(23) + Arg(1) + Arg(0)), '~');
    EXPECT_EQ(client_.Pull(10).size(), 10u);
    client_.Close();
    ASSERT_TRUE(client_.Open(port));
    EXPECT_NE(client_.Ask("b"), '\0');
    EXPECT_EQ(client_.Ask("b"), 'o');
    EXPECT_EQ(client_.Ask("x"), 'x');
    EXPECT_EQ(client_.Ask(" "), 'M');
    // In the middle of a recognition with no time limit.
    EXPECT_EQ(client_.Ask(std::string("o") + Arg(0)), 'o');
    ASSERT_TRUE(client_.Send(std::string("d") + Arg(4)));
    client_.Close();
    ASSERT_TRUE(client_.Open(port));
    // The break sequence as the desktop sends it: any byte (the module may
    // not have seen the close), then "o".
    EXPECT_NE(client_.Ask("b"), '\0');
    EXPECT_EQ(client_.Ask("b"), 'o');
    EXPECT_EQ(client_.Ask("x"), 'x');
}

TEST_F(SimModuleTest, TheClientsLineRateIsVisible) {
    Start();
    EXPECT_EQ(simulator_->LineRate(), 9600u);
    client_.Close();
    ASSERT_TRUE(client_.Open(simulator_->PortPath(), 115200));
    EXPECT_EQ(simulator_->LineRate(), 115200u);
}

TEST_F(SimModuleTest, LineRateModeChargesTenBitsPerByte) {
    sim::SimOptions options;
    options.lineRate = true;
    Start(DemoState(), options);
    EXPECT_EQ(client_.Ask(std::string("~") + Arg(23) + Arg(1) + Arg(0)), '~');
    simulator_->ClearTranscript();
    ASSERT_TRUE(client_.Send(std::string(100, ' ')));
    ASSERT_TRUE(simulator_->WaitForBytesFromModule(100, 10000));
    std::vector<sim::SimTranscriptEntry> entries = simulator_->Transcript();
    ASSERT_FALSE(entries.empty());
    const sim::SimTranscriptEntry& firstIn = entries.front();
    const sim::SimTranscriptEntry& lastOut = entries.back();
    EXPECT_EQ(firstIn.direction, sim::Direction::kToModule);
    EXPECT_EQ(lastOut.direction, sim::Direction::kFromModule);
    // 100 bytes in at 9600 baud before the last answer can even start: 100 byte times.
    EXPECT_GE(lastOut.timeUs - firstIn.timeUs, 100u * 1000000u * 10u / 9600u);
}

}  // namespace
