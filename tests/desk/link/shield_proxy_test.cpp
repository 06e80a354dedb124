// The Arduino-type host board transport over a scripted line on the virtual
// clock: which boot loader is found by which bytes at which baud rate, how
// each one is left for the bridge, and the bridge's escapes.
#include "desk/link/shield_proxy.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "common/serial/stk500v2_message.h"
#include "tests/support/fake_serial_line.h"

namespace {

using BootLoader = CShieldProxy::BootLoader;

// Builds an STK500v2 frame through stk500v2::BuildMessage and returns its bytes as a string, so
// expected writes and scripted replies compare directly with the fake line's byte strings.
std::string Message(std::uint8_t command, std::vector<std::uint8_t> body) {
    const std::vector<std::uint8_t> bytes = stk500v2::BuildMessage(command, body);
    return std::string(bytes.begin(), bytes.end());
}

// The one-parameter query sent as the fourth reset probe, and again as the last probe after the
// touch; its size sets how many bytes of the expected baud lists run at 115200.
const std::string kGetParameter = Message(0x03, {0x91});
// Frame with command 0x11 and an empty body, expected as the first write of Connect for the stk500
// v2 and zeroboot boot loaders.
const std::string kLeaveV2 = Message(0x11, {});
// The four probes after a reset, each answered by silence.
const std::string kResetProbeBytes = std::string("0 0 A\x81 ") + kGetParameter;
// One baud rate per written byte of kResetProbeBytes: the two bytes of the first probe at 57600,
// two at 19200, the three-byte third probe at 115200, then every byte of kGetParameter at 115200
// too.
const std::vector<std::uint32_t> kResetProbeBauds = [] {
    std::vector<std::uint32_t> bauds = {57600, 57600, 19200, 19200, 115200, 115200, 115200};
    bauds.insert(bauds.end(), kGetParameter.size(), 115200);
    return bauds;
}();
// The reset pulse: RTS and DTR low, then high again, then a purge.
const std::vector<std::string> kReset = {"escape 4", "escape 6", "escape 3", "escape 5", "purge"};

// Expands (baud, count) runs into one entry per byte, so {{57600, 2}, {19200, 4}} gives six rates,
// the per-byte form WrittenBauds returns.
std::vector<std::uint32_t> Bauds(std::vector<std::pair<std::uint32_t, std::size_t>> runs) {
    std::vector<std::uint32_t> bauds;
    for (auto [baud, count] : runs) bauds.insert(bauds.end(), count, baud);
    return bauds;
}

// Joins expected line-event lists in order, so the reset test can spell its events as repeated
// kReset blocks.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class ShieldProxyTest : public ::testing::Test {
protected:
    // The proxy owns the fake line once it is moved in, so a raw pointer is kept first for
    // scripting and inspecting it. The settings file is named by process id and test name so tests
    // and concurrent runs never share stored settings, and it is removed before the proxy is built
    // so each test starts without one.
    ShieldProxyTest() {
        auto fake = std::make_unique<CFakeSerialLine>();
        line = fake.get();
        settingsFile = (std::filesystem::temp_directory_path() /
                        ("orvani-shield-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini"))
                           .string();
        std::filesystem::remove(settingsFile);
        proxy = std::make_unique<CShieldProxy>(std::move(fake), settingsFile,
                                               [this](const std::string& name, std::uint32_t limitMs) {
                                                   follows.push_back({name, limitMs});
                                                   return followAnswer;
                                               });
    }
    ~ShieldProxyTest() override { std::filesystem::remove(settingsFile); }

    // Opens the port and forgets what opening wrote, so a test sees Detect's
    // steps alone.
    void Open() {
        ASSERT_TRUE(proxy->OpenPort("ttyACM0"));
        line->ClearWrites();
        // The virtual clock is shared by every case of a looping test and never reset, so timings
        // are measured from this mark.
        start = clock.NowMs();
    }

