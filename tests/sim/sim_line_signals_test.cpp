// RTS, DTR and break on a virtual port: CSerial reports what a pseudo-terminal
// cannot carry through the port's line-signal channel, the personality sees
// every change in order among the bytes, and the transcript keeps the rate of
// each byte and the events around them.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "sim/simulator.h"
#include "tests/sim/sim_client.h"

namespace {

using namespace std::chrono_literals;

// What the personality saw, as text: "open", "lines rts dtr brk" with 1/0,
// "byte X@RATE", "closed".
class CEventLog {
public:
    void Add(std::string text) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(text));
    }
    std::vector<std::string> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Waits until `count` events were seen; false after a generous wait.
    bool WaitFor(std::size_t count) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(simtest::kReplyWaitMs);
        while (Events().size() < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

// The events one per line, for a failure message that reads as a log.
std::string Joined(const std::vector<std::string>& events) {
    std::string text;
    for (const std::string& e : events) text += e + "\n";
    return text;
}

std::string Lines(const sim::SimLineSignals& s) {
    return std::string("lines ") + (s.rts ? "1" : "0") + (s.dtr ? "1" : "0") + (s.breakOn ? "1" : "0");
}

// Holds the simulator's thread (as a busy machine does) until opened; never
// longer than a generous wait, so a failing test cannot hang.
class CGate {
public:
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void Pass() {
        std::unique_lock lock(mutex_);
        opened_.wait_for(lock, std::chrono::milliseconds(simtest::kReplyWaitMs), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Logs everything; "r" makes the board leave the bus and come back as
// "returned" 50 ms later with another USB identity; "w" waits at the gate.
class CLineWatcher final : public sim::CSimPersonality {
public:
    CLineWatcher(std::shared_ptr<CEventLog> log, std::shared_ptr<CGate> gate) : log_(std::move(log)), gate_(std::move(gate)) {}
    std::string Name() const override { return "line-watcher"; }
    void OnByte(std::uint8_t byte, sim::ISimLine& line) override {
        log_->Add("byte " + std::string(1, static_cast<char>(byte)) + "@" + std::to_string(line.BaudRate()));
        if (byte == 'w') gate_->Pass();
        if (byte == 'r') {
            line.SetPortIdentity("Board in its boot loader", "USB\\VID_2341&PID_0036&REV_0001");
            line.Reenumerate("returned", 50);
        }
    }
    std::optional<std::uint64_t> NextDeadlineMs() const override { return std::nullopt; }
    void OnTimer(sim::ISimLine&) override {}
    void OnClientOpened(sim::ISimLine&) override { log_->Add("open"); }
    void OnClientClosed(sim::ISimLine&) override { log_->Add("closed"); }
    void OnLineSignals(const sim::SimLineSignals& signals, sim::ISimLine& line) override {
        EXPECT_EQ(signals, line.LineSignals());
        log_->Add(Lines(signals));
    }

private:
    std::shared_ptr<CEventLog> log_;
    std::shared_ptr<CGate> gate_;
};

class SimLineSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::SimOptions options;
        options.portsFolder = folder_.Path();
        options.personalityFactory = [log = log_, gate = gate_] { return std::make_unique<CLineWatcher>(log, gate); };
        simulator_ = std::make_unique<sim::CSimulator>(options);
        ASSERT_TRUE(simulator_->Start());
    }
    bool Write(const std::string& bytes) {
        std::uint32_t written = 0;
        return serial_.Write(bytes.data(), bytes.size(), &written, nullptr, simtest::kReplyWaitMs) == 0 &&
               written == bytes.size();
    }

    CTempFolder folder_;
    std::shared_ptr<CEventLog> log_ = std::make_shared<CEventLog>();
    std::shared_ptr<CGate> gate_ = std::make_shared<CGate>();
    std::unique_ptr<sim::CSimulator> simulator_;
    CSerial serial_;
};

TEST_F(SimLineSignalsTest, ThePersonalitySeesEveryChangeInOrderAmongTheBytes) {
    ASSERT_EQ(serial_.Open(simulator_->PortPath()), 0);
    ASSERT_EQ(serial_.Escape(CSerial::kClearRts), 0);
    ASSERT_EQ(serial_.Escape(CSerial::kClearDtr), 0);
    ASSERT_EQ(serial_.Escape(CSerial::kClearDtr), 0);  // no change, nothing reported
    ASSERT_TRUE(Write("a"));
    ASSERT_EQ(serial_.Setup(57600), 0);
    ASSERT_EQ(serial_.Escape(CSerial::kSetDtr), 0);
    ASSERT_EQ(serial_.Escape(CSerial::kSetRts), 0);
    ASSERT_TRUE(Write("b"));
    ASSERT_EQ(serial_.Escape(CSerial::kSetBreak), 0);
    ASSERT_EQ(serial_.Escape(CSerial::kClearBreak), 0);
    ASSERT_EQ(serial_.Close(), 0);

    const std::vector<std::string> expected = {
        "open",       "lines 110",  "lines 010",  "lines 000", "byte a@9600", "lines 010",
        "lines 110",  "byte b@57600", "lines 111", "lines 110", "lines 000",   "closed"};
    EXPECT_TRUE(log_->WaitFor(expected.size()));
    EXPECT_EQ(log_->Events(), expected);

    // The transcript tells the same story, with the rate of each byte.
    const std::vector<std::string> story = simulator_->LineStory();
    const std::vector<std::string> expectedStory = {
        "register orvani-sim",          "open 9600",
        "lines rts=1 dtr=1 brk=0 @9600", "lines rts=0 dtr=1 brk=0 @9600",
        "lines rts=0 dtr=0 brk=0 @9600", "to 9600: 61",
        "lines rts=0 dtr=1 brk=0 @57600", "lines rts=1 dtr=1 brk=0 @57600",
        "to 57600: 62",                 "lines rts=1 dtr=1 brk=1 @57600",
        "lines rts=1 dtr=1 brk=0 @57600", "lines rts=0 dtr=0 brk=0 @57600",
        "close"};
    EXPECT_EQ(story, expectedStory);
    std::vector<sim::SimTranscriptEntry> bytes = simulator_->Transcript();
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[1].baud, 57600u);
}

// The bytes travel through the pseudo-terminal and the changes through the
// channel; a change made right after a byte (and a rate set right after it)
// must still come after that byte.
TEST_F(SimLineSignalsTest, ChangesMadeRightAfterABytesStayBehindIt) {
    ASSERT_EQ(serial_.Open(simulator_->PortPath()), 0);
    std::vector<std::string> expected = {"open", "lines 110"};
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Write("x"));
        ASSERT_EQ(serial_.Escape(CSerial::kClearDtr), 0);
        ASSERT_EQ(serial_.Setup(i % 2 ? 9600 : 19200), 0);
        ASSERT_TRUE(Write("y"));
        ASSERT_EQ(serial_.Escape(CSerial::kSetDtr), 0);
        const std::string before = i == 0 ? "9600" : (i % 2 ? "19200" : "9600");
        const std::string after = i % 2 ? "9600" : "19200";
        expected.insert(expected.end(), {"byte x@" + before, "lines 100", "byte y@" + after, "lines 110"});
    }
    EXPECT_TRUE(log_->WaitFor(expected.size()));
    EXPECT_EQ(log_->Events(), expected);
}

