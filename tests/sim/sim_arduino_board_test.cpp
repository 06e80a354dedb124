// The "arduino" personality as the PC meets it through a plain CSerial: each
// boot loader answers its probe byte-exactly and only at its own rate, after
// a reset pulse or a 1200-baud touch (which re-enumerates the board under
// another name and back); the EEPROM marker; the bridge's escape and relay to
// the module; the bridge's and the module's silence as faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "sim/host/arduino_board_personality.h"
#include "sim/simulator.h"
#include "tests/sim/sim_client.h"

namespace {

using namespace std::chrono_literals;
using sim::BoardBootLoader;

// How long a native USB board is away from the bus in these tests.
constexpr std::uint32_t kAwayMs = 100;

std::string Stk500v2(std::vector<std::uint8_t> body) {
    std::vector<std::uint8_t> m = {0x1B, 0x01, static_cast<std::uint8_t>(body.size() >> 8),
                                   static_cast<std::uint8_t>(body.size()), 0x0E};
    m.insert(m.end(), body.begin(), body.end());
    std::uint8_t sum = 0;
    for (std::uint8_t b : m) sum ^= b;
    m.push_back(sum);
    return std::string(m.begin(), m.end());
}

sim::ArduinoBoardOptions Board(BoardBootLoader bootLoader) {
    sim::ArduinoBoardOptions options;
    options.bootLoader = bootLoader;
    return options;
}

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

struct ProbeCase {
    BoardBootLoader bootLoader;
    std::uint32_t rate;       // the boot loader's
    std::uint32_t wrongRate;  // 0: the boot loader takes any rate
    std::string probe;
    std::string answer;
    std::string usbId;        // while the boot loader runs
};

// The probes the desktop sends, with the answers the real boot loaders give.
const ProbeCase kProbes[] = {
    {BoardBootLoader::kStk500v1_328, 57600, 19200, "1 ", "\x14" "AVR ISP\x10", "USB\\VID_0403&PID_6001&REV_0600"},
    {BoardBootLoader::kStk500v1_168, 19200, 57600, "1 ", "\x14" "AVR ISP\x10", "USB\\VID_0403&PID_6001&REV_0600"},
    {BoardBootLoader::kOptiboot, 115200, 57600, "A\x81 ", "\x14\x08\x10", "USB\\VID_2341&PID_0043&REV_0001"},
    {BoardBootLoader::kStk500v2, 115200, 57600, Stk500v2({0x03, 0x91}), Stk500v2({0x03, 0x00, 0x02}),
     "USB\\VID_2341&PID_0042&REV_0001"},
    {BoardBootLoader::kCaterina, 9600, 0, "!S", "?CATERIN", "USB\\VID_2341&PID_0036&REV_0001"},
    {BoardBootLoader::kSamba, 115200, 9600, "N#", "\n\r", "USB\\VID_2341&PID_003D&REV_0001"},
    {BoardBootLoader::kZeroboot, 115200, 9600, Stk500v2({0x03, 0x91}), Stk500v2({0x03, 0x00, 0x02}),
     "USB\\VID_2341&PID_004D&REV_0200"},
};

class ArduinoBoardTest : public ::testing::Test {
protected:
    void StartBoard(sim::ArduinoBoardOptions board) {
        board.reenumerateMs = kAwayMs;
        sim::SimOptions options;
        options.portsFolder = folder_.Path();
        options.portName = "board";
        options.personalityFactory = [board] { return std::make_unique<sim::CArduinoBoardPersonality>(board); };
        simulator_ = std::make_unique<sim::CSimulator>(options);
        ASSERT_TRUE(simulator_->Start());
    }
    std::string Port(const std::string& name) const { return folder_.File(name); }

    // Waits until the port is registered (or gone); false after a generous wait.
    static bool WaitForPort(const std::string& path, bool present) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(simtest::kReplyWaitMs);
        while (std::filesystem::exists(path) != present) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    // As the desktop resets a board: lines down, 50 ms, up, 150 ms, purge.
    void ResetPulse() {
        CSerial& serial = client_.Serial();
        serial.Escape(CSerial::kClearRts);
        serial.Escape(CSerial::kClearDtr);
        std::this_thread::sleep_for(50ms);
        serial.Escape(CSerial::kSetRts);
        serial.Escape(CSerial::kSetDtr);
        std::this_thread::sleep_for(150ms);
        serial.Purge();
    }

    // The 1200-baud touch; the client ends with the port closed.
    void Touch() {
        CSerial& serial = client_.Serial();
        serial.Setup(1200);
        serial.Escape(CSerial::kClearRts);
        serial.Escape(CSerial::kClearDtr);
        std::this_thread::sleep_for(50ms);
        serial.Escape(CSerial::kSetRts);
        serial.Escape(CSerial::kSetDtr);
        client_.Close();
    }

