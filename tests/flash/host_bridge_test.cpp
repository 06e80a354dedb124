// Host boards and the maker's adapter on a scripted line: the exact bytes,
// rates and modem-line changes of each way into the module's boot loader.
#include <gtest/gtest.h>

#include <memory>

#include "common/platform/clock.h"
#include "flash/boot_entry.h"
#include "flash/host_bridge.h"
#include "flash/port_resolution.h"
#include "flash/stk500v2.h"
#include "tests/support/fake_serial_line.h"

namespace flash {
namespace {

// BootLink owns its port object and makes a new one when it reopens a port;
// this one hands every call to a line the test keeps.
class ForwardingSerial final : public CSerial {
public:
    // Holds only a reference, so the CFakeSerialLine must outlive this object; the fixture's
    // lines_ do.
    explicit ForwardingSerial(CFakeSerialLine& line) : CSerial(Variant::kLoader), line_(line) {}
    ErrorCode Open(const std::string& name, std::uint32_t in, std::uint32_t out, bool overlapped,
                   bool skip) override {
        return line_.Open(name, in, out, overlapped, skip);
    }
    ErrorCode Close() override { return line_.Close(); }
    ErrorCode Setup(std::uint32_t baud, int bits, int parity, int stop) override {
        return line_.Setup(baud, bits, parity, stop);
    }
    ErrorCode SetEventMask(std::uint32_t mask) override { return line_.SetEventMask(mask); }
    ErrorCode SetHandshake(int mode) override { return line_.SetHandshake(mode); }
    ErrorCode SetReadTimeouts(int mode, std::uint32_t interval) override {
        return line_.SetReadTimeouts(mode, interval);
    }
    ErrorCode Write(const void* data, std::size_t length, std::uint32_t* written, SerialOverlapped* o,
                    std::uint32_t timeoutMs) override {
        return line_.Write(data, length, written, o, timeoutMs);
    }
    ErrorCode Read(void* buffer, std::size_t length, std::uint32_t* read, SerialOverlapped* o,
                   std::uint32_t timeoutMs) override {
        return line_.Read(buffer, length, read, o, timeoutMs);
    }
    ErrorCode Escape(int code) override { return line_.Escape(code); }
    ErrorCode Purge() override { return line_.Purge(); }
    ErrorCode Flush() override { return line_.Flush(); }
    bool IsOpen() const override { return line_.IsOpen(); }

private:
    CFakeSerialLine& line_;
};

// No port ever vanishes, so following a board reopens the same name.
class StillPorts final : public IPortDirectory {
public:
    explicit StillPorts(std::string hardwareId) : hardwareId_(std::move(hardwareId)) {}
    std::vector<std::string> ListPorts() override { return {"ttyACM0"}; }
    // Every port name gets the same identifier, and that identifier decides the board kind the
    // link detects.
    std::optional<std::string> HardwareId(const std::string&) override { return hardwareId_; }

private:
    std::string hardwareId_;
};

class HostBridgeTest : public ::testing::Test {
protected:
    // clock_ is declared before scoped_, so it exists when ScopedClock installs it; pauses then
    // advance virtual time, which lets tests check exact durations.
    HostBridgeTest() : scoped_(clock_) {}

    // Lines handed out in order, one per port object the link makes.
    std::unique_ptr<BootLink> MakeLink(const std::string& hardwareId) {
        // A fresh directory is made for each link and held by the fixture for the rest of the
        // test.
        ports_ = std::make_unique<StillPorts>(hardwareId);
        auto link = std::make_unique<BootLink>(
            [this]() -> std::unique_ptr<CSerial> {
                // Any port object beyond the third reuses lines_[2].
                CFakeSerialLine& line = made_ < 3 ? lines_[made_] : lines_[2];
                ++made_;
                return std::make_unique<ForwardingSerial>(line);
            },
            *ports_);
        return link;
    }

    static std::string Message(std::uint8_t command, std::vector<std::uint8_t> body) {
        // Turns a framed STK500v2 message into a string, so it can be scripted as a reply or
        // compared with the written bytes.
        const std::vector<std::uint8_t> bytes = stk500v2::BuildMessage(command, body);
        return std::string(bytes.begin(), bytes.end());
    }

