// orvanictl's tool commands (pins, dial tones, sound tokens, lip-sync)
// against the simulator in this process: exit codes, printed lines, and the
// bytes the module received.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "tests/desk/ctl/ctl_child.h"
#include "tests/desk/model/sim_session.h"

namespace {

using namespace std::chrono_literals;

// Long enough for any step of the simulator at its time scale, short enough
// for a test that went wrong to end.
constexpr auto kChildLimit = 20s;

// Like the Orvanictl fixture, but runs go through CCtlChild. A test can also keep a child alive,
// signal it and wait for its output, and can inspect every byte the module received.
class OrvanictlTools : public ::testing::Test {
protected:
    void SetUp() override { StartSimulator(DemoState()); }
    void TearDown() override { simulator_->Stop(); }

    // The default time scale is the shared kTimeScale, and the dial timing checks are computed
    // from it. A test may pass 1.0 to give the module real time.
    void StartSimulator(sim::SimModuleState state, double timeScale = kTimeScale) {
        if (simulator_) simulator_->Stop();
        sim::SimOptions options;
        options.portsFolder = folder_.File("ports");
        options.timeScale = timeScale;
        simulator_ = std::make_unique<sim::CSimulator>(options, std::move(state));
        ASSERT_TRUE(simulator_->Start());
    }
    // The version ID is stored as a character offset from 'A', for example 7 → 'H' and 12 → 'M'.
    void StartSimulatorWithVersion(int versionId) {
        sim::SimModuleState state = DemoState();
        state.idChar = static_cast<char>('A' + versionId);
        StartSimulator(std::move(state));
    }

    // Puts "-p PORT" ahead of the caller's arguments, for both Ctl and the tests that drive
    // CCtlChild directly.
    std::vector<std::string> WithPort(std::vector<std::string> args) const {
        args.insert(args.begin(), {"-p", simulator_->PortPath()});
        return args;
    }
    CtlRun Ctl(std::vector<std::string> args, const std::string& input = "") {
        return CCtlChild(folder_, WithPort(std::move(args)), input).Wait();
    }

    // The PC's bytes to the module, and when each arrived (microseconds).
    struct ToModule {
        std::string bytes;
        std::vector<std::uint64_t> timesUs;
        std::uint64_t At(const std::string& sequence, std::size_t from = 0) const {
            const std::size_t at = bytes.find(sequence, from);
            // Returns the arrival time of the first occurrence at or after `from`, or 0 when the
            // sequence never arrived.
            return at == std::string::npos ? 0 : timesUs[at];
        }
    };
    ToModule BytesToModule() const {
        ToModule result;
        // Keeps only the PC-to-module direction, in transcript order, so offsets into `bytes`
        // follow the order in which the bytes were sent.
        for (const sim::SimTranscriptEntry& e : simulator_->Transcript()) {
            if (e.direction != sim::Direction::kToModule) continue;
            result.bytes += static_cast<char>(e.byte);
            result.timesUs.push_back(e.timeUs);
        }
        return result;
    }

    // The module's timeouts and tones run at 1/50 of real time. For example, a 120 ms tone takes
    // 2.4 ms here.
    static constexpr double kTimeScale = 0.02;
    CTempFolder folder_;
    std::unique_ptr<sim::CSimulator> simulator_;
};

TEST_F(OrvanictlTools, UsageErrorsExitWithTwoBeforeTheModuleIsTouched) {
    const std::vector<std::vector<std::string>> cases = {
        {"pins", "1"},                               // a pin without its mode
        {"pins", "7", "0"},                          // no pin 7
        {"pins", "1", "5"},                          // no mode 5
        {"dial"},                                    // no number
        {"dial", "xyz"},                             // nothing on the keypad
        {"dial", "12", "--duration", "long"},        // not a number
        {"token"},                                   // no action
        {"token", "fly"},
        {"token", "send", "16"},                     // short tokens end at 15
        {"token", "send", "256", "--long"},
        {"token", "send", "1", "--delay", "28091"},  // ten bits of token time
        {"token", "listen", "--rejection", "3"},
        {"token", "listen", "--timeout", "-1"},
        {"token", "generate", "3", "2", "tok"},      // first above last
        {"token", "generate", "0", "16", "tok"},     // short tokens end at 15
        {"token", "generate", "0", "1"},             // no root
        {"lipsync", "--threshold", "1024"},
        {"lipsync", "--timeout", "256"},
    };
    // Each case runs against the same module and must exit with 2 and a message prefixed
    // "orvanictl: ". The trace line names the failing arguments.
    for (const auto& args : cases) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        SCOPED_TRACE(line);
        CtlRun run = Ctl(args);
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_NE(run.err.find("orvanictl: "), std::string::npos) << run.err;
    }
    // Checked once after every case: not one byte reached the module, so argument checking happens
    // before the port is used.
    EXPECT_EQ(simulator_->BytesToModule(), "");

