// Faults injected on the simulated line, through the API and the control language.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "sim/simulator.h"
#include "tests/sim/sim_client.h"

namespace {

using simtest::CModuleClient;

// Each test gets its own ports folder, a simulator with the default personality and a client
// already on its port, so faults left armed by one test never reach another.
class SimFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::SimOptions options;
        options.portsFolder = folder_.Path();
        options.timeScale = 0.05;
        simulator_ = std::make_unique<sim::CSimulator>(options);
        std::string error;
        // Start reports why it failed through `error`, which is printed with the failed assertion.
        ASSERT_TRUE(simulator_->Start(&error)) << error;
        // The client opens at the default 9600 with handshaking off and blocking reads.
        ASSERT_TRUE(client_.Open(simulator_->PortPath()));
    }

    CTempFolder folder_;
    std::unique_ptr<sim::CSimulator> simulator_;
    CModuleClient client_;
};

TEST_F(SimFaultTest, DropGarbageAndLateAffectOnlyTheNextReply) {
    EXPECT_EQ(simulator_->Control("fault drop"), "ok");
    // Ask waits only kSilenceMs here and yields '\0' when nothing came, so the dropped echo reads
    // as '\0' while the next "x" is echoed again.
    EXPECT_EQ(client_.Ask("x", simtest::kSilenceMs), '\0');
    EXPECT_EQ(client_.Ask("x"), 'x');

    // Armed for a command: replies to others still leave; that command's is lost.
    EXPECT_EQ(simulator_->Control("fault drop after b"), "ok");
    EXPECT_EQ(client_.Ask("x"), 'x');
    // Armed for "b": the "x" before it was answered, this "b" loses its reply, and the following
    // "b" gets 'o' again.
    EXPECT_EQ(client_.Ask("b", simtest::kSilenceMs), '\0');
    EXPECT_EQ(client_.Ask("b"), 'o');

    EXPECT_EQ(simulator_->Control("fault garbage 3"), "ok");
    ASSERT_TRUE(client_.Send("x"));
    std::string noise;
    while (std::optional<char> c = client_.Receive(simtest::kSilenceMs)) noise += *c;
    EXPECT_EQ(noise.size(), 3u);
    // The three bytes take the echo's place: none of them is the 'x' the command would have
    // brought.
    EXPECT_EQ(noise.find('x'), std::string::npos);
    EXPECT_EQ(client_.Ask("x"), 'x');

    EXPECT_EQ(simulator_->Control("fault late 400"), "ok");
    // A 200 ms wait is too short for the late reply; the plain Receive below waits kReplyWaitMs
    // and catches it.
    EXPECT_EQ(client_.Ask("b", 200), '\0');
    EXPECT_EQ(client_.Receive(), 'o');  // it does come, late
}

TEST_F(SimFaultTest, StallHoldsEverythingForItsDuration) {
    EXPECT_EQ(simulator_->Control("fault stall 500"), "ok");
    EXPECT_EQ(client_.Ask("x", 200), '\0');
    EXPECT_EQ(client_.Receive(), 'x');  // answered once the stall is over
}

TEST_F(SimFaultTest, VanishesAndReappearsUnderAnotherName) {
    const std::string old = simulator_->PortPath();
    // symlink_status looks at the entry itself, so even a dangling link at the old path would fail
    // the check.
    EXPECT_EQ(simulator_->Control("fault vanish orvani-sim-2"), "ok");
    EXPECT_EQ(simulator_->PortPath(), "");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(old)));
    // Either the write fails or no reply comes; both count as the port being gone.
    EXPECT_FALSE(client_.Send("x") && client_.Receive(simtest::kSilenceMs).has_value());
    client_.Close();

    // A bare "reappear" brings the port back under the name given to the vanish.
    EXPECT_EQ(simulator_->Control("reappear"), "ok");
    EXPECT_EQ(simulator_->PortPath(), folder_.Path() + "/orvani-sim-2");
    ASSERT_TRUE(client_.Open(simulator_->PortPath()));
    EXPECT_EQ(client_.Ask("b"), 'o');
    EXPECT_EQ(client_.Ask("x"), 'x');

    // With a time: back by itself.
    client_.Close();
    sim::SimFault fault;
    fault.kind = sim::SimFault::Kind::kVanish;
    fault.ms = 100;
    simulator_->InjectFault(fault);
    // Polls at most 500 times 10 ms; the port returns by itself under the name from the earlier
    // vanish.
    for (int i = 0; i < 500 && simulator_->PortPath().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(simulator_->PortPath(), folder_.Path() + "/orvani-sim-2");
}

TEST_F(SimFaultTest, ControlLanguageRefusesWhatItDoesNotKnow) {
    const char* bad[] = {"fault", "fault stall", "fault late x", "set id 12", "set pin 9 1", "set pin 2 5",
                         "frobnicate", "next: bananas", "next training: token 3"};
    // rfind with position 0 is a prefix test: every bad line must be answered with text starting
    // "error:".
    for (const char* line : bad) EXPECT_EQ(simulator_->Control(line).rfind("error:", 0), 0u) << line;
    EXPECT_EQ(simulator_->Control("set pin 2 0"), "ok");
    // "set pin 2" shows up in pins[1], so pin numbers in the control language count from one.
    EXPECT_EQ(simulator_->State().pins[1].inputLevel, 0);
    EXPECT_EQ(simulator_->Control("set id K"), "ok");
    EXPECT_EQ(simulator_->State().idChar, 'K');
    EXPECT_EQ(simulator_->Control("next: timeout"), "ok");
    EXPECT_EQ(simulator_->QueuedOutcomes(), 1u);
    EXPECT_EQ(simulator_->Control("clear"), "ok");
    EXPECT_EQ(simulator_->QueuedOutcomes(), 0u);
    EXPECT_EQ(simulator_->Control("status").rfind("ok port=", 0), 0u);
}

// A control line that cannot be carried out is answered with an error, and
// the port stays where it is: a name with "/" would have made it vanish for
// good while the answer said "ok".
TEST_F(SimFaultTest, ALineThatCannotBeCarriedOutAnswersAnError) {
    const std::string port = simulator_->PortPath();
    const char* bad[] = {"fault vanish 50 sub/name", "fault vanish ../up", "fault vanish .hidden",
                         "fault vanish name.lock", "fault vanish -5", "fault vanish 10 a b",
                         "fault garbage lots", "fault garbage 0", "fault drop now", "fault drop after",
                         "fault drop after bc", "reappear",
                         "reappear x/y", "reappear a b"};
    for (const char* line : bad) {
        EXPECT_EQ(simulator_->Control(line).rfind("error:", 0), 0u) << line;
        // The port path is checked after each bad line, so a line that half-ran and moved the port
        // fails at that line.
        EXPECT_EQ(simulator_->PortPath(), port) << line;
    }
    EXPECT_EQ(client_.Ask("x"), 'x');

    EXPECT_EQ(simulator_->Control("fault vanish"), "ok");
    // A vanish while the port is already away is refused.
    EXPECT_EQ(simulator_->Control("fault vanish").rfind("error:", 0), 0u) << "already away";
    EXPECT_EQ(simulator_->Control("reappear bad/name").rfind("error:", 0), 0u);
    // The bad reappear left the port away; the bare one below restores the original path.
    EXPECT_EQ(simulator_->PortPath(), "");
    EXPECT_EQ(simulator_->Control("reappear"), "ok");
    EXPECT_EQ(simulator_->PortPath(), port);
}

}  // namespace