    // Reads exactly `count` bytes, or what came before the line fell silent.
    std::string Receive(std::size_t count) {
        std::string got;
        while (got.size() < count) {
            std::optional<char> byte = client_.Receive();
            if (!byte) break;
            got += *byte;
        }
        return got;
    }

    // Brings the board's boot loader up and leaves the client on its port at
    // `rate`; the name of the boot loader's port.
    std::string EnterBootLoader(const ProbeCase& c, std::uint32_t rate) {
        const sim::ArduinoBoardType& type = sim::BoardType(c.bootLoader);
        if (!type.nativeUsb) {
            EXPECT_TRUE(client_.Open(Port("board"), rate));
            ResetPulse();
            return Port("board");
        }
        EXPECT_TRUE(client_.Open(Port("board")));
        Touch();
        EXPECT_TRUE(WaitForPort(Port("board"), false));
        EXPECT_TRUE(WaitForPort(Port("board-boot"), true));
        EXPECT_TRUE(client_.Open(Port("board-boot"), rate));
        return Port("board-boot");
    }

    // Escapes into the bridge at 9600 and reaches the module.
    void ExpectBridgeAndModule() {
        EXPECT_EQ(client_.Ask("\xBB"), '\xCC');
        EXPECT_EQ(client_.Ask("\xDD"), '\xEE');
        EXPECT_NE(client_.Ask("b"), '\0');
        EXPECT_EQ(client_.Ask("b"), 'o');
        EXPECT_EQ(client_.Ask("x"), 'x');
        EXPECT_EQ(client_.Ask(" "), 'M');
    }