    // --help for each tool command exits with 0 and prints the exit-code legend.
    for (const auto& command : std::vector<std::vector<std::string>>{
             {"pins"}, {"dial"}, {"token", "send"}, {"token", "listen"}, {"token", "generate"}, {"lipsync"}}) {
        std::vector<std::string> args = command;
        args.push_back("--help");
        CtlRun help = Ctl(args);
        EXPECT_EQ(help.code, 0) << command.front();
        EXPECT_NE(help.out.find("Exit codes: 0 done, 1 failed, 2 usage, 3 interrupted"), std::string::npos)
            << help.out;
    }
}

TEST_F(OrvanictlTools, PinsAreThreeOrSixByVersionId) {
    struct Case {
        int versionId;
        int pins;
    };
    // Version ID 7 reports three pins and 8 reports six. Each case restarts the simulator with
    // that version.
    for (const Case c : {Case{7, 3}, Case{8, 6}}) {
        SCOPED_TRACE(c.versionId);
        StartSimulatorWithVersion(c.versionId);
        // `pins` is indexed from 0, so index 1 is IO2; IO2 alone is pulled low and must read 0.
        simulator_->ModifyState([](sim::SimModuleState& s) { s.pins[1].inputLevel = 0; });
        CtlRun run = Ctl({"pins"});
        ASSERT_EQ(run.code, 0) << run.err;
        std::string expected;
        for (int pin = 1; pin <= c.pins; ++pin)
            expected += "Pin IO" + std::to_string(pin) + " - Value: " + (pin == 2 ? "0" : "1") + "\n";
        EXPECT_EQ(run.out, expected);
        // Every pin is read in the weak pull-up mode: "q" pin 4.
        EXPECT_NE(simulator_->BytesToModule().find("qBE"), std::string::npos);
        // Builds the "q" prefix for pin number pins + 1, in the same 'A' + number form. Its
        // absence shows that no pin past the module's count was read.
        EXPECT_EQ(simulator_->BytesToModule().find("q" + std::string(1, static_cast<char>('A' + c.pins + 1))),
                  std::string::npos);
    }

    // A pin the module does not have.
    StartSimulatorWithVersion(7);
    // On a three-pin module, pin 4 is refused with exit 1 and the valid range is named.
    CtlRun missing = Ctl({"pins", "4", "2"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("this module has pins IO1 to IO3"), std::string::npos) << missing.err;

    // Setting one pin: an output shows the level it drives.
    StartSimulatorWithVersion(12);
    CtlRun high = Ctl({"pins", "5", "1"});
    ASSERT_EQ(high.code, 0) << high.err;
    EXPECT_EQ(high.out, "Pin IO5 - Value: 1\n");
    // Index 4 is IO5: mode 1 is stored in the module, and the output reads back the level it
    // drives.
    EXPECT_EQ(simulator_->State().pins[4].mode, 1);
    // IO3 (index 2) held low in input mode 2 must read "0", reported as "Input Hi-Z".
    simulator_->ModifyState([](sim::SimModuleState& s) { s.pins[2].inputLevel = 0; });
    CtlRun json = Ctl({"pins", "3", "2", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    nlohmann::json pins = nlohmann::json::parse(json.out).at("pins");
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_EQ(pins[0]["pin"], 3);
    EXPECT_EQ(pins[0]["modeName"], "Input Hi-Z");
    EXPECT_EQ(pins[0]["value"], "0");

    // Modules before version ID 1 have no pin control.
    StartSimulatorWithVersion(0);
    // Version ID 0 has no pin control, so even the plain read fails with exit 1.
    EXPECT_EQ(Ctl({"pins"}).code, 1);
}

TEST_F(OrvanictlTools, DialPlaysKeysPausesAtCommasAndDropsOtherCharacters) {
    CtlRun run = Ctl({"dial", "12,3a"});
    ASSERT_EQ(run.code, 0) << run.err;
    // Only keypad characters and commas are dialled; the dropped "a" is reported on standard
    // error.
    EXPECT_EQ(run.out, "Dialled 12,3\n");
    EXPECT_NE(run.err.find("left out: \"a\""), std::string::npos) << run.err;
    // "w" -1 KEY (120 ms / 40 - 1 = 2) for keys 1, 2 and 3, and nothing else.
    const ToModule sent = BytesToModule();
    // Each tone command is four bytes, so tone 2 starts at `at + 4`, tone 3 at `at + 8`, and `at +
    // 12` is just past the three.
    const std::string one = "w@BC", two = "w@CC", three = "w@DC";
    const std::size_t at = sent.bytes.find(one + two + three);
    ASSERT_NE(at, std::string::npos) << sent.bytes;
    EXPECT_EQ(sent.bytes.find("w@", at + 12), std::string::npos);
    // The comma waited one second after tone 2 was done; between tones 1 and 2
    // there was at least the tone itself, at the simulator's time scale.
    const std::uint64_t toneUs = static_cast<std::uint64_t>(120 * 1000 * kTimeScale);
    EXPECT_GE(sent.timesUs[at + 4] - sent.timesUs[at], toneUs);
    // The comma's pause is a full real second (1,000,000 µs), added on top of the scaled tone.
    EXPECT_GE(sent.timesUs[at + 8] - sent.timesUs[at + 4], toneUs + 1000 * 1000);

    // The duration is held to the module's steps; the dial tone is a count of 3.
    simulator_->ClearTranscript();
    CtlRun rounded = Ctl({"dial", "5", "--duration", "100"});
    ASSERT_EQ(rounded.code, 0) << rounded.err;
    // A requested 100 ms is reported as 120 ms, and the tone command sent carries that length.
    EXPECT_NE(rounded.err.find("tones last 120 ms"), std::string::npos) << rounded.err;
    EXPECT_NE(simulator_->BytesToModule().find("w@FC"), std::string::npos);
    simulator_->ClearTranscript();
    CtlRun tone = Ctl({"dial", "tone"});
    ASSERT_EQ(tone.code, 0) << tone.err;
    EXPECT_NE(simulator_->BytesToModule().find("w@@C"), std::string::npos);
}

TEST_F(OrvanictlTools, TokenSendAndListenWithQueuedOutcomes) {
    CtlRun send = Ctl({"token", "send", "200", "--long"});
    ASSERT_EQ(send.code, 0) << send.err;
    // --long sends an 8-bit token. Without --delay, the note about mixing with the next sound must
    // not appear.
    EXPECT_EQ(send.out, "Sent token 200 (8 bits)\n");
    EXPECT_NE(simulator_->BytesToModule().find("jIGIAA"), std::string::npos);
    EXPECT_EQ(send.err.find("Token will be mixed"), std::string::npos);

    simulator_->ClearTranscript();
    CtlRun delayed = Ctl({"token", "send", "3", "--delay", "1000"});
    ASSERT_EQ(delayed.code, 0) << delayed.err;
    // A nonzero --delay sends the delayed form and prints the note about mixing with the next
    // sound.
    EXPECT_NE(simulator_->BytesToModule().find("jEADBE"), std::string::npos);
    EXPECT_NE(delayed.err.find("Information: Token will be mixed with the next sound played,\ndelayed by the "
                               "specified time.\n\nMake sure the sound has been compressed at 9.3kHz!"),
              std::string::npos)
        << delayed.err;

    simulator_->ClearTranscript();
    // The simulator answers the next listen with token 34, so the run needs no real audio.
    simulator_->Queue("next token: 34");
    CtlRun heard = Ctl({"token", "listen", "--long", "--timeout", "500"});
    ASSERT_EQ(heard.code, 0) << heard.err;
    EXPECT_EQ(heard.out, "Received Token 34\n");
    EXPECT_NE(heard.err.find("Listening..."), std::string::npos);
    EXPECT_NE(simulator_->BytesToModule().find("fIBAS"), std::string::npos);  // 500 ms is 18 units

    simulator_->Queue("next token: 5");
    CtlRun json = Ctl({"token", "listen", "--timeout", "500", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    // With --json the only output is an object holding the token.
    EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json({{"token", 5}}));

    // Nobody sent a token: information, and no success for a script.
    CtlRun nothing = Ctl({"token", "listen", "--timeout", "200"});
    EXPECT_EQ(nothing.code, 1);
    EXPECT_EQ(nothing.out, "");
    EXPECT_NE(nothing.err.find("Information: Timeout expired."), std::string::npos) << nothing.err;
}

TEST_F(OrvanictlTools, ContinuousListeningEndsOnCtrlCAndLeavesTheModuleUsable) {
    simulator_->Queue("next token: 7");
    simulator_->Queue("next token: 9");
    CCtlChild listen(folder_, WithPort({"token", "listen"}));
    // Waits until both queued tokens have been printed, so the interrupt reaches the program while
    // it is listening for a third.
    ASSERT_TRUE(listen.WaitForOutput("Received Token 9. Now listening...", kChildLimit));
    listen.Signal(SIGINT);
    CtlRun run = listen.Wait();
    // SIGINT gives exit 3, the "interrupted" code from the help text, and both received tokens
    // remain on standard output.
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_EQ(run.out, "Received Token 7. Now listening...\nReceived Token 9. Now listening...\n");
    EXPECT_NE(run.err.find("Continuos listening..."), std::string::npos) << run.err;
    // Listening without a limit ("f" 4 bits, rejection 1, 0 units) three
    // times, then the module's listening was ended with "b".
    const std::string sent = simulator_->BytesToModule();
    // The last listen request is followed by "b", so the module was told to stop listening before
    // the program ended.
    const std::size_t last = sent.rfind("fEBAA");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(sent.find("b", last), std::string::npos);

    // A plain send afterwards succeeds, showing that the port and the module were released.
    CtlRun next = Ctl({"token", "send", "1"});
    EXPECT_EQ(next.code, 0) << next.err;
}

TEST_F(OrvanictlTools, TokenGenerateWritesWhatBlipwaveWrites) {
    // Token generation only writes wave files, so it must succeed with no module running.
    simulator_->Stop();  // no module needed
    const std::string ours = folder_.File("ours"), direct = folder_.File("direct");
    std::filesystem::create_directories(ours);
    std::filesystem::create_directories(direct);
    CtlRun run = Ctl({"token", "generate", "250", "253", ours + "/tok", "--long"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, ours + "/tok_250.wav\n" + ours + "/tok_251.wav\n" + ours + "/tok_252.wav\n" + ours +
                           "/tok_253.wav\n");

    pid_t pid = fork();
    if (pid == 0) {
        const std::string program = std::string(ORVANI_BIN_DIR) + "/blipwave";
        const std::string root = direct + "/tok";
        // blipwave is run directly with its own arguments into a separate folder, and its files
        // become the reference for orvanictl's output.
        execl(program.c_str(), program.c_str(), "8", "250", "253", root.c_str(), "-u", "6", "-d", "6", "-a", "6",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int token = 250; token <= 253; ++token) {
        const std::string name = "/tok_" + std::to_string(token) + ".wav";
        const std::string written = ReadWholeText(ours + name);
        // Each file must be larger than a bare 44-byte WAV header and match blipwave's file byte
        // for byte.
        EXPECT_GT(written.size(), 44u) << name;
        EXPECT_EQ(written, ReadWholeText(direct + name)) << name;
    }

    // The folder "missing" does not exist, so blipwave cannot open its output. orvanictl relays
    // that error, adds its own message and the child's exit code 1, and exits with 1.
    CtlRun failed = Ctl({"token", "generate", "0", "1", folder_.File("missing/tok")});
    EXPECT_EQ(failed.code, 1);
    EXPECT_NE(failed.err.find("Error: unable to open"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("Error: Could not generate the token wave files."), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("The last process return code was: 1"), std::string::npos) << failed.err;
}

TEST_F(OrvanictlTools, LipsyncPrintsPositionsAndAFailedReadExitsOne) {
    simulator_->Queue("next lipsync: positions 3 17 31");
    CtlRun run = Ctl({"lipsync"});
    ASSERT_EQ(run.code, 0) << run.err;  // the module ended it ("t")
    // Each queued position is printed on a line of its own.
    EXPECT_EQ(run.out, "3\n17\n31\n");
    EXPECT_NE(simulator_->BytesToModule().find("l@IOAA"), std::string::npos);  // threshold 270, no timeout

    simulator_->Queue("next lipsync: positions 12");
    CtlRun json = Ctl({"lipsync", "--threshold", "135", "--timeout", "20", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json({{"position", 12}}));
    EXPECT_NE(simulator_->BytesToModule().find("l@EHBE"), std::string::npos);  // 135 = 4 x 32 + 7; 20 = 16 + 4

    // Noise in place of a position while the mouth moves.
    simulator_->ClearTranscript();
    CCtlChild lipsync(folder_, WithPort({"lipsync"}));
    const auto end = std::chrono::steady_clock::now() + kChildLimit;
    // Polls every 10 ms, up to kChildLimit, until the module has sent an "l". The first printed
    // line then shows that lip-sync is running before the noise is injected.
    while (simulator_->BytesFromModule().find('l') == std::string::npos && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    ASSERT_NE(simulator_->BytesFromModule().find('l'), std::string::npos);
    ASSERT_TRUE(lipsync.WaitForOutput("\n", kChildLimit));
    sim::SimFault noise;
    noise.kind = sim::SimFault::Kind::kGarbage;
    noise.count = 1;
    // One byte of noise arrives in place of a position, and the program fails on it with exit 1.
    simulator_->InjectFault(noise);
    CtlRun failed = lipsync.Wait();
    EXPECT_EQ(failed.code, 1);
    EXPECT_NE(failed.err.find("Error: Unexpected reply (0xA5)."), std::string::npos) << failed.err;

    // The lock and the line are free again for the next command.
    EXPECT_EQ(Ctl({"info"}).code, 0);

    // Lip-sync came with version ID 12.
    StartSimulatorWithVersion(11);
    CtlRun old = Ctl({"lipsync"});
    EXPECT_EQ(old.code, 1);
    EXPECT_NE(old.err.find("version ID 12"), std::string::npos) << old.err;
}

TEST_F(OrvanictlTools, ALipsyncWhoseModuleFallsSilentEndsAfterItsTimeout) {
    // The program's patience is counted in real seconds: the module keeps
    // real time here, so its one-second timeout cannot run out before the
    // silence begins.
    StartSimulator(DemoState(), 1.0);
    // With a timeout of 1, the module is expected to end lip-sync on its own; the 6500 ms stall
    // keeps it from doing so.
    CCtlChild lipsync(folder_, WithPort({"lipsync", "--timeout", "1"}));
    ASSERT_TRUE(lipsync.WaitForOutput("\n", kChildLimit));
    sim::SimFault silence;
    silence.kind = sim::SimFault::Kind::kStall;
    silence.ms = 6500;
    simulator_->InjectFault(silence);
    // The program stops waiting on its own and exits with 1, rather than hanging until
    // kChildLimit.
    CtlRun run = lipsync.Wait();
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("Error: The module did not end the lip-sync after its timeout."), std::string::npos)
        << run.err;
}

TEST_F(OrvanictlTools, CtrlCEndsLipsyncCleanly) {
    CCtlChild lipsync(folder_, WithPort({"lipsync"}));
    ASSERT_TRUE(lipsync.WaitForOutput("\n", kChildLimit));
    // Sent once the first line is printed, so the interrupt arrives during lip-sync itself.
    lipsync.Signal(SIGINT);
    CtlRun run = lipsync.Wait();
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_NE(run.err.find("lip-sync stopped"), std::string::npos) << run.err;
    // Setting a pin right afterwards succeeds, so the interrupted run left the port and the module
    // usable.
    EXPECT_EQ(Ctl({"pins", "1", "0"}).code, 0);
}

}  // namespace