// A client that sends a burst and closes, and the next one that opens at
// once and resets the module, while the simulator is busy: the simulator
// finds both sessions' bytes and reports waiting together, with no hang-up
// between them. The first client's bytes still come first, at its rates, and
// the second one's changes and bytes follow in its order.
TEST_F(SimLineSignalsTest, AQuickReopenAfterABurstKeepsBothClientsInOrder) {
    // Asked before the gate: the held simulator answers nothing.
    const std::string port = simulator_->PortPath();
    ASSERT_EQ(serial_.Open(port), 0);
    ASSERT_TRUE(Write("w"));
    ASSERT_TRUE(log_->WaitFor(3));  // the simulator is held at the gate now
    ASSERT_EQ(serial_.Setup(57600), 0);
    ASSERT_TRUE(Write("bc"));
    ASSERT_EQ(serial_.Close(), 0);

    CSerial next;
    ASSERT_EQ(next.Open(port), 0);
    ASSERT_EQ(next.Escape(CSerial::kSetBreak), 0);
    ASSERT_EQ(next.Setup(19200), 0);
    std::uint32_t written = 0;
    ASSERT_EQ(next.Write("d", 1, &written, nullptr, simtest::kReplyWaitMs), 0);
    ASSERT_EQ(next.Escape(CSerial::kClearBreak), 0);
    gate_->Open();

    const std::vector<std::string> expected = {"open",          "lines 110",     "byte w@9600", "byte b@57600",
                                               "byte c@57600", "lines 000",     "lines 110",   "lines 111",
                                               "byte d@19200", "lines 110"};
    EXPECT_TRUE(log_->WaitFor(expected.size()));
    EXPECT_EQ(log_->Events(), expected) << Joined(log_->Events());
}