    CTempFolder folder_;
    std::unique_ptr<sim::CSimulator> simulator_;
    simtest::CModuleClient client_;
};

TEST_F(ArduinoBoardTest, EachBootLoaderAnswersItsProbeAtItsRateOnly) {
    for (const ProbeCase& c : kProbes) {
        SCOPED_TRACE(sim::BoardType(c.bootLoader).option);
        StartBoard(Board(c.bootLoader));
        const std::string port = EnterBootLoader(c, c.rate);
        EXPECT_EQ(FirstLine(port + ".hwid"), c.usbId);
        ASSERT_TRUE(client_.Send(c.probe));
        EXPECT_EQ(Receive(c.answer.size()), c.answer);
        if (c.wrongRate != 0) {
            // The same probe at another rate is noise to it.
            client_.Serial().Setup(c.wrongRate);
            ASSERT_TRUE(client_.Send(c.probe));
            EXPECT_TRUE(client_.Silent());
        }
        client_.Close();
        simulator_.reset();
    }
}

// The desktop's reset pulse and probe, read back from the transcript with
// the rate of every byte.
TEST_F(ArduinoBoardTest, TheTranscriptShowsTheResetPulseAndTheProbeWithTheirRates) {
    StartBoard(Board(BoardBootLoader::kStk500v1_328));
    // Opening raises both lines; the client then lowers them.
    ASSERT_TRUE(client_.Open(Port("board"), 57600));
    ResetPulse();
    EXPECT_EQ(client_.Ask("0 "), '\x14');
    EXPECT_EQ(client_.Receive(), '\x10');
    const std::vector<std::string> story = simulator_->LineStory();
    const auto low = std::find(story.rbegin(), story.rend(), "lines rts=0 dtr=0 brk=0 @57600");
    ASSERT_NE(low, story.rend());
    EXPECT_EQ(std::vector<std::string>(low.base() - 1, story.end()),
              (std::vector<std::string>{"lines rts=0 dtr=0 brk=0 @57600", "lines rts=1 dtr=0 brk=0 @57600",
                                        "lines rts=1 dtr=1 brk=0 @57600", "to 57600: 30 20", "from 57600: 14 10"}));
}

TEST_F(ArduinoBoardTest, ANativeUsbBoardComesBackUnderItsOwnNameWhenToldToLeaveItsBootLoader) {
    struct LeaveCase {
        BoardBootLoader bootLoader;
        std::uint32_t rate;
        std::string leave;
        std::string answer;
    };
    const LeaveCase cases[] = {
        {BoardBootLoader::kCaterina, 9600, "E", "\r"},
        {BoardBootLoader::kSamba, 115200, "W400E0A04,5A00010B#W400E1A00,A500000D#", ""},
        {BoardBootLoader::kZeroboot, 115200, Stk500v2({0x11}), Stk500v2({0x11, 0x00})},
    };
    for (const LeaveCase& c : cases) {
        const sim::ArduinoBoardType& type = sim::BoardType(c.bootLoader);
        SCOPED_TRACE(type.option);
        StartBoard(Board(c.bootLoader));
        EnterBootLoader({c.bootLoader, c.rate, 0, "", "", ""}, c.rate);
        ASSERT_TRUE(client_.Send(c.leave));
        EXPECT_EQ(Receive(c.answer.size()), c.answer);
        EXPECT_TRUE(WaitForPort(Port("board-boot"), false));
        ASSERT_TRUE(WaitForPort(Port("board"), true));
        EXPECT_EQ(FirstLine(Port("board.hwid")), type.sketchUsbId);
        client_.Close();
        // The bridge runs; a native USB port takes any rate.
        ASSERT_TRUE(client_.Open(Port("board"), 9600));
        ExpectBridgeAndModule();
        client_.Close();
        simulator_.reset();
    }
}

// Started from the marker, the bridge relays at the rate of the boot loader
// that wrote it, where the PC stayed.
TEST_F(ArduinoBoardTest, TheEepromMarkerTakesTheNextStartStraightToTheModuleAtTheBootLoadersRate) {
    const std::pair<BoardBootLoader, std::uint32_t> boards[] = {{BoardBootLoader::kStk500v1_328, 57600},
                                                                {BoardBootLoader::kStk500v1_168, 19200}};
    for (const auto& [bootLoader, rate] : boards) {
        SCOPED_TRACE(sim::BoardType(bootLoader).option);
        StartBoard(Board(bootLoader));
        ASSERT_TRUE(client_.Open(Port("board"), rate));
        ResetPulse();
        auto command = [&](const std::string& bytes, const std::string& answer) {
            ASSERT_TRUE(client_.Send(bytes));
            EXPECT_EQ(Receive(answer.size()), answer) << bytes;
        };
        command(std::string("U\0\0 ", 4), "\x14\x10");
        command(std::string("t\0\x02" "E ", 5), "\x14" "BB\x10");
        command(std::string("U\0\0 ", 4), "\x14\x10");
        command(std::string("d\0\x02" "EBb ", 7), "\x14\x10");
        command(std::string("U\0\0 ", 4), "\x14\x10");
        command(std::string("t\0\x02" "E ", 5), "\x14" "Bb\x10");
        command("Q ", "\x14\x10");
        // Still at the boot loader's rate: the bridge relays at once. At 9600
        // the module would hear nothing.
        EXPECT_NE(client_.Ask("b"), '\0');
        EXPECT_EQ(client_.Ask("b"), 'o');
        client_.Serial().Setup(9600);
        EXPECT_EQ(client_.Ask("x", simtest::kSilenceMs), '\0');
        client_.Serial().Setup(rate);
        EXPECT_EQ(client_.Ask("x"), 'x');
        EXPECT_EQ(client_.Ask(" "), 'M');
        // The marker was put back: the next start waits for the escape at 9600.
        ResetPulse();
        command(std::string("U\0\0 ", 4), "\x14\x10");
        command(std::string("t\0\x02" "E ", 5), "\x14" "BB\x10");
        command("Q ", "\x14\x10");
        client_.Serial().Setup(9600);
        ExpectBridgeAndModule();
        client_.Close();
        simulator_.reset();
    }
}

TEST_F(ArduinoBoardTest, TheBridgeRelaysToTheModuleUntilAQuestionMark) {
    StartBoard(Board(BoardBootLoader::kOptiboot));
    ASSERT_TRUE(client_.Open(Port("board"), 115200));
    ResetPulse();
    ASSERT_TRUE(client_.Send("Q "));
    EXPECT_EQ(Receive(2), "\x14\x10");
    client_.Serial().Setup(9600);
    ExpectBridgeAndModule();
    // "?" while the module is idle leaves the relay: "x" goes nowhere, the
    // escape is answered again.
    ASSERT_TRUE(client_.Send("?"));
    EXPECT_EQ(client_.Ask("x", simtest::kSilenceMs), '\0');
    ExpectBridgeAndModule();
}

TEST_F(ArduinoBoardTest, ABoardWithoutBootLoaderRunsItsBridgeAtOnce) {
    StartBoard(Board(BoardBootLoader::kNone));
    ASSERT_TRUE(client_.Open(Port("board"), 9600));
    ExpectBridgeAndModule();
}

TEST_F(ArduinoBoardTest, FaultsSilenceTheBridgeOrTheModuleBehindIt) {
    sim::ArduinoBoardOptions board = Board(BoardBootLoader::kNone);
    board.moduleSilent = true;
    StartBoard(board);
    ASSERT_TRUE(client_.Open(Port("board"), 9600));
    EXPECT_EQ(client_.Ask("\xBB"), '\xCC');
    EXPECT_EQ(client_.Ask("\xDD"), '\xEE');
    EXPECT_TRUE(client_.Send("b"));
    EXPECT_TRUE(client_.Silent());

    EXPECT_EQ(simulator_->Control("fault module-silent off"), "ok");
    EXPECT_EQ(simulator_->Control("fault bridge-silent"), "ok");
    ASSERT_TRUE(client_.Send("?"));
    ASSERT_TRUE(client_.Send("\xBB"));
    EXPECT_TRUE(client_.Silent());
    EXPECT_EQ(simulator_->Control("fault bridge-silent off"), "ok");
    EXPECT_EQ(client_.Ask("\xBB"), '\xCC');
    EXPECT_EQ(simulator_->Control("fault no-such-fault").rfind("error:", 0), 0u);
}

}  // namespace