    platform::VirtualClock clock;
    platform::ScopedClock scoped{clock};
    CFakeSerialLine* line = nullptr;
    std::string settingsFile;
    std::unique_ptr<CShieldProxy> proxy;
    std::vector<std::pair<std::string, std::uint32_t>> follows;
    std::optional<std::string> followAnswer;
    std::uint64_t start = 0;
};

TEST_F(ShieldProxyTest, OpenPortSetsUpTheLineWithoutTouchingTheResetLines) {
    ASSERT_TRUE(proxy->OpenPort("ttyACM0"));
    EXPECT_EQ(line->LineEvents(), (std::vector<std::string>{"open ttyACM0", "baud 9600", "purge"}));
    EXPECT_EQ(line->Handshake(), CSerial::kHandshakeOff);
    EXPECT_EQ(line->EventMask(), CSerial::kEventBreak);
    EXPECT_EQ(line->ReadTimeoutMode(), CSerial::kReadBlocking);
    EXPECT_EQ(clock.NowMs(), 0u);  // no settling wait
    EXPECT_EQ(proxy->PortName(), "ttyACM0");
    // Before Connect the link waits 1000 ms for a reply and sends unpaced; Connect changes these
    // to 250 ms and 5 ms, as the connect test checks.
    EXPECT_EQ(proxy->Link().ReplyTimeoutMs(), 1000);
    EXPECT_EQ(proxy->Link().SendPacingMs(), 0);
}

// One boot loader: how the board answers the probes, what the PC wrote, at
// which baud rates, and what the board is then called.
struct DetectCase {
    const char* what;
    std::function<void(CFakeSerialLine&)> script;
    // Every byte Detect wrote, in order; the reset pulses are line events and do not appear here.
    std::string written;
    // One rate per byte of written, as built by Bauds.
    std::vector<std::uint32_t> bauds;
    BootLoader bootLoader;
    const char* name;
    const char* detail;
    bool touched;  // found after the 1200-baud touch and the port follow
};

// The four reset probes unanswered.
void NoResetProbeAnswers(CFakeSerialLine& l) { l.Silence().Silence().Silence().Silence(); }