// The simulator wakes for the first client's hang-up, but before it looks,
// the next client has opened the port and reset the module: the hang-up it
// saw is over, and the new client keeps the line (a probe that follows
// another on the same port loses its reset otherwise).
TEST_F(SimLineSignalsTest, AHangUpThatIsOverWhenTheSimulatorLooksEndsNoSession) {
    const std::string port = simulator_->PortPath();
    ASSERT_EQ(serial_.Open(port), 0);
    ASSERT_TRUE(Write("a"));
    ASSERT_TRUE(log_->WaitFor(3));
    std::this_thread::sleep_for(50ms);  // back in its poll

    CSerial next;
    // Holding the simulator's lock: it wakes for the hang-up and waits.
    simulator_->ModifyState([&](sim::SimModuleState&) {
        ASSERT_EQ(serial_.Close(), 0);
        std::this_thread::sleep_for(100ms);
        ASSERT_EQ(next.Open(port), 0);
        ASSERT_EQ(next.Escape(CSerial::kSetBreak), 0);
        std::uint32_t written = 0;
        ASSERT_EQ(next.Write("d", 1, &written, nullptr, simtest::kReplyWaitMs), 0);
        ASSERT_EQ(next.Escape(CSerial::kClearBreak), 0);
        std::this_thread::sleep_for(20ms);
    });

    const std::vector<std::string> expected = {"open",      "lines 110",   "byte a@9600", "lines 000",
                                               "lines 110", "lines 111",   "byte d@9600", "lines 110"};
    EXPECT_TRUE(log_->WaitFor(expected.size()));
    std::this_thread::sleep_for(200ms);  // nothing more may follow
    EXPECT_EQ(log_->Events(), expected) << Joined(log_->Events());
    EXPECT_TRUE(simulator_->IsClientConnected());
}

TEST_F(SimLineSignalsTest, ABoardThatReenumeratesComesBackUnderItsNewNameAndIdentity) {
    ASSERT_EQ(serial_.Open(simulator_->PortPath()), 0);
    ASSERT_EQ(serial_.SetReadTimeouts(CSerial::kReadBlocking), 0);
    ASSERT_TRUE(Write("r"));
    // The client's descriptor hangs up, and the old name is gone.
    char byte = 0;
    EXPECT_NE(serial_.Read(&byte, 1, nullptr, nullptr, simtest::kReplyWaitMs), 0);
    serial_.Close();
    const std::string returned = folder_.File("returned");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(simtest::kReplyWaitMs);
    while (simulator_->PortPath() != returned && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(simulator_->PortPath(), returned);
    EXPECT_FALSE(std::filesystem::exists(folder_.File("orvani-sim")));
    EXPECT_FALSE(std::filesystem::exists(folder_.File("orvani-sim.lines")));
    std::ifstream hwid(returned + ".hwid");
    std::string id;
    std::getline(hwid, id);
    EXPECT_EQ(id, "USB\\VID_2341&PID_0036&REV_0001");

    // The personality kept its state and was not told the client went; the
    // new port has its own channel.
    ASSERT_EQ(serial_.Open(returned), 0);
    ASSERT_EQ(serial_.Escape(CSerial::kClearDtr), 0);
    ASSERT_TRUE(log_->WaitFor(6));
    EXPECT_EQ(log_->Events(), (std::vector<std::string>{"open", "lines 110", "byte r@9600", "open", "lines 110",
                                                        "lines 100"}));
    const std::vector<std::string> story = simulator_->LineStory();
    const std::vector<std::string> around(story.begin() + 4, story.begin() + 8);
    EXPECT_EQ(around, (std::vector<std::string>{"close", "vanish", "register returned", "open 9600"}));
}

// Without a channel (any other pseudo-terminal) modem lines and breaks stay
// what they always were: accepted, and nothing happens.
TEST(SerialLineSignalsTest, APseudoTerminalWithoutAChannelTakesModemLinesAsNoOps) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    CSerial serial;
    ASSERT_EQ(serial.Open(::ptsname(master)), 0);
    for (int code : {CSerial::kSetRts, CSerial::kClearRts, CSerial::kSetDtr, CSerial::kClearDtr, CSerial::kSetBreak,
                     CSerial::kClearBreak}) {
        EXPECT_EQ(serial.Escape(code), 0) << code;
    }
    EXPECT_EQ(serial.SendBreak(), 0);
    EXPECT_EQ(serial.SetHandshake(CSerial::kHandshakeOff), 0);
    EXPECT_FALSE(serial.IsDsrOn());
    EXPECT_EQ(serial.GetLastError(), 0);
    serial.Close();
    ::close(master);
}

}  // namespace