    platform::VirtualClock clock_;
    platform::ScopedClock scoped_;
    CFakeSerialLine lines_[3];
    int made_ = 0;
    std::unique_ptr<StillPorts> ports_;
};

TEST(Stk500v2, MessagesAreFramedWithSizeTokenAndXor) {
    EXPECT_EQ(stk500v2::BuildMessage(0x03, {0x91}),
              (std::vector<std::uint8_t>{0x1B, 0x01, 0x00, 0x02, 0x0E, 0x03, 0x91, 0x1B ^ 0x01 ^ 0x02 ^ 0x0E ^ 0x03 ^ 0x91}));
    EXPECT_EQ(stk500v2::BuildMessage(0x11, {}), (std::vector<std::uint8_t>{0x1B, 0x01, 0x00, 0x01, 0x0E, 0x11, 0x04}));
}

TEST_F(HostBridgeTest, SambaBoardIsToldToBootItsSketchThenBridged) {
    auto link = MakeLink("USB\\VID_03EB&PID_6124");
    lines_[0].Silence();                 // no AVR109 answer to "!"
    lines_[0].Reply("\n\r");             // SAM-BA: "#" answered LF, CR
    lines_[1].Reply(0xCC).Reply(0xFF);   // the bridge after the board came back
    ASSERT_TRUE(OpenByName(*link, "ttyACM0"));
    EXPECT_EQ(link->boardKind, 17);
    ASSERT_TRUE(EnterHostBridge(*link));
    // Probing and starting the sketch all go to the first port object, which is closed before the
    // second is opened for the bridge.
    EXPECT_EQ(lines_[0].WrittenBytes(), "!N#W400E0A04,5A00010B#W400E1A00,A500000D#");
    EXPECT_FALSE(lines_[0].IsOpen());
    // The bridge answered the first escape, so only one escape precedes the final byte.
    EXPECT_EQ(lines_[1].WrittenBytes(), "\xBB\xAA");
    EXPECT_EQ(lines_[1].BaudRate(), 9600u);
    EXPECT_EQ(link->replyTimeoutMs, kReplyTimeoutMs);
}

TEST_F(HostBridgeTest, Stk500v2BoardLeavesProgrammingModeThenIsBridged) {
    auto link = MakeLink("USB\\VID_2341&PID_0037");
    lines_[0].Silence();   // "!"
    lines_[0].Silence();   // "#"
    lines_[0].Reply(Message(0x03, {0x00, 0x04})).Reply(Message(0x11, {0x00}));
    // The first escape goes unanswered, so the link sends it again before the final byte.
    lines_[1].Silence().Reply(0xCC).Reply(0xFF);  // the bridge answers the second escape
    ASSERT_TRUE(OpenByName(*link, "ttyACM0"));
    EXPECT_EQ(link->boardKind, 13);
    ASSERT_TRUE(EnterHostBridge(*link));
    // The probe asks for kProbeParameter, then command 0x11 follows with an empty body.
    EXPECT_EQ(lines_[0].WrittenBytes(), "!N#" + Message(0x03, {stk500v2::kProbeParameter}) + Message(0x11, {}));
    EXPECT_EQ(lines_[1].WrittenBytes(), "\xBB\xBB\xAA");
}

TEST_F(HostBridgeTest, BridgeThatNeverAnswersFailsAfterFiveEscapes) {
    auto link = MakeLink("USB\\VID_2341&PID_0036");
    lines_[0].Reply("?").Reply("CATERIN").Reply("\r");
    // One silence per escape: the test expects exactly five tries, then failure.
    for (int i = 0; i < 5; ++i) lines_[1].Silence();
    ASSERT_TRUE(OpenByName(*link, "ttyACM0"));
    EXPECT_FALSE(EnterHostBridge(*link));
    // This board's answers to the first probe change what follows, so its written sequence differs
    // from those of the SAM-BA and STK500v2 boards.
    EXPECT_EQ(lines_[0].WrittenBytes(), "!SE");
    EXPECT_EQ(lines_[1].WrittenBytes(), "\xBB\xBB\xBB\xBB\xBB");
}

TEST_F(HostBridgeTest, TouchResetBoardsGoThrough1200Baud) {
    auto link = MakeLink("USB\\VID_2341&PID_8036");
    // After the 1200-baud touch the first line is closed, so the probes go to the reopened port,
    // where all three stay unanswered.
    for (int i = 0; i < 3; ++i) lines_[1].Silence();  // no boot loader answers after the touch
    ASSERT_TRUE(OpenByName(*link, "ttyACM0"));
    EXPECT_EQ(link->boardKind, 7);
    EXPECT_TRUE(EnterHostBridge(*link)) << "nothing answered: nothing more to do here";
    EXPECT_EQ(lines_[0].BaudRate(), 1200u);
    EXPECT_FALSE(lines_[0].IsOpen());
    // The opening pulse is the same RTS set and clear the plain adapter gets; the four changes
    // after it are the touch itself.
    const std::vector<int> touch = {CSerial::kSetRts, CSerial::kClearRts,                         // opening pulse
                                    CSerial::kClearRts, CSerial::kClearDtr, CSerial::kSetRts, CSerial::kSetDtr};
    EXPECT_EQ(lines_[0].Escapes(), touch);
    EXPECT_EQ(lines_[1].WrittenBytes().substr(0, 3), "!N#");
}

TEST_F(HostBridgeTest, MakersAdapterEntryAndLeaveFrameDtr) {
    auto link = MakeLink("USB\\VID_3A7C&PID_2010&REV_0110");
    // Six scripted replies, the first taken as adapter version 0x11; ScriptDone later shows that
    // entry and leave used them all.
    lines_[0].Reply(0x11).Reply("2").Reply("{").Reply("\r").Reply("\n").Reply("3");
    ASSERT_TRUE(OpenByName(*link, "ttyACM0"));
    EXPECT_EQ(link->boardKind, 23);
    EXPECT_EQ(lines_[0].Handshake(), CSerial::kHandshakeDtrOn);
    BootProtocol protocol(*link);
    ASSERT_TRUE(EnterBootloader(*link, protocol));
    EXPECT_EQ(link->adapterVersion, 0x11);
    ASSERT_TRUE(LeaveBootloader(*link));
    EXPECT_EQ(lines_[0].WrittenBytes(), "12{}3");
    // Entry and leave each drop and raise DTR once, which gives the two clear-and-set pairs.
    EXPECT_EQ(lines_[0].Escapes(), (std::vector<int>{CSerial::kClearDtr, CSerial::kSetDtr, CSerial::kClearDtr,
                                                     CSerial::kSetDtr}));
    EXPECT_TRUE(lines_[0].ScriptDone());
}

TEST_F(HostBridgeTest, PlainAdapterGetsA50MsRtsPulseAtOpening) {
    auto link = MakeLink("USB\\VID_0403&PID_6001&REV_0600");
    const std::uint64_t start = clock_.NowMs();
    ASSERT_TRUE(OpenByName(*link, "ttyACM0"));
    EXPECT_EQ(link->boardKind, 1);
    EXPECT_EQ(lines_[0].OpenedName(), "ttyACM0");
    EXPECT_EQ(lines_[0].BaudRate(), kOpenBaud);
    EXPECT_EQ(lines_[0].Handshake(), CSerial::kHandshakeOff);
    EXPECT_EQ(lines_[0].Escapes(), (std::vector<int>{CSerial::kSetRts, CSerial::kClearRts}));
    // Opening waits exactly two pulse lengths of virtual time, with no other pause counted.
    EXPECT_EQ(clock_.NowMs() - start, 2 * kRtsPulseMs);
    EXPECT_EQ(lines_[0].EventMask(), CSerial::kEventBreak);
    EXPECT_EQ(lines_[0].ReadTimeoutMode(), CSerial::kReadBlocking);
}

}  // namespace
}  // namespace flash
