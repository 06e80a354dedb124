#include <gtest/gtest.h>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "faulty_module.h"
#include "sim_session.h"
#include "tests/support/fake_serial_line.h"

namespace {

TEST(Connection, ConnectsIdentifiesAndSetsTheModuleUp) {
    SimSession session(DemoState());
    ASSERT_TRUE(session.Connect());
    const std::string port = session.Simulator().PortPath();
    auto status = session.Ui().StatusTexts();
    ASSERT_GE(status.size(), 2u);
    EXPECT_EQ(status[status.size() - 2], "Detected Orvani 3 on " + port + "...");
    EXPECT_EQ(status.back(), "Connected to Orvani 3 (Rev 4) on " + port);
    EXPECT_EQ(session.Connection().versionId, 12);
    EXPECT_TRUE(session.Connection().connected);
    EXPECT_EQ(session.Module().RecognitionTimeout(), 50);
    EXPECT_TRUE(session.Store().Features().messages);
    EXPECT_EQ(session.Data().progress.Position(), 1u);  // nudged up
    EXPECT_EQ(session.Simulator().State().settings.knob, 2);
    session.Disconnect();
    EXPECT_EQ(session.Ui().StatusTexts().back(), "Disconnected");
    EXPECT_EQ(session.Module().CurrentTransport(), nullptr);
    EXPECT_EQ(session.Data().progress.Position(), 0u);
    EXPECT_EQ(session.Simulator().State().settings.timeoutSeconds, -1);
}

// Settings the module refuses are not counted as applied: the settings dialog then still
// offers to apply them.
TEST(Connection, RecognitionSettingsCountAsAppliedOnlyWhenTheModuleTookThem) {
    class CFrontEnd : public IConnectionFrontEnd {
    public:
        explicit CFrontEnd(int knob) : knob_(knob) {}
        RecognitionSettings StoredRecognitionSettings() override {
            RecognitionSettings settings;
            settings.knob = knob_;
            return settings;
        }

    private:
        int knob_;
    };
    for (const auto& [knob, applied] : {std::pair{3, true}, {7, false}}) {
        SimSession session(DemoState());
        ConnectionState state;
        CFrontEnd frontEnd(knob);
        ASSERT_TRUE(ConnectModule(session.Data(), session.Simulator().PortPath(), state, frontEnd));
        EXPECT_TRUE(state.connected);
        EXPECT_EQ(state.settingsApplied, applied) << knob;
        DisconnectModule(session.Data(), state, frontEnd, [] {});
    }
}

TEST(Connection, DamagedMessageMemoryIsRepairedWithItsWarning) {
    sim::SimModuleState state = DemoState();
    state.memoryStatus = 0x12;
    SimSession session(state);
    ASSERT_TRUE(session.Connect());
    auto texts = session.MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "The internal message memory check has failed.\nA recovery attempt will be performed, which may erase "
              "all messages.");
    EXPECT_EQ(session.Simulator().State().memoryStatus, 0);
}

// A module that answers a negative version ID has no language to read or
// set: nothing is sent for it.
TEST(Connection, ANegativeVersionIdSkipsTheLanguage) {
    // Identified as usual, then the version read ("x", then " " for the
    // value) answers '@', the value -1.
    SimSession session(DemoState(), CFaultyModule::Factory({CFaultyModule::Rule{"x ", "@", 1}}));
    ASSERT_TRUE(session.Connect()) << session.Ui().LastMessage().text;
    EXPECT_EQ(session.Connection().versionId, -1);
    EXPECT_EQ(session.Simulator().BytesToModule().find('l'), std::string::npos) << session.Simulator().BytesToModule();

    SimSession identified(DemoState());
    ASSERT_TRUE(identified.Connect());
    EXPECT_NE(identified.Simulator().BytesToModule().find("lA"), std::string::npos);
}

TEST(Connection, APortThatDoesNotExistFailsAtOnce) {
    SimSession session(DemoState());
    CProgramData& data = session.Data();
    ConnectionState state;
    IConnectionFrontEnd frontEnd;
    const std::string port = session.Folder().File("nothing-here");
    EXPECT_FALSE(ConnectModule(data, port, state, frontEnd));
    EXPECT_FALSE(state.connected);
    EXPECT_EQ(session.Ui().LastMessage().text.rfind("Could not open the port \"" + port + "\".\n", 0), 0u);
    EXPECT_EQ(session.Ui().MessageCount(), 1u);
    EXPECT_EQ(data.module.CurrentTransport(), nullptr);
}

// An Arduino-type board whose boot loader answers but whose bridge software
// does not: the flow offers the manual update (the PC has no bridge file for
// these boards) and leaves nothing open.
TEST(Connection, ABoardWhoseBridgeDoesNotAnswerShowsTheManualUpdateWarning) {
    platform::VirtualClock clock;
    platform::ScopedClock scoped(clock);
    CRecordingUserInterface ui;
    CFakeSerialLine* direct = nullptr;
    CFakeSerialLine* shield = nullptr;
    CVoiceModule module(ui, [&](TransportKind kind) -> std::unique_ptr<CSerial> {
        auto line = std::make_unique<CFakeSerialLine>();
        if (kind == TransportKind::kDirect) direct = line.get();
        if (kind == TransportKind::kShield) shield = line.get();
        return line;
    });
    ASSERT_NE(shield, nullptr);
    int follows = 0;
    module.Transports().Shield().SetPortFollow([&](const std::string&, std::uint32_t) {
        ++follows;
        return std::optional<std::string>();
    });
    // Nothing answers the direct link; the board's optiboot answers its
    // probe, then the bridge stays silent to all five escapes.
    shield->Silence().Silence().Reply("\x14\x03\x10");
    for (int i = 0; i < 5; ++i) shield->Silence();

    EXPECT_FALSE(ConnectDevice(module, "ttyUSB3"));
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, "Warning");
    EXPECT_EQ(messages[0].icon, kIconWarning);
    EXPECT_EQ(messages[0].text,
              "A 'AVR/Arduino UNO' device has been found, but the \"bridge\" software is not responding or it is "
              "outdated.\n\nYou need to manually download the updated \"bridge\" software to the device (see "
              "instructions).\n");
    EXPECT_EQ(messages[1].caption, "Error");
    EXPECT_EQ(messages[1].icon, kIconError);
    // The reason is the bridge's silence, not anything the warning did.
    EXPECT_EQ(messages[1].text, "Could not connect to device at port \"ttyUSB3\".\n\n\n" +
                                    platform::ErrorText(platform::kErrorTimeout));
    EXPECT_EQ(ui.StatusTexts().back(), "Detected AVR/Arduino UNO on ttyUSB3...");
    EXPECT_FALSE(direct->Opened());
    EXPECT_FALSE(shield->Opened());
    EXPECT_TRUE(shield->ScriptDone());
    EXPECT_EQ(follows, 0);
    EXPECT_EQ(module.CurrentTransport(), nullptr);
    EXPECT_EQ(ui.WaitCursorDepth(), 0);
}

}  // namespace