std::vector<DetectCase> DetectCases() {
    // Each touched case begins with the four unanswered reset probes, so their bytes prefix its
    // expected writes.
    const std::string touchPrefix = kResetProbeBytes;
    // Cases differ in the first probe that gets an answer: the earlier probes are scripted silent
    // and Detect writes nothing after the answered one, so written and bauds end there. The 9600
    // runs of the touched cases are bytes written on the reopened port.
    return {
        {"stk500 v1 at 57600",
         [](CFakeSerialLine& l) { l.Reply("\x14\x10").Reply("\x14" "AVR ISP\x10"); }, "0 1 ",
         Bauds({{57600, 4}}), BootLoader::kAtmega328, "AVR/Arduino", "(atmega328)", false},
        {"stk500 v1 at 19200",
         [](CFakeSerialLine& l) { l.Silence().Reply("\x14\x10").Reply("\x14" "AVR ISP\x10"); }, "0 0 1 ",
         Bauds({{57600, 2}, {19200, 4}}), BootLoader::kAtmega168, "AVR/Arduino", "(atmega168)", false},
        {"optiboot", [](CFakeSerialLine& l) { l.Silence().Silence().Reply("\x14\x03\x10"); },
         std::string("0 0 A\x81 "), Bauds({{57600, 2}, {19200, 2}, {115200, 3}}), BootLoader::kOptiboot,
         "AVR/Arduino UNO", "(optiboot)", false},
        {"stk500 v2",
         [](CFakeSerialLine& l) { l.Silence().Silence().Silence().Reply(Message(0x03, {0x00, 0x02})); },
         kResetProbeBytes, kResetProbeBauds, BootLoader::kStk500v2, "AVR/Arduino Mega", "(stk500v2)", false},
        {"caterina",
         [](CFakeSerialLine& l) {
             NoResetProbeAnswers(l);
             // Each of the two replies answers one of the two 9600-baud bytes written on the
             // reopened port.
             l.Reply("?").Reply("CATERIN");
         },
         touchPrefix + "!S", Bauds({{57600, 2}, {19200, 2}, {115200, 11}, {9600, 2}}), BootLoader::kCaterina,
         "AVR/Arduino Leonardo", "(caterina)", true},
        {"samba",
         [](CFakeSerialLine& l) {
             NoResetProbeAnswers(l);
             // The first probe on the reopened port is left silent and the next answered, so this
             // case writes one byte at 9600 and then two at 115200.
             l.Silence().Reply("\n\r");
         },
         touchPrefix + "!N#", Bauds({{57600, 2}, {19200, 2}, {115200, 11}, {9600, 1}, {115200, 2}}),
         BootLoader::kSamba, "SAM3/Arduino Due", "(samba)", true},
        {"zeroboot",
         [](CFakeSerialLine& l) {
             NoResetProbeAnswers(l);
             // Both earlier probes on the reopened port are silent, so Detect goes on to the
             // stk500v2 query at 115200, answered with a different body from the stk500 v2 case.
             l.Silence().Silence().Reply(Message(0x03, {0x00, 0x01}));
         },
         touchPrefix + "!N#" + kGetParameter,
         Bauds({{57600, 2}, {19200, 2}, {115200, 11}, {9600, 1}, {115200, 2 + kGetParameter.size()}}),
         BootLoader::kZeroboot, "SAMD21/Arduino Zero", "(zeroboot)", true},
        {"nothing",
         [](CFakeSerialLine& l) {
             NoResetProbeAnswers(l);
             // All three probes on the reopened port are silent too: Detect fails, with the same
             // writes as the zeroboot case.
             l.Silence().Silence().Silence();
         },
         touchPrefix + "!N#" + kGetParameter,
         Bauds({{57600, 2}, {19200, 2}, {115200, 11}, {9600, 1}, {115200, 2 + kGetParameter.size()}}),
         BootLoader::kNone, "", "", true},
    };
}

TEST_F(ShieldProxyTest, DetectProbesTheBootLoadersInOrderAtTheirBaudRates) {
    // Each case reopens the port and clears the follow record, so writes, rates and the follow
    // count belong to that case alone.
    for (const DetectCase& c : DetectCases()) {
        SCOPED_TRACE(c.what);
        Open();
        follows.clear();
        c.script(*line);
        // Detect reports success exactly when a boot loader other than kNone is expected.
        EXPECT_EQ(proxy->Detect(), c.bootLoader != BootLoader::kNone);
        EXPECT_EQ(line->WrittenBytes(), c.written);
        EXPECT_EQ(line->WrittenBauds(), c.bauds);
        EXPECT_EQ(proxy->GetDeviceName(), c.name);
        EXPECT_EQ(proxy->GetDeviceDetail(), c.detail);
        EXPECT_EQ(proxy->DetectedBootLoader(), c.bootLoader);
        // ScriptDone shows Detect consumed every scripted reply and silence, so no probe was
        // skipped or added.
        EXPECT_TRUE(line->ScriptDone());
        EXPECT_EQ(proxy->Link().ReplyTimeoutMs(), 1000);
        ASSERT_EQ(follows.size(), c.touched ? 1u : 0u);
        if (c.touched) {
            EXPECT_EQ(follows[0].first, "ttyACM0");
            // A touched board is given 10000 ms to reappear.
            EXPECT_EQ(follows[0].second, 10000u);
        }
        // Leftover script is dropped and the port closed before the next case opens it again.
        line->ClearScript();
        proxy->ClosePort();
    }
}

