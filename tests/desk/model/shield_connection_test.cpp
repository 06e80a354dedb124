// The module behind a simulated Arduino-type board, through the model layer:
// the connection flow probes the transports in order, finds the board's boot
// loader, enters the bridge and reads the module's contents; a bridge that
// never answers its escape ends with the manual-download warning.
#include <gtest/gtest.h>

#include "common/platform/last_error.h"
#include "sim/host/arduino_board_personality.h"
#include "sim_session.h"
#include "tests/support/scaled_clock.h"

namespace {

// Boot loader windows keep their proportion to the PC's pauses.
constexpr double kTimeScale = 0.1;

sim::SimModuleState SmallState() {
    sim::SimModuleState state = EmptyState();
    FillGroup(state, 1, 3);
    return state;
}

// A session on an Uno (optiboot) whose PC side waits at the simulator's time scale.
class UnoSession : public SimSession {
public:
    explicit UnoSession(sim::SimModuleState state, bool bridgeSilent = false)
        : SimSession(std::move(state),
                     [bridgeSilent](sim::SimOptions& o) {
                         sim::ArduinoBoardOptions board;
                         board.bootLoader = sim::BoardBootLoader::kOptiboot;
                         board.bridgeSilent = bridgeSilent;
                         o.timeScale = kTimeScale;
                         o.personalityFactory = [board] { return std::make_unique<sim::CArduinoBoardPersonality>(board); };
                     }),
          clock_(kTimeScale),
          scoped_(clock_) {}
    // While the scaled clock is still in force.
    ~UnoSession() { Disconnect(); }

private:
    CScaledClock clock_;
    platform::ScopedClock scoped_;
};

TEST(ShieldConnection, AnUnoIsFoundItsBridgeEnteredAndTheModuleListed) {
    UnoSession session(SmallState());
    ASSERT_TRUE(session.ConnectAndRead()) << session.Ui().LastMessage().text;
    const std::string port = session.Simulator().PortPath();
    const auto status = session.Ui().StatusTexts();
    ASSERT_GE(status.size(), 2u);
    EXPECT_EQ(status[status.size() - 2], "Detected AVR/Arduino UNO on " + port + "...");
    EXPECT_EQ(status.back(), "Connected to Orvani Shield/Bridge (Orvani 3 Rev 4) on " + port);
    EXPECT_EQ(session.Module().CurrentTransport(), &session.Module().Transports().Shield());
    EXPECT_EQ(session.Connection().versionId, 12);
    EXPECT_EQ(session.Store().CountOf(1), 3);
    EXPECT_EQ(session.Ui().MessageCount(), 0u);
    // Through the bridge the module's reply delay is 1 ms.
    EXPECT_NE(session.Simulator().BytesToModule().find(std::string("y") + static_cast<char>(0x41 + 1)),
              std::string::npos);

    session.Disconnect();
    EXPECT_EQ(session.Ui().StatusTexts().back(), "Disconnected");
    EXPECT_EQ(session.Module().CurrentTransport(), nullptr);
}

// The board's boot loader answers, its bridge stays silent to all five
// escapes: the flow shows the manual-download warning (no bridge file for
// these boards), then the connection error, and leaves nothing open.
TEST(ShieldConnection, ABridgeThatNeverAnswersShowsTheManualDownloadWarning) {
    UnoSession session(SmallState(), true);
    EXPECT_FALSE(session.Connect());
    const std::string port = session.Simulator().PortPath();
    const auto messages = session.Ui().Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, "Warning");
    EXPECT_EQ(messages[0].icon, kIconWarning);
    EXPECT_EQ(messages[0].text,
              "A 'AVR/Arduino UNO' device has been found, but the \"bridge\" software is not responding or it is "
              "outdated.\n\nYou need to manually download the updated \"bridge\" software to the device (see "
              "instructions).\n");
    EXPECT_EQ(messages[1].caption, "Error");
    EXPECT_EQ(messages[1].text, "Could not connect to device at port \"" + port + "\".\n\n\n" +
                                    platform::ErrorText(platform::kErrorTimeout));
    EXPECT_FALSE(session.Connection().connected);
    EXPECT_EQ(session.Module().CurrentTransport(), nullptr);
    EXPECT_FALSE(session.Module().Transports().Shield().Link().Serial().IsOpen());
    // Five escapes, nothing more reached the bridge.
    const std::string sent = session.Simulator().BytesToModule();
    EXPECT_EQ(sent.substr(sent.size() - 5), std::string(5, '\xBB'));
}

}  // namespace
