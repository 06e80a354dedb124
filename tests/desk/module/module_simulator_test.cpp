// Each family of module operations once through the real CSerial, on a
// pseudo-terminal, against the simulated module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "desk/module/voice_module.h"
#include "sim/simulator.h"
#include "tests/support/recording_user_interface.h"
#include "tests/support/temp_folder.h"

namespace {

// Tells the simulator to drop a reply; the tests below show that one injected drop costs one
// exchange, and the next attempt is answered again.
sim::SimFault DropReply() {
    sim::SimFault fault;
    fault.kind = sim::SimFault::Kind::kDropReply;
    return fault;
}

// Runs a simulator for each test on a pseudo-terminal under the test's temp folder and drives it
// through the module's real direct transport.
class ModuleSimulatorTest : public ::testing::Test {
protected:
    // ASSERT_TRUE inside this void helper returns only from the helper, so the calling test keeps
    // running after a failed start.
    void StartSimulator(char idChar = sim::kDefaultIdChar) {
        sim::SimOptions options;
        // The port lives in the test's own temp folder, so tests do not share it.
        options.portsFolder = folder.Path() + "/ports";
        options.timeScale = 0.05;
        sim::SimModuleState state = sim::DefaultModuleState();
        // The id character picks the module family the simulator reports when detected.
        state.idChar = idChar;
        simulator = std::make_unique<sim::CSimulator>(options, state);
        std::string error;
        ASSERT_TRUE(simulator->Start(&error)) << error;
        // The direct transport's settings also go into the temp folder, which is removed along
        // with the test.
        module.Transports().Direct().SetSettingsFile(folder.Path() + "/Settings.ini");
    }

    // Opens and identifies like the connection flow does on the direct link.
    void Connect() {
        // The order used here is open, detect, connect; only after that is the transport handed to
        // the module, so module calls never reach a port that is not yet identified.
        CDrumoProxy& direct = module.Transports().Direct();
        ASSERT_TRUE(direct.OpenPort(simulator->PortPath()));
        ASSERT_TRUE(direct.Detect());
        ASSERT_TRUE(direct.Connect());
        module.SetCurrentTransport(&direct);
    }

    // Each step is guarded because some tests never connect or never start a simulator; the port
    // is closed before the simulator stops.
    void TearDown() override {
        if (module.CurrentTransport()) module.CurrentTransport()->ClosePort();
        module.SetCurrentTransport(nullptr);
        if (simulator) simulator->Stop();
    }