TEST_F(ShieldProxyTest, EveryResetPulsesTheLinesAtTheProbesBaudRateThenTheBoardIsTouchedAt1200) {
    Open();
    // The last case finds nothing, so every probe runs and every reset and the touch appear in the
    // events.
    DetectCases().back().script(*line);
    // Here Detect spends 4 * 200 + 4 * 500 + 50 + 3 * 1000 = 5850 ms of virtual time, checked
    // below.
    EXPECT_FALSE(proxy->Detect());
    const std::vector<std::string> expected = Concat({
        {"baud 57600"}, kReset, {"baud 19200"}, kReset, {"baud 115200"}, kReset, {"baud 115200"}, kReset,
        // The touch, the board followed (it stays where it was), reopened.
        {"baud 1200", "escape 4", "escape 6", "escape 3", "escape 5", "close"},
        {"open ttyACM0", "baud 9600", "purge", "baud 9600", "purge"},
        {"baud 9600", "baud 115200", "baud 115200"},
    });
    EXPECT_EQ(line->LineEvents(), expected);
    // Four resets of 50 + 150 ms, four probes waiting 500 ms, the touch's
    // 50 ms, then three probes at the reopened port's 1000 ms.
    EXPECT_EQ(clock.NowMs() - start, 4 * 200u + 4 * 500u + 50u + 3 * 1000u);
}

TEST_F(ShieldProxyTest, ABoardThatReappearsUnderANewNameIsOpenedThereAfterSomeTries) {
    Open();
    NoResetProbeAnswers(*line);
    line->Reply("?").Reply("CATERIN");
    // The board comes back under another name, which Detect must open in place of the old one.
    followAnswer = "ttyACM1";
    line->FailOpen(platform::kErrorFileNotFound, 2);  // not ready at once
    ASSERT_TRUE(proxy->Detect());
    EXPECT_EQ(proxy->GetDeviceDetail(), "(caterina)");
    EXPECT_EQ(proxy->PortName(), "ttyACM1");
    EXPECT_EQ(line->OpenedName(), "ttyACM1");
    const auto events = line->LineEvents();
    const auto close = std::find(events.begin(), events.end(), "close");
    // The four events from the close show the two failed opens of the new name before the third
    // succeeds.
    ASSERT_NE(close, events.end());
    EXPECT_EQ(std::vector<std::string>(close, close + 4),
              (std::vector<std::string>{"close", "open ttyACM1 failed", "open ttyACM1 failed", "open ttyACM1"}));
}

