#include <gtest/gtest.h>

#include "sim_session.h"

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

}  // namespace
