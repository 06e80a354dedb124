// The direct link over a scripted line on the virtual clock.
#include "desk/link/drumo_proxy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "tests/support/fake_serial_line.h"

namespace {

// Tests the direct link proxy over the scripted fake line on a virtual clock. The fixture moves
// the fake into the proxy, keeps a raw pointer to check what was written and when, and gives each
// test its own settings file in the temp folder. That file is removed before and after the test.
// Tests trace OpenPort's line setup, paced command bytes with their pauses, reply and argument
// reads, the break-and-identify Detect sequence, control mode and the language kept in the
// settings file, and show that the bridge calls are refused or succeed doing nothing.
class DrumoProxyTest : public ::testing::Test {
protected:
    DrumoProxyTest() {
        auto fake = std::make_unique<CFakeSerialLine>();
        line = fake.get();
        // The process id and test name keep tests and parallel runs from sharing a file, and
        // removing it first means LoadLanguage starts with no file.
        settingsFile = (std::filesystem::temp_directory_path() /
                        ("orvani-drumo-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini"))
                           .string();
        std::filesystem::remove(settingsFile);
        proxy = std::make_unique<CDrumoProxy>(std::move(fake), settingsFile);
    }
    ~DrumoProxyTest() override { std::filesystem::remove(settingsFile); }

    platform::VirtualClock clock;
    platform::ScopedClock scoped{clock};
    CFakeSerialLine* line = nullptr;
    std::string settingsFile;
    std::unique_ptr<CDrumoProxy> proxy;
};

TEST_F(DrumoProxyTest, OpenPortSetsUpTheLineRaisesRtsThenDtrAndSettles) {
    ASSERT_TRUE(proxy->OpenPort("ttyUSB0"));
    EXPECT_EQ(line->OpenedName(), "ttyUSB0");
    EXPECT_EQ(line->BaudRate(), 9600u);
    EXPECT_EQ(line->Handshake(), CSerial::kHandshakeOff);
    // RTS is raised before DTR; the open then takes 500 ms on the clock and one purge.
    EXPECT_EQ(line->Escapes(), (std::vector<int>{CSerial::kSetRts, CSerial::kSetDtr}));
    EXPECT_EQ(line->EventMask(), CSerial::kEventBreak);
    EXPECT_EQ(line->ReadTimeoutMode(), CSerial::kReadBlocking);
    EXPECT_EQ(clock.NowMs(), 500u);
    EXPECT_EQ(line->Purges(), 1);
}

TEST_F(DrumoProxyTest, OpenPortFailureLeavesTheSerialError) {
    // The open error reaches LastError unchanged and the line stays closed.
    line->FailOpen(platform::kErrorAccessDenied);
    EXPECT_FALSE(proxy->OpenPort("ttyUSB0"));
    EXPECT_EQ(platform::LastError(), platform::kErrorAccessDenied);
    EXPECT_FALSE(line->Opened());
}

// A line that opens but cannot be set up.
class RefusingSetupLine : public CFakeSerialLine {
public:
    // Every Setup fails after Open has succeeded, so OpenPort must close the line again and keep
    // Setup's error.
    ErrorCode Setup(std::uint32_t, int, int, int) override { return StoreError(platform::kErrorInvalidParameter); }
};

TEST(DrumoProxySetupTest, APortThatCannotBeSetUpIsClosedAgain) {
    platform::VirtualClock clock;
    platform::ScopedClock scoped(clock);
    auto fake = std::make_unique<RefusingSetupLine>();
    RefusingSetupLine* line = fake.get();
    CDrumoProxy proxy(std::move(fake), "/nonexistent/Settings.ini");
    EXPECT_FALSE(proxy.OpenPort("ttyUSB0"));
    EXPECT_EQ(platform::LastError(), platform::kErrorInvalidParameter);
    EXPECT_FALSE(line->Opened());
}

// Arguments go out as value + 0x41 with no markers: 23 is 'X', 8 is 'I', 21 is 'V', -1 is '@'.
struct PauseCase {
    char command;
    std::vector<std::int32_t> values;
    std::string bytes;
    // Milliseconds before each byte written: pacing 2, plus 50 after the
    // arguments the module needs time for.
    std::vector<std::uint64_t> gaps;
};

TEST_F(DrumoProxyTest, SendCommandPacesEveryByteAndPausesAfterTheListedArguments) {
    // A 52 ms gap shows the 50 ms pause after the byte before it: after 't''s first argument,
    // after the second argument of '~' with 23 or 8 (not 21) and of 'p'. A pause after the last
    // byte shows in no gap, so the next test reads the clock.
    const PauseCase cases[] = {
        {'t', {2, 5}, "tCF", {2, 2, 52}},
        {'~', {23, 1, 4}, "~XBE", {2, 2, 2, 52}},
        {'~', {8, 1, 4}, "~IBE", {2, 2, 2, 52}},
        {'~', {21, 1, 4}, "~VBE", {2, 2, 2, 2}},
        {'c', {3}, "cD", {2, 2}},
        {'p', {-1, 3, 0}, "p@DA", {2, 2, 52, 2}},
        {'k', {-1, 2}, "k@C", {2, 2, 2}},
        {'x', {}, "x", {2}},
    };
    int bytes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        bytes += static_cast<int>(c.bytes.size());
        line->ClearWrites();
        ASSERT_TRUE(proxy->SendCommand(c.command, c.values));
        EXPECT_EQ(line->WrittenBytes(), c.bytes);
        EXPECT_EQ(line->Gaps(), c.gaps);
    }
    // Each byte is flushed before the next.
    EXPECT_EQ(line->Flushes(), bytes);
}

