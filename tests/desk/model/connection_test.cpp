#include <gtest/gtest.h>

#include "faulty_module.h"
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

}  // namespace
