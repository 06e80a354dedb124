// CShieldProxy against the simulator's Arduino-type boards, in process, with
// the real CSerial on the virtual port: for each board's boot loader, what
// Detect and Connect put on the line (bytes, rates, reset pulses and the
// 1200-baud touch, as the simulator's transcript tells them), what the board
// is called, and how a board that re-enumerates is followed to its new port.
// The PC's own pauses run at the simulator's time scale.
#include "desk/link/shield_proxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/platform/clock.h"
#include "common/serial/port_list.h"
#include "sim/host/arduino_board_personality.h"
#include "sim/simulator.h"
#include "tests/support/scaled_clock.h"
#include "tests/support/temp_folder.h"

namespace {

using sim::BoardBootLoader;

// Boot loader windows and resets keep their proportion to the PC's pauses;
// the PC's read timeouts stay real, which only makes silence cost more.
constexpr double kTimeScale = 0.1;
// How long a native USB board is away from the bus (module ms).
constexpr std::uint32_t kAwayMs = 300;
// A board that never comes back within the PC's follow limit.
constexpr std::uint32_t kGoneMs = 600000;

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The story as expected, where "from ?:" stands for an answer whose rate is
// the PC's business: a boot loader that answers its leave command while the
// PC already switches to the bridge's rate (it awaits no answer).
std::string AsExpected(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    std::vector<std::string> shown = actual;
    for (std::size_t i = 0; i < shown.size() && i < expected.size(); ++i) {
        const std::string& want = expected[i];
        const std::size_t colon = shown[i].find(':');
        if (want.rfind("from ?:", 0) == 0 && shown[i].rfind("from ", 0) == 0 && colon != std::string::npos &&
            shown[i].substr(colon) == want.substr(want.find(':'))) {
            shown[i] = want;
        }
    }
    return Joined(shown);
}

std::vector<std::string> Cat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The reset pulse at a rate: RTS and DTR low, then RTS, then DTR high.
std::vector<std::string> Reset(const std::string& rate) {
    return {"lines rts=0 dtr=1 brk=0 @" + rate, "lines rts=0 dtr=0 brk=0 @" + rate,
            "lines rts=1 dtr=0 brk=0 @" + rate, "lines rts=1 dtr=1 brk=0 @" + rate};
}
// Opening raises both lines (the port's own doing); OpenPort lowers them
// again, so the first reset pulse only shows its rise.
const std::vector<std::string> kOpen = {"open 9600", "lines rts=1 dtr=1 brk=0 @9600",
                                        "lines rts=1 dtr=0 brk=0 @9600", "lines rts=0 dtr=0 brk=0 @9600"};
// The board's port registered at the start, then opened for Detect.
const std::vector<std::string> kFirstOpen = Cat({{"register board"}, kOpen});
std::vector<std::string> FirstReset(const std::string& rate) {
    return {"lines rts=1 dtr=0 brk=0 @" + rate, "lines rts=1 dtr=1 brk=0 @" + rate};
}
// The EEPROM marker written through the boot loader ("BB" read, "Bb"
// written and read back), then "Q": the bridge relays at once, at the boot
// loader's rate, and the module answers there.
std::vector<std::string> MarkerThenBridge(const std::string& rate) {
    const std::string to = "to " + rate + ": ", from = "from " + rate + ": ";
    return {to + "55 00 00 20", from + "14 10", to + "74 00 02 45 20", from + "14 42 42 10",
            to + "55 00 00 20", from + "14 10", to + "64 00 02 45 42 62 20", from + "14 10",
            to + "55 00 00 20", from + "14 10", to + "74 00 02 45 20", from + "14 42 62 10",
            to + "51 20", from + "14 10",
            to + "62", from + "6F", to + "62", from + "6F",
            to + "78", from + "78", to + "20", from + "4D"};
}
// Followed to the boot loader's port and opened there.
const std::vector<std::string> kReopenedAtTheBootLoader = Cat({{"vanish", "register board-boot"}, kOpen});
// Reopened where the sketch came up, with the lines raised.
const std::vector<std::string> kReopenedForTheSketch = {
    "close", "vanish", "register board", "open 9600", "lines rts=1 dtr=1 brk=0 @9600",
    "lines rts=1 dtr=0 brk=0 @9600", "lines rts=0 dtr=0 brk=0 @9600", "lines rts=1 dtr=0 brk=0 @9600",
    "lines rts=1 dtr=1 brk=0 @9600"};

// The four probes after a reset, none of them answered.
const std::vector<std::string> kResetProbesUnanswered = Cat({
    kFirstOpen, FirstReset("57600"), {"to 57600: 30 20"},
    Reset("19200"), {"to 19200: 30 20"},
    Reset("115200"), {"to 115200: 41 81 20"},
    Reset("115200"), {"to 115200: 1B 01 00 02 0E 03 91 84"},
});
// The 1200-baud touch: the lines drop and rise at 1200, the port is closed
// (which drops them once more).
const std::vector<std::string> kTouch = Cat({Reset("1200"), {"lines rts=0 dtr=0 brk=0 @1200", "close"}});

class ShieldProxySimTest : public ::testing::Test {
protected:
    void StartBoard(BoardBootLoader bootLoader, std::uint32_t awayMs = kAwayMs, bool bridgeSilent = false) {
        sim::ArduinoBoardOptions board;
        board.bootLoader = bootLoader;
        board.reenumerateMs = awayMs;
        board.bridgeSilent = bridgeSilent;
        sim::SimOptions options;
        options.portsFolder = folder_.Path();
        options.portName = "board";
        options.timeScale = kTimeScale;
        options.personalityFactory = [board] { return std::make_unique<sim::CArduinoBoardPersonality>(board); };
        simulator_ = std::make_unique<sim::CSimulator>(options);
        std::string error;
        ASSERT_TRUE(simulator_->Start(&error)) << error;
        proxy_ = std::make_unique<CShieldProxy>(nullptr, folder_.File("Settings.ini"));
        // The test's own ports only, so no port of the machine interferes.
        proxy_->SetPortFollow([this](const std::string& name, std::uint32_t limitMs) {
            PortSources sources;
            sources.sysfsRoot = folder_.File("no-sysfs");
            sources.virtualPortsFolder = folder_.Path();
            CPortList ports(folder_.File("Settings.ini"), sources);
            return ports.WaitForPortChange(name, limitMs);
        });
    }
    std::string Port(const std::string& name) const { return folder_.File(name); }
    // The transcript so far, then forgotten.
    std::vector<std::string> TakeStory() {
        std::vector<std::string> story = simulator_->LineStory();
        simulator_->ClearTranscript();
        return story;
    }