TEST_F(DrumoProxyTest, TheServicePauseAfterTheLastArgumentStillElapses) {
    ASSERT_TRUE(proxy->SendCommand('~', std::vector<std::int32_t>{23, 1, 4}));
    // 108 ms: three paced bytes at 2 ms, 50 after the second argument, 2 for the last, then 50
    // more after it.
    EXPECT_EQ(clock.NowMs(), 2u + 2 + 2 + 50 + 2 + 50);
}

TEST_F(DrumoProxyTest, SendCommandPurgesFirstAndStopsAtAFailedByte) {
    // Noise sits in the input and the second write fails; one purge is done, only "g" is written
    // and the write's error is kept.
    line->Noise("zz").FailWrite(1, platform::kErrorGenFailure);
    EXPECT_FALSE(proxy->SendCommand('g', std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(line->WrittenBytes(), "g");
    EXPECT_EQ(platform::LastError(), platform::kErrorGenFailure);
    EXPECT_EQ(line->Purges(), 1);
}

TEST_F(DrumoProxyTest, ArgumentMinusOneTravelsAs0x40) {
    // -1 + 0x41 is 0x40.
    ASSERT_TRUE(proxy->SendCommand('o', std::vector<std::int32_t>{-1}));
    EXPECT_EQ(line->WrittenBytes(), std::string("o\x40"));
}

TEST_F(DrumoProxyTest, ReceiveReplyWaitsTenthsAndReportsAWaitTimeout) {
    std::uint8_t reply = 0;
    EXPECT_FALSE(proxy->ReceiveReply(reply, 30));
    EXPECT_EQ(platform::LastError(), platform::kErrorWaitTimeout);
    EXPECT_EQ(clock.NowMs(), 3000u);

    // A reply at 2999 ms falls just inside the 3000 ms limit.
    line->Reply("o", 2999);
    EXPECT_TRUE(proxy->ReceiveReply(reply, 30));
    EXPECT_EQ(reply, 'o');
}

TEST_F(DrumoProxyTest, ReceiveReplyWithANegativeTimeoutWaitsWithoutLimit) {
    line->Reply("o", 3'600'000);
    std::uint8_t reply = 0;
    EXPECT_TRUE(proxy->ReceiveReply(reply, -1));
    EXPECT_EQ(reply, 'o');
    EXPECT_EQ(clock.NowMs(), 3'600'000u);
    EXPECT_EQ(line->ScriptFaults(), 0);
}

TEST_F(DrumoProxyTest, ReceiveReplyKeepsOtherSerialErrors) {
    // Errors other than a timeout pass through unchanged.
    line->ReadError(platform::kErrorDeviceNotConnected);
    std::uint8_t reply = 0;
    EXPECT_FALSE(proxy->ReceiveReply(reply, 30));
    EXPECT_EQ(platform::LastError(), platform::kErrorDeviceNotConnected);
}

TEST_F(DrumoProxyTest, ReceiveArgumentsPullsUnpacedAndRestoresThePacing) {
    // Each argument is requested by writing a space with no pacing gap: '@' gives -1, 'A' 0 and
    // '`' (0x60) 31. Pacing returns to 2 ms afterwards.
    line->Reply("@A`");
    std::int32_t values[3] = {};
    ASSERT_TRUE(proxy->ReceiveArguments(values));
    EXPECT_EQ(values[0], -1);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 31);
    EXPECT_EQ(line->WrittenBytes(), "   ");
    EXPECT_EQ(line->Gaps(), (std::vector<std::uint64_t>{0, 0, 0}));
    EXPECT_EQ(proxy->Link().SendPacingMs(), 2);
}

TEST_F(DrumoProxyTest, ReceiveArgumentsHandsBackTheByteThatEndedIt) {
    // 'B' gives 1; 'a' is outside the range and is stored as it came in the next slot, the third
    // keeps 7, and the call fails.
    line->Reply("Ba");
    std::int32_t values[3] = {7, 7, 7};
    EXPECT_FALSE(proxy->ReceiveArguments(values));
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 0x61);
    EXPECT_EQ(values[2], 7);
    EXPECT_EQ(proxy->Link().SendPacingMs(), 2);
}