TEST_F(ShieldProxyTest, ABoardThatNeverComesBackEndsDetectWithThePortClosed) {
    struct Case {
        const char* what;
        std::optional<std::string> reappears;
        std::size_t opens;
        std::string lastOpen;
    };
    // With no new name only the old port is tried, once; with a new name that never opens, Detect
    // gives up after 30 tries.
    const Case cases[] = {
        {"not seen again", std::nullopt, 1, "open ttyACM0 failed"},
        {"new port never opens", "ttyACM1", 30, "open ttyACM1 failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        NoResetProbeAnswers(*line);
        followAnswer = c.reappears;
        // Without a count every open fails, until FailOpen(0) below clears it for the next case.
        line->FailOpen(platform::kErrorFileNotFound);
        EXPECT_FALSE(proxy->Detect());
        // Detect leaves the port closed and no device named; no ClosePort is needed before the
        // next case.
        EXPECT_FALSE(line->Opened());
        EXPECT_EQ(proxy->GetDeviceName(), "");
        const auto events = line->LineEvents();
        EXPECT_EQ(static_cast<std::size_t>(std::count(events.begin(), events.end(), c.lastOpen)), c.opens);
        EXPECT_EQ(events.back(), c.lastOpen);
        EXPECT_TRUE(line->ScriptDone());
        line->FailOpen(0);
    }
}

// The module's answers to identification through the bridge, for "C".
void ModuleAnswers(CFakeSerialLine& l, char identification = 'C') {
    // Four replies, one per byte Connect writes for the module, "bbx "; the last is the
    // identification character that becomes the device detail: 'C' gives "Orvani Rev 2", 'K' gives
    // "Orvani 3 Rev 2".
    l.Reply("?").Reply("o").Reply("x").Reply(static_cast<std::uint8_t>(identification));
}

// How the found boot loader is left, and the bridge entered.
struct ConnectCase {
    const char* what;
    std::size_t detectCase;  // index into DetectCases()
    std::function<void(CFakeSerialLine&)> script;
    std::string written;  // before the module's identification "bbx "
    std::uint32_t bootLoaderBaud;  // of the bytes that leave the boot loader
    std::uint32_t bridgeBaud;      // of the bytes to the bridge and the module
    // True when leaving the boot loader makes the board reappear, so the port is followed and
    // reopened.
    bool followed;
};

// The lengths are given because the strings hold NUL bytes, which would otherwise end them: 9 and
// 11 bytes.
const std::string kMarkerRead = std::string("U\0\0 t\0\x02" "E ", 9);
const std::string kMarkerWrite = std::string("U\0\0 d\0\x02" "EBb ", 11);

std::vector<ConnectCase> ConnectCases() {
    // The bridge's answers: 0xCC to the 0xBB escape and 0xEE to the 0xDD escape, as the escape
    // tests also script them.
    const auto bridge = [](CFakeSerialLine& l) { l.Reply(0xCC).Reply(0xEE); };
    const auto marker = [](CFakeSerialLine& l) {
        // No escape answers are scripted here: started from the marker, Connect writes no 0xBB or
        // 0xDD.
        l.Reply("\x14\x10").Reply("\x14" "BB\x10").Reply("\x14\x10").Reply("\x14\x10").Reply("\x14\x10");
        l.Reply("\x14" "Bb\x10").Reply("\x14\x10");
    };
    return {
        // Started from the marker, the bridge relays at the boot loader's rate.
        {"EEPROM marker at 57600", 0, marker, kMarkerRead + kMarkerWrite + kMarkerRead + "Q ", 57600, 57600, false},
        {"EEPROM marker at 19200", 1, marker, kMarkerRead + kMarkerWrite + kMarkerRead + "Q ", 19200, 19200, false},
        {"marker not installed: as optiboot", 1,
         [bridge](CFakeSerialLine& l) {
             // A marker read whose answer is not the installed marker makes Connect fall back to
             // the optiboot way: "Q ", then both escapes at 9600.
             l.Reply("\x14\x10").Reply("\x14\xFF\xFF\x10");
             bridge(l);
         },
         kMarkerRead + "Q \xBB\xDD", 19200, 9600, false},
        {"optiboot", 2, bridge, "Q \xBB\xDD", 115200, 9600, false},
        {"stk500 v2", 3,
         [bridge](CFakeSerialLine& l) {
             l.Reply(Message(0x11, {0x00}));
             bridge(l);
         },
         kLeaveV2 + "\xBB\xDD", 115200, 9600, false},
        {"caterina", 4,
         [bridge](CFakeSerialLine& l) {
             // One reply to the boot loader's exit byte, after which the board reappears under
             // ttyACM1.
             l.Reply("\r");
             bridge(l);
         },
         "E\xBB\xDD", 9600, 9600, true},
        {"samba", 5, bridge, "W400E0A04,5A00010B#W400E1A00,A500000D#\xBB\xDD", 115200, 9600, true},
        {"zeroboot", 6,
         [bridge](CFakeSerialLine& l) {
             l.Reply(Message(0x11, {0x00}));
             bridge(l);
         },
         kLeaveV2 + "\xBB\xDD", 115200, 9600, true},
    };
}

TEST_F(ShieldProxyTest, ConnectLeavesEachBootLoaderEntersTheBridgeAndIdentifiesTheModule) {
    // Built once and indexed by each connect case's detectCase.
    const auto detectCases = DetectCases();
    for (const ConnectCase& c : ConnectCases()) {
        SCOPED_TRACE(c.what);
        Open();
        detectCases[c.detectCase].script(*line);
        ASSERT_TRUE(proxy->Detect());
        // Writes and follows left by Detect are cleared so only Connect's are checked.
        line->ClearWrites();
        follows.clear();
        followAnswer = c.followed ? std::optional<std::string>("ttyACM1") : std::nullopt;
        c.script(*line);
        ModuleAnswers(*line);
        ASSERT_TRUE(proxy->Connect());
        EXPECT_EQ(line->WrittenBytes(), c.written + "bbx ");
        const auto bauds = line->WrittenBauds();
        // Everything before the first escape goes to the boot loader.
        const std::size_t leave = std::min(c.written.find('\xBB'), c.written.size());
        // find gives npos when written holds no escape, as in the marker cases; min then counts
        // every written byte as boot loader traffic, and "bbx " runs at bridgeBaud, the same rate
        // there.
        for (std::size_t i = 0; i < bauds.size(); ++i) {
            EXPECT_EQ(bauds[i], i < leave ? c.bootLoaderBaud : c.bridgeBaud) << "byte " << i;
        }
        EXPECT_EQ(proxy->GetDeviceName(), "Orvani Shield/Bridge");
        EXPECT_EQ(proxy->GetDeviceDetail(), "Orvani Rev 2");
        // Once connected, replies are awaited 250 ms and each byte is paced by 5 ms.
        EXPECT_EQ(proxy->Link().ReplyTimeoutMs(), 250);
        EXPECT_EQ(proxy->Link().SendPacingMs(), 5);
        EXPECT_TRUE(line->ScriptDone());
        EXPECT_EQ(follows.size(), c.followed ? 1u : 0u);
        if (c.followed) {
            // Reopened where the sketch came up, with the lines raised.
            const auto events = line->LineEvents();
            const auto reopened = std::find(events.begin(), events.end(), "open ttyACM1");
            ASSERT_NE(reopened, events.end());
            EXPECT_EQ(*(reopened - 1), "close");
            // Of the events after the open, the first two are OpenPort's own baud and purge; the
            // next three set the bridge rate and raise both lines.
            EXPECT_EQ(std::vector<std::string>(reopened + 3, reopened + 6),
                      (std::vector<std::string>{"baud 9600", "escape 3", "escape 5"}));
            EXPECT_EQ(proxy->PortName(), "ttyACM1");
        }
        line->ClearScript();
        proxy->ClosePort();
    }
}

TEST_F(ShieldProxyTest, TheBridgeEscapesAreRetriedAfterAPurgeAndPaced) {
    Open();
    DetectCases()[2].script(*line);  // optiboot
    ASSERT_TRUE(proxy->Detect());
    line->ClearWrites();
    // The first 0xBB try gets silence, the second a wrong byte, the third 0xCC; the first 0xDD try
    // gets silence, the second 0xEE: three and two escape writes.
    line->Silence().Reply(0x00).Reply(0xCC).Silence().Reply(0xEE);
    ModuleAnswers(*line, 'K');
    const int purges = line->Purges();
    ASSERT_TRUE(proxy->Connect());
    EXPECT_EQ(line->WrittenBytes(), "Q \xBB\xBB\xBB\xDD\xDD" "bbx ");
    // Each escape try purges first; one more purge after the bridge answered.
    EXPECT_EQ(line->Purges() - purges, 5 + 1);
    // Gaps index the written bytes: 0 and 1 are "Q ", 2 to 4 the 0xBB tries, 5 and 6 the 0xDD
    // tries, 7 onward the module bytes.
    const auto gaps = line->Gaps();
    EXPECT_EQ(gaps[2], 20u);         // before the first 0xBB
    EXPECT_EQ(gaps[3], 100u);        // the silent try waited 100 ms
    EXPECT_EQ(gaps[5], 20u);         // before the first 0xDD
    EXPECT_EQ(gaps[7], 500u + 5u);   // settling, then the 5 ms pacing
    EXPECT_EQ(gaps[8], 5u);
    EXPECT_EQ(proxy->GetDeviceDetail(), "Orvani 3 Rev 2");
}

TEST_F(ShieldProxyTest, ABridgeThatNeverAnswersFailsConnectAfterFiveEscapes) {
    Open();
    DetectCases()[2].script(*line);
    ASSERT_TRUE(proxy->Detect());
    line->ClearWrites();
    // Five silent 0xBB tries use up the first escape.
    for (int i = 0; i < 5; ++i) line->Silence();
    EXPECT_FALSE(proxy->Connect());
    EXPECT_EQ(platform::LastError(), platform::kErrorTimeout);
    EXPECT_EQ(line->WrittenBytes(), "Q \xBB\xBB\xBB\xBB\xBB");
    // The board keeps its name, for the message that offers the manual update.
    EXPECT_EQ(proxy->GetDeviceName(), "AVR/Arduino UNO");
    EXPECT_TRUE(line->ScriptDone());

    // The second escape running out fails the same way.
    proxy->ClosePort();
    Open();
    DetectCases()[2].script(*line);
    ASSERT_TRUE(proxy->Detect());
    line->ClearWrites();
    // The first escape passes; all five 0xDD tries then get a wrong byte.
    line->Reply(0xCC);
    for (int i = 0; i < 5; ++i) line->Reply(0x00);
    EXPECT_FALSE(proxy->Connect());
    EXPECT_EQ(platform::LastError(), platform::kErrorCanNotComplete);
    EXPECT_EQ(line->WrittenBytes(), "Q \xBB\xDD\xDD\xDD\xDD\xDD");
}

TEST_F(ShieldProxyTest, ABridgeWithoutAModuleBehindItFailsConnect) {
    Open();
    DetectCases()[2].script(*line);
    ASSERT_TRUE(proxy->Detect());
    line->ClearWrites();
    // The module stays silent to both breaks.
    line->Reply(0xCC).Reply(0xEE).Silence().Silence();
    EXPECT_FALSE(proxy->Connect());
    // The first break is sent once more at once.
    EXPECT_EQ(line->WrittenBytes(), "Q \xBB\xDD" "bb");
    EXPECT_EQ(proxy->GetDeviceName(), "Orvani Shield/Bridge");
    EXPECT_EQ(proxy->GetDeviceDetail(), "VR Module N/A");

    // Noise where the identification character belongs names no module.
    proxy->ClosePort();
    Open();
    DetectCases()[2].script(*line);
    ASSERT_TRUE(proxy->Detect());
    line->Reply(0xCC).Reply(0xEE);
    // 0xA5 in the identification place.
    ModuleAnswers(*line, static_cast<char>(0xA5));
    EXPECT_FALSE(proxy->Connect());
    EXPECT_EQ(proxy->GetDeviceDetail(), "VR Module N/A");
}

TEST_F(ShieldProxyTest, ABoardThatDoesNotComeBackAfterItsBootLoaderFailsConnect) {
    Open();
    DetectCases()[4].script(*line);  // caterina
    ASSERT_TRUE(proxy->Detect());
    // The caterina exit is answered, but every reopen fails, so Connect cannot follow the board.
    line->Reply("\r");
    line->FailOpen(platform::kErrorFileNotFound);
    EXPECT_FALSE(proxy->Connect());
    EXPECT_FALSE(line->Opened());
}

TEST_F(ShieldProxyTest, WithoutABootLoaderConnectOnlySetsTheBridgeBaudRate) {
    Open();
    // Without Detect no boot loader is known, so Connect writes only the module bytes, all at the
    // bridge's 9600.
    ModuleAnswers(*line);
    ASSERT_TRUE(proxy->Connect());
    EXPECT_EQ(line->WrittenBytes(), "bbx ");
    EXPECT_EQ(line->WrittenBauds(), Bauds({{9600, 4}}));
}

TEST_F(ShieldProxyTest, CommandsTravelAsOnTheDirectLinkPacedFiveMsWhileConnected) {
    Open();
    ModuleAnswers(*line);
    ASSERT_TRUE(proxy->Connect());
    line->ClearWrites();
    ASSERT_TRUE(proxy->SendCommand('t', std::vector<std::int32_t>{2, 5}));
    // Arguments go as 'A' plus their value: 2 and 5 become 'C' and 'F'.
    EXPECT_EQ(line->WrittenBytes(), "tCF");
    EXPECT_EQ(line->Gaps(), (std::vector<std::uint64_t>{5, 5, 55}));

    line->ClearWrites();
    line->Reply("@Ba");
    std::int32_t values[3] = {};
    // '@' and 'B' come back as their distance from 'A', -1 and 1, and the third value as the raw
    // byte 0x61, although the call returns false.
    EXPECT_FALSE(proxy->ReceiveArguments(values));
    EXPECT_EQ(values[0], -1);
    EXPECT_EQ(values[1], 1);
    EXPECT_EQ(values[2], 0x61);
    // The pulls keep the pacing: the bridge takes one byte at a time.
    EXPECT_EQ(line->Gaps(), (std::vector<std::uint64_t>{5, 5, 5}));
    EXPECT_EQ(proxy->Link().SendPacingMs(), 5);

    std::uint8_t reply = 0;
    // Nothing is scripted, so the 30 ms wait runs out.
    EXPECT_FALSE(proxy->ReceiveReply(reply, 30));
    EXPECT_EQ(platform::LastError(), platform::kErrorWaitTimeout);
}

TEST_F(ShieldProxyTest, ControlModeIsTheBreakSequenceAndLeavingAlsoEndsTheBridge) {
    Open();
    line->Reply("?").Reply("o");
    // Entering writes two breaks, each answered.
    EXPECT_TRUE(proxy->EnterControlMode());
    EXPECT_EQ(line->WrittenBytes(), "bb");

    line->ClearWrites();
    line->Reply("?").Reply("o");
    // Leaving writes the two breaks and then '?', which ends the bridge, after a 200 ms wait.
    EXPECT_TRUE(proxy->LeaveControlMode());
    EXPECT_EQ(line->WrittenBytes(), "bb?");
    EXPECT_EQ(line->Gaps().back(), 200u);

    // A module that does not answer: the bridge is still left.
    line->ClearWrites();
    line->Silence();
    EXPECT_FALSE(proxy->LeaveControlMode());
    // The first break gets silence, so the second is not sent; '?' still goes out.
    EXPECT_EQ(line->WrittenBytes(), "b?");
}

TEST_F(ShieldProxyTest, NoBridgeDownloadAndTheLanguageStaysOnThePc) {
    // LastError is cleared so the not-supported code is seen to come from UpdateBridge.
    platform::SetLastError(0);
    EXPECT_FALSE(proxy->UpdateBridge("/nonexistent/bridge.hex", nullptr));
    EXPECT_EQ(platform::LastError(), platform::kErrorNotSupported);
    EXPECT_FALSE(proxy->GetBridgeFile().has_value());
    EXPECT_TRUE(proxy->SignalPrompt(true));

    std::uint8_t language = 9;
    // With a fresh settings file the language loads as 0, overwriting 9; the stored 3 is read back
    // without any byte on the line.
    EXPECT_TRUE(proxy->LoadLanguage(language));
    EXPECT_EQ(language, 0);
    EXPECT_TRUE(proxy->StoreLanguage(3));
    EXPECT_TRUE(proxy->LoadLanguage(language));
    EXPECT_EQ(language, 3);
    EXPECT_EQ(line->WrittenBytes(), "");
}

}  // namespace