    CTempFolder folder_;
    CScaledClock clock_{kTimeScale};
    platform::ScopedClock scoped_{clock_};
    std::unique_ptr<sim::CSimulator> simulator_;
    std::unique_ptr<CShieldProxy> proxy_;
};

// One board: what Detect finds and puts on the line, and how Connect leaves
// the boot loader for the bridge.
struct BoardCase {
    BoardBootLoader bootLoader;
    const char* name;
    const char* detail;
    const char* detectedPort;  // the port the boot loader was found on
    std::vector<std::string> detect;
    std::vector<std::string> connect;  // up to the module's identification
};

// The escapes at 9600 and the module's identification through the bridge,
// paced one byte at a time.
const std::vector<std::string> kBridgeAndModule = {
    "to 9600: BB", "from 9600: CC", "to 9600: DD", "from 9600: EE",
    "to 9600: 62", "from 9600: 6F", "to 9600: 62", "from 9600: 6F",
    "to 9600: 78", "from 9600: 78", "to 9600: 20", "from 9600: 4D",
};

std::vector<BoardCase> BoardCases() {
    return {
        {BoardBootLoader::kStk500v1_328, "AVR/Arduino", "(atmega328)", "board",
         Cat({kFirstOpen, FirstReset("57600"), {"to 57600: 30 20", "from 57600: 14 10", "to 57600: 31 20",
                               "from 57600: 14 41 56 52 20 49 53 50 10"}}),
         MarkerThenBridge("57600")},
        {BoardBootLoader::kStk500v1_168, "AVR/Arduino", "(atmega168)", "board",
         Cat({kFirstOpen, FirstReset("57600"), {"to 57600: 30 20"}, Reset("19200"),
              {"to 19200: 30 20", "from 19200: 14 10", "to 19200: 31 20", "from 19200: 14 41 56 52 20 49 53 50 10"}}),
         MarkerThenBridge("19200")},
        {BoardBootLoader::kOptiboot, "AVR/Arduino UNO", "(optiboot)", "board",
         Cat({kFirstOpen, FirstReset("57600"), {"to 57600: 30 20"}, Reset("19200"), {"to 19200: 30 20"}, Reset("115200"),
              {"to 115200: 41 81 20", "from 115200: 14 08 10"}}),
         Cat({{"to 115200: 51 20", "from ?: 14 10"}, kBridgeAndModule})},
        {BoardBootLoader::kStk500v2, "AVR/Arduino Mega", "(stk500v2)", "board",
         Cat({kFirstOpen, FirstReset("57600"), {"to 57600: 30 20"}, Reset("19200"), {"to 19200: 30 20"}, Reset("115200"),
              {"to 115200: 41 81 20"}, Reset("115200"),
              {"to 115200: 1B 01 00 02 0E 03 91 84", "from 115200: 1B 01 00 03 0E 03 00 02 16"}}),
         Cat({{"to 115200: 1B 01 00 01 0E 11 04", "from 115200: 1B 01 00 02 0E 11 00 07"}, kBridgeAndModule})},
        // The native USB boards: touched at 1200, found under the boot
        // loader's port, and followed back to the sketch's.
        {BoardBootLoader::kCaterina, "AVR/Arduino Leonardo", "(caterina)", "board-boot",
         Cat({kResetProbesUnanswered, kTouch, kReopenedAtTheBootLoader,
              {"to 9600: 21", "from 9600: 3F", "to 9600: 53", "from 9600: 43 41 54 45 52 49 4E"}}),
         Cat({{"to 9600: 45", "from 9600: 0D"}, kReopenedForTheSketch, kBridgeAndModule})},
        {BoardBootLoader::kSamba, "SAM3/Arduino Due", "(samba)", "board-boot",
         Cat({kResetProbesUnanswered, kTouch, kReopenedAtTheBootLoader,
              {"to 9600: 21", "to 115200: 4E 23", "from 115200: 0A 0D"}}),
         Cat({{"to 115200: 57 34 30 30 45 30 41 30 34 2C 35 41 30 30 30 31 30 42 23 "
               "57 34 30 30 45 31 41 30 30 2C 41 35 30 30 30 30 30 44 23"},
              kReopenedForTheSketch, kBridgeAndModule})},
        {BoardBootLoader::kZeroboot, "SAMD21/Arduino Zero", "(zeroboot)", "board-boot",
         Cat({kResetProbesUnanswered, kTouch, kReopenedAtTheBootLoader,
              {"to 9600: 21", "to 115200: 4E 23 1B 01 00 02 0E 03 91 84",
               "from 115200: 1B 01 00 03 0E 03 00 02 16"}}),
         Cat({{"to 115200: 1B 01 00 01 0E 11 04", "from 115200: 1B 01 00 02 0E 11 00 07"}, kReopenedForTheSketch,
              kBridgeAndModule})},
    };
}

TEST_F(ShieldProxySimTest, EachBoardIsDetectedAndConnectedWithTheExactBytesAtTheirRates) {
    for (const BoardCase& c : BoardCases()) {
        SCOPED_TRACE(sim::BoardType(c.bootLoader).option);
        StartBoard(c.bootLoader);
        ASSERT_TRUE(proxy_->OpenPort(Port("board")));
        ASSERT_TRUE(proxy_->Detect());
        EXPECT_EQ(proxy_->GetDeviceName(), c.name);
        EXPECT_EQ(proxy_->GetDeviceDetail(), c.detail);
        EXPECT_EQ(proxy_->PortName(), Port(c.detectedPort));
        EXPECT_EQ(AsExpected(TakeStory(), c.detect), Joined(c.detect));

        ASSERT_TRUE(proxy_->Connect());
        EXPECT_EQ(proxy_->GetDeviceName(), "Orvani Shield/Bridge");
        EXPECT_EQ(proxy_->GetDeviceDetail(), "Orvani 3 Rev 4");
        EXPECT_EQ(proxy_->PortName(), Port("board"));
        EXPECT_EQ(AsExpected(TakeStory(), c.connect), Joined(c.connect));
        EXPECT_TRUE(proxy_->ClosePort());
        proxy_.reset();
        simulator_.reset();
    }
}

// Nothing answers any probe (a board that runs the bridge without a boot
// loader): every reset probe, the touch, the port followed in vain for the
// whole limit and reopened where it was, the three probes there.
TEST_F(ShieldProxySimTest, ABoardWithoutABootLoaderIsNotDetected) {
    StartBoard(BoardBootLoader::kNone);
    ASSERT_TRUE(proxy_->OpenPort(Port("board")));
    EXPECT_FALSE(proxy_->Detect());
    EXPECT_EQ(proxy_->GetDeviceName(), "");
    EXPECT_EQ(proxy_->GetDeviceDetail(), "");
    EXPECT_EQ(proxy_->DetectedBootLoader(), CShieldProxy::BootLoader::kNone);
    EXPECT_EQ(Joined(TakeStory()),
              Joined(Cat({kResetProbesUnanswered, kTouch,
                          kOpen, {"to 9600: 21", "to 115200: 4E 23 1B 01 00 02 0E 03 91 84"}})));
    EXPECT_TRUE(proxy_->ClosePort());
}

// A native USB board that leaves the bus on the touch and is still away when
// the follow gives up: Detect answers no with the port closed.
TEST_F(ShieldProxySimTest, ABoardThatNeverComesBackEndsDetectWithNoPortOpen) {
    StartBoard(BoardBootLoader::kCaterina, kGoneMs);
    ASSERT_TRUE(proxy_->OpenPort(Port("board")));
    EXPECT_FALSE(proxy_->Detect());
    EXPECT_EQ(proxy_->GetDeviceName(), "");
    EXPECT_FALSE(proxy_->Link().Serial().IsOpen());
    EXPECT_FALSE(simulator_->IsClientConnected());
}

}  // namespace