TEST_F(DrumoProxyTest, ReceiveArgumentsLeavesThePlaceAsItWasWhenNothingArrived) {
    std::int32_t value = 1234;
    // Nothing arrives: the read gives up after the 1000 ms reply timeout and the value is left as
    // it was.
    EXPECT_FALSE(proxy->ReceiveArguments(std::span<std::int32_t>(&value, 1)));
    EXPECT_EQ(value, 1234);
    EXPECT_EQ(clock.NowMs(), 1000u);  // the reply timeout
    EXPECT_EQ(proxy->Link().SendPacingMs(), 2);
}

struct IdentificationCase {
    char identification;
    const char* name;
    const char* detail;
};

TEST_F(DrumoProxyTest, DetectNamesTheModuleByItsIdentificationCharacter) {
    const IdentificationCase cases[] = {
        {'A', "Drumo", "Rev 0"},    {'C', "Orvani", "Rev 2"},   {'H', "Orvani", "Rev 7"},
        {'I', "Orvani 3", "Rev 0"}, {'K', "Orvani 3", "Rev 2"}, {'M', "Orvani 3", "Rev 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identification);
        line->ClearWrites();
        // Three breaks "b" are answered "?", "o", "o", then "x" must come back as "x", and a space
        // is answered by the identification character. The table maps that character to name and
        // revision, e.g. 'C' to Orvani Rev 2.
        line->Reply("?").Reply("o").Reply("o").Reply("x").Reply(static_cast<std::uint8_t>(c.identification));
        ASSERT_TRUE(proxy->Detect());
        EXPECT_EQ(line->WrittenBytes(), "bbbx ");
        EXPECT_EQ(proxy->GetDeviceName(), c.name);
        EXPECT_EQ(proxy->GetDeviceDetail(), c.detail);
        EXPECT_EQ(proxy->Link().ReplyTimeoutMs(), 1000);
        EXPECT_TRUE(line->ScriptDone());
    }
}

TEST_F(DrumoProxyTest, DetectRetriesAnUnansweredBreakAfter200Ms) {
    // The first break gets silence, so Detect waits the 250 ms detection timeout, pauses 200 ms
    // and breaks again, writing four "b".
    line->Silence().Reply("?").Reply("o").Reply("o").Reply("x").Reply("C");
    ASSERT_TRUE(proxy->Detect());
    EXPECT_EQ(line->WrittenBytes(), "bbbbx ");
    // The first "b" waited the 250 ms detection timeout, then 200 ms pause.
    const auto gaps = line->Gaps();
    EXPECT_EQ(gaps[1], 250u + 200u + 2u);
    EXPECT_EQ(proxy->GetDeviceName(), "Orvani");
}

TEST_F(DrumoProxyTest, DetectRetriesAWrongIdentifyEchoOnce) {
    // A "q" in place of the "x" echo makes Detect send the identify byte once more.
    line->Reply("?").Reply("o").Reply("o").Reply("q").Reply("x").Reply("I");
    ASSERT_TRUE(proxy->Detect());
    EXPECT_EQ(line->WrittenBytes(), "bbbxx ");
    EXPECT_EQ(proxy->GetDeviceName(), "Orvani 3");
}

TEST_F(DrumoProxyTest, DetectFailsAndRestoresTheReplyTimeout) {
    struct Case {
        const char* what;
        void (*script)(CFakeSerialLine&);
        const char* written;
    };
    // Each case's written bytes show where Detect stopped: a "z" after "?" ends at two breaks with
    // no retry, while an unanswered identify is tried twice.
    const Case cases[] = {
        {"silence twice", [](CFakeSerialLine& l) { l.Silence().Silence(); }, "bb"},
        {"no acknowledge", [](CFakeSerialLine& l) { l.Reply("?").Reply("z"); }, "bb"},
        {"second acknowledge missing", [](CFakeSerialLine& l) { l.Reply("?").Reply("o").Silence(); }, "bbb"},
        {"identify unanswered twice",
         [](CFakeSerialLine& l) { l.Reply("?").Reply("o").Reply("o").Silence().Silence(); }, "bbbxx"},
        {"no identification character",
         [](CFakeSerialLine& l) { l.Reply("?").Reply("o").Reply("o").Reply("x").Silence(); }, "bbbx "},
        // Line noise is no identification ("Orvani 3" Rev 92 for 0xA5).
        {"noise for the identification character",
         [](CFakeSerialLine& l) { l.Reply("?").Reply("o").Reply("o").Reply("x").Reply(std::uint8_t{0xA5}); },
         "bbbx "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        line->ClearWrites();
        c.script(*line);
        EXPECT_FALSE(proxy->Detect());
        EXPECT_EQ(line->WrittenBytes(), c.written);
        EXPECT_EQ(proxy->GetDeviceName(), "");
        EXPECT_EQ(proxy->GetDeviceDetail(), "");
        EXPECT_EQ(proxy->Link().ReplyTimeoutMs(), 1000);
        EXPECT_TRUE(line->ScriptDone());
    }
}

TEST_F(DrumoProxyTest, ControlModeIsTheBreakSequence) {
    // Enter sends two breaks, needing "?" then "o"; Leave sends two more and succeeds here on "z"
    // then "o". An "x" in place of "o" makes Enter fail.
    line->Reply("?").Reply("o").Reply("z").Reply("o");
    EXPECT_TRUE(proxy->EnterControlMode());
    EXPECT_TRUE(proxy->LeaveControlMode());
    EXPECT_EQ(line->WrittenBytes(), "bbbb");

    line->Reply("?").Reply("x");
    EXPECT_FALSE(proxy->EnterControlMode());
}

TEST_F(DrumoProxyTest, LanguageIsKeptInTheSettingsFile) {
    std::uint8_t language = 9;
    // With no settings file the language loads as 0 and the call still succeeds.
    EXPECT_TRUE(proxy->LoadLanguage(language));
    EXPECT_EQ(language, 0);  // no file yet

    { std::ofstream(settingsFile) << "[Window]\nX=1\n[Settings]\nKnob=3\n"; }
    EXPECT_TRUE(proxy->StoreLanguage(4));
    EXPECT_TRUE(proxy->LoadLanguage(language));
    EXPECT_EQ(language, 4);
    std::ifstream in(settingsFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("LangVR=4"), std::string::npos);
    EXPECT_NE(text.find("Knob=3"), std::string::npos);
    EXPECT_NE(text.find("X=1"), std::string::npos);
    EXPECT_EQ(line->WrittenBytes(), "");
}

TEST_F(DrumoProxyTest, TheDirectLinkHasNoBridge) {
    // LastError is cleared first, so kErrorNotSupported must come from UpdateBridge itself.
    platform::SetLastError(0);
    EXPECT_FALSE(proxy->UpdateBridge("/nonexistent/bridge.bin", nullptr));
    EXPECT_EQ(platform::LastError(), platform::kErrorNotSupported);
    EXPECT_EQ(line->WrittenBytes(), "");
    EXPECT_FALSE(proxy->GetBridgeFile().has_value());
    EXPECT_EQ(proxy->GetTemplateName(), "");
    // Connect and SignalPrompt succeed on the direct link.
    EXPECT_TRUE(proxy->Connect());
    EXPECT_TRUE(proxy->SignalPrompt(true));
}

}  // namespace