    CTempFolder folder;
    CRecordingUserInterface ui;
    CVoiceModule module{ui};
    std::unique_ptr<sim::CSimulator> simulator;
};

// Each round starts a new simulator, which replaces the previous one, and stops it at the end; the
// module is never given the transport here, so the test closes the port itself.
TEST_F(ModuleSimulatorTest, IdentifiesEveryModuleFamily) {
    const struct {
        char id;
        const char* name;
        const char* detail;
    } cases[] = {{'A', "Drumo", "Rev 0"}, {'H', "Orvani", "Rev 7"}, {'I', "Orvani 3", "Rev 0"}, {'K', "Orvani 3", "Rev 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        StartSimulator(c.id);
        CDrumoProxy& direct = module.Transports().Direct();
        ASSERT_TRUE(direct.OpenPort(simulator->PortPath()));
        EXPECT_TRUE(direct.Detect());
        EXPECT_EQ(direct.GetDeviceName(), c.name);
        EXPECT_EQ(direct.GetDeviceDetail(), c.detail);
        // The line rate is checked on the simulator's side and is the same for every family.
        EXPECT_EQ(simulator->LineRate(), 9600u);
        EXPECT_TRUE(direct.ClosePort());
        simulator->Stop();
    }
}

TEST_F(ModuleSimulatorTest, DetectsAModuleThatAnswersOnlyTheRetry) {
    StartSimulator('K');
    CDrumoProxy& direct = module.Transports().Direct();
    ASSERT_TRUE(direct.OpenPort(simulator->PortPath()));
    // The drop is injected after the port opens and before Detect, so the first attempt gets no
    // answer and only the retry is answered.
    simulator->InjectFault(DropReply());
    ASSERT_TRUE(direct.Detect());
    EXPECT_EQ(direct.GetDeviceName(), "Orvani 3");
    // The bytes the module received hold both attempts, which shows that a retry was sent.
    EXPECT_EQ(simulator->BytesToModule(), "bbbbx ");
}

TEST_F(ModuleSimulatorTest, ControlModeVersionAndMemory) {
    StartSimulator();
    Connect();
    ASSERT_TRUE(module.EnterControl());
    std::int32_t version = -1;
    ASSERT_TRUE(module.ReadVersionId(version));
    EXPECT_EQ(version, 12);
    std::int32_t status = -1;
    ASSERT_TRUE(module.CheckMemory(false, status));
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(module.SetTimeout(5));
    // RecognitionTimeout reports a scaled value, 5 in and 50 out, so compare against that and not
    // against the argument.
    EXPECT_EQ(module.RecognitionTimeout(), 50);
    ASSERT_TRUE(module.ResetMemory(CVoiceModule::kResetMessages));
    ASSERT_TRUE(module.LeaveControl());
    // The streamed text shows which unexpected message appeared if the count is not zero.
    EXPECT_EQ(ui.MessageCount(), 0u) << ui.LastMessage().text;
}

TEST_F(ModuleSimulatorTest, CommandsTrainingRecognitionAndCommandData) {
    StartSimulator();
    Connect();
    ASSERT_TRUE(module.EnterControl());
    ASSERT_TRUE(module.SetTimeout(5));

    ASSERT_TRUE(module.CreateCommand(1, 0));
    ASSERT_TRUE(module.CreateCommand(1, 1));
    std::string label = "light^c";
    ASSERT_TRUE(module.RenameCommand(1, 0, label));
    std::uint32_t mask = 0;
    ASSERT_TRUE(module.ReadGroupMask(mask));
    // Commands exist only in group 1, so only bit 1 is set: 1 << 1 = 0x2.
    EXPECT_EQ(mask, 0x2u);
    std::int32_t count = 0;
    ASSERT_TRUE(module.ReadCommandCount(1, count));
    EXPECT_EQ(count, 2);

    std::int32_t outcome = 0, error = 0;
    ASSERT_TRUE(module.TrainCommand(1, 0, outcome, error));
    EXPECT_EQ(outcome, CVoiceModule::kOutcomeNoConflict);
    // Queue scripts the simulator's next outcome; here the second training is made to resemble
    // command 0.
    simulator->Queue("next training: similar to command 0");
    ASSERT_TRUE(module.TrainCommand(1, 1, outcome, error));
    // The outcome is 0, the index of the similar command, not the no-conflict code seen above.
    EXPECT_EQ(outcome, 0);

    std::string read;
    std::int32_t trainings = 0, conflict = 99;
    bool conflictFlag = false;
    ASSERT_TRUE(module.ReadCommand(1, 0, read, trainings, conflictFlag, conflict));
    // The label was given in lower case and is read back in upper case.
    EXPECT_EQ(read, "LIGHT^C");
    EXPECT_EQ(trainings, 1);
    EXPECT_FALSE(conflictFlag);

    simulator->Queue("next recognition: command 1");
    ASSERT_TRUE(module.RecognizeCommand(1, outcome));
    EXPECT_EQ(outcome, 1);
    simulator->Queue("next word: 3");
    ASSERT_TRUE(module.RecognizeWord(2, outcome));
    EXPECT_EQ(outcome, 3);

    std::string digits;
    ASSERT_TRUE(module.ExportCommand(1, 0, digits));
    // The export comes as a string of 516 characters, and importing it into command 1 then
    // exporting again must give the same string.
    ASSERT_EQ(digits.size(), 516u);
    ASSERT_TRUE(module.ImportCommand(1, 1, digits));
    std::string again;
    ASSERT_TRUE(module.ExportCommand(1, 1, again));
    EXPECT_EQ(again, digits);
    ASSERT_TRUE(module.VerifyCommand(1, 1, outcome, error));

    ASSERT_TRUE(module.EraseTraining(1, 1));
    ASSERT_TRUE(module.RemoveCommand(1, 1));
    ASSERT_TRUE(module.ReadCommandCount(1, count));
    // Removing command 1 brings the count back to one.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ui.MessageCount(), 0u) << ui.LastMessage().text;
}

TEST_F(ModuleSimulatorTest, GrammarsMessagesAndSoundTable) {
    StartSimulator();
    // The state is changed before connecting, so the module sees the extra grammar and the sound
    // table from its first exchange.
    simulator->ModifyState([](sim::SimModuleState& state) {
        state.grammars.push_back({3, {"ROBOT", "GO"}});
        state.soundTable.label = "DEMO";
        state.soundTable.count = 34;
    });
    Connect();
    ASSERT_TRUE(module.EnterControl());
    std::int32_t count = 0, flags = 0;
    ASSERT_TRUE(module.ReadGrammarCount(count));
    // Adding one grammar gives five, so the added one is index 4, the index read below.
    EXPECT_EQ(count, 5);
    ASSERT_TRUE(module.ReadGrammarWordCount(4, count));
    EXPECT_EQ(count, 2);
    std::vector<std::string> words;
    ASSERT_TRUE(module.ReadGrammarWords(4, flags, count, words));
    EXPECT_EQ(words, (std::vector<std::string>{"ROBOT", "GO"}));

    std::string label;
    ASSERT_TRUE(module.ReadSoundTable(label, count));
    EXPECT_EQ(label, "DEMO");
    EXPECT_EQ(count, 34);
    ASSERT_TRUE(module.PlaySentence(3, 256));

    bool finished = false;
    ASSERT_TRUE(module.RecordMessage(2, 8, 1, finished));
    EXPECT_TRUE(finished);
    std::int32_t status = 0, length = 0;
    ASSERT_TRUE(module.ReadMessage(2, status, length));
    // The status read back is 8, the value passed to RecordMessage; after the erase below it reads
    // 0.
    EXPECT_EQ(status, 8);
    EXPECT_GT(length, 0);
    ASSERT_TRUE(module.PlayMessage(2, 20, 0, 0));
    ASSERT_TRUE(module.EraseMessage(2));
    ASSERT_TRUE(module.ReadMessage(2, status, length));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ui.MessageCount(), 0u) << ui.LastMessage().text;
}

TEST_F(ModuleSimulatorTest, SettingsLanguagePinsTonesTokensAndLipsync) {
    StartSimulator();
    Connect();
    ASSERT_TRUE(module.EnterControl());
    ASSERT_TRUE(module.SetKnob(3));
    ASSERT_TRUE(module.SetLevel(4));
    ASSERT_TRUE(module.SetMicDistance(1));
    ASSERT_TRUE(module.SetTrailingSilence(12));
    ASSERT_TRUE(module.SetFastRecognition(1));
    ASSERT_TRUE(module.SetLanguage(2));
    std::int32_t language = -1;
    ASSERT_TRUE(module.ReadLanguage(language));
    EXPECT_EQ(language, 2);
    // These checks read the simulator's own state, which confirms that the settings reached the
    // module and not only its readback.
    EXPECT_EQ(simulator->State().settings.language, 2);
    EXPECT_EQ(simulator->State().settings.knob, 3);

    ASSERT_TRUE(module.SetPin(1, CVoiceModule::kPinOutputHigh));
    std::int32_t level = -1;
    ASSERT_TRUE(module.QueryPin(2, CVoiceModule::kPinInputWeakPullUp, level));
    EXPECT_EQ(level, 1);

    ASSERT_TRUE(module.PlayTone(5, 200));
    ASSERT_TRUE(module.PlayTone(CVoiceModule::kDialToneKey, 3));
    ASSERT_TRUE(module.SendToken(8, 200, 0));
    simulator->Queue("next token: 34");
    std::int32_t token = -1;
    // The queued token arrives within the 2000 timeout passed here.
    ASSERT_TRUE(module.ReceiveToken(8, 1, 2000, token));
    EXPECT_EQ(token, 34);

    simulator->Queue("next lipsync: positions 3 9 27");
    ASSERT_TRUE(module.StartLipsync(270, 0));
    std::vector<std::int32_t> positions;
    // The loop ends at the first failing read or after 200 reads, so a session that never ends
    // cannot hang the test; StopLipsync runs in either case.
    for (int tick = 0; tick < 200; ++tick) {
        std::optional<std::int32_t> position;
        if (!module.ReadLipsync(position)) break;
        if (position) positions.push_back(*position);
    }
    module.StopLipsync();
    EXPECT_EQ(positions, (std::vector<std::int32_t>{3, 9, 27}));
    EXPECT_TRUE(module.LeaveControl());
    EXPECT_EQ(ui.MessageCount(), 0u) << ui.LastMessage().text;
}

TEST_F(ModuleSimulatorTest, AModuleThatStopsAnsweringGivesTheNoReplyText) {
    StartSimulator();
    Connect();
    ASSERT_TRUE(module.EnterControl());
    // The drop is injected after control mode is entered, so the next exchange, ReadVersionId,
    // gets no reply.
    simulator->InjectFault(DropReply());
    std::int32_t version = 0;
    EXPECT_FALSE(module.ReadVersionId(version));
    EXPECT_EQ(ui.LastMessage().text, "Could not read version ID.\n\n\nThe wait operation timed out.");
    // Only one reply was dropped, so the next read succeeds.
    ASSERT_TRUE(module.ReadVersionId(version));
    EXPECT_EQ(version, 12);
}

}  // namespace
