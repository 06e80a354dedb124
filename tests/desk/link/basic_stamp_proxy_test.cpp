// The BASIC Stamp host over a scripted line on the virtual clock. Every byte
// sent to the Stamp comes back from the line; bytes for the bridge program
// come back a second time from the program.
#include "desk/link/basic_stamp_proxy.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "common/platform/profile_file.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/recording_user_interface.h"
#include "tests/support/temp_folder.h"

namespace {

using Proxy = CBasicStampProxy;

// Tests the BASIC Stamp proxy against a fake serial line whose scripted replies play back on a
// virtual clock, so every wait shows up as exact milliseconds. The fixture moves the fake line
// into the proxy and keeps a raw pointer to it. Helpers script the line's echo, the bridge
// program's second echo and whole Detect conversations before each call. Tests cover port setup,
// probing and version checks, the reset sequence, framed command bytes, control mode and the
// packet-by-packet bridge download, then check the shipped configuration data. Byte strings are
// built from integer lists so that zero and bytes above 0x7F keep their exact value.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes += static_cast<char>(v);
    return bytes;
}

// How one model answers its probe: the probe characters in order and, per
// model, the replies after the line's echo.
struct ModelCase {
    // index is not unique: the 2p appears twice with different replies, so Detect is checked at
    // the same probing position against two replies, each with its own detail.
    int index;  // position in the probing order
    std::string name;
    std::string probe;
    // For the index 0 model, ScriptDetect plays replies[i] after each of the three probe
    // characters and the fourth byte after the closing NUL; every other model gets its whole reply
    // string right after its probe.
    std::string replies;  // one per probe character (the 2: also the version byte)
    std::string detail;
};

// A function-local static, so the table is built once and shared by every test that indexes it,
// such as ModelCases()[6] for the 2px.
const std::vector<ModelCase>& ModelCases() {
    static const std::vector<ModelCase> cases = {
        {0, "BASIC Stamp 2", "BS2", Bytes({0xBE, 0xAD, 0xCE, 0x10}), "Ver 1.0"},
        {1, "BASIC Stamp 2e", "e", "f", "Ver 1.1"},
        {2, "BASIC Stamp 2sx", "X", "Y", "Ver 1.1"},
        {3, "BASIC Stamp 2p", "P", "q", "Ver 1.1"},
        {3, "BASIC Stamp 2p", "P", "R", "Ver 9.2"},
        {4, "BASIC Stamp 2pe", "I", "i", "Ver 1.0"},
        {5, "BASIC Stamp 2px", "T", "T", "Ver 9.0"},
    };
    return cases;
}

// ScriptDetect treats the first model.index entries as the probes that fail before the matching
// one, so this order must stay in step with ModelCase::index.
const char kProbeCharacters[] = {'B', 'e', 'X', 'P', 'I', 'T'};

class BasicStampProxyTest : public ::testing::Test {
protected:
    // The fake is moved into the proxy, so `line` is valid only while `proxy` owns it. The line is
    // opened directly, not through OpenPort, so tests can script replies at once; the OpenPort
    // test builds its own proxy so that its counters start clean.
    BasicStampProxyTest() {
        auto fake = std::make_unique<CFakeSerialLine>();
        line = fake.get();
        proxy = std::make_unique<Proxy>(std::move(fake), folder.File("Config.ini"));
        line->Open("ttyUSB0");
    }

    // The line's echo of every byte.
    void Echo(const std::string& bytes) {
        for (char c : bytes) line->Reply(static_cast<std::uint8_t>(c));
    }
    // The line's and the program's echo.
    void EchoTwice(const std::string& bytes) {
        // Each byte is queued twice, once as the line's echo and once as the bridge program's
        // echo; the proxy needs the program's echo before it goes on, as the missing-echo test
        // shows.
        for (char c : bytes) line->Reply(static_cast<std::uint8_t>(c)).Reply(static_cast<std::uint8_t>(c));
    }
    // Script of a Detect that finds `model`: every earlier probe is echoed
    // and left unanswered. Returns the bytes the PC sends.
    std::string ScriptDetect(const ModelCase& model) {
        std::string sent;
        // Every probe ahead of the model is echoed and then met with silence, so Detect waits out
        // that probe before moving on; these bytes still count as sent.
        for (int i = 0; i < model.index; ++i) {
            Echo(std::string(1, kProbeCharacters[i]));
            line->Silence();
            sent += kProbeCharacters[i];
        }
        // The 2 is probed one character at a time, each with its own reply, and its last reply
        // byte follows the closing NUL. For the others the reply follows the probe and nothing
        // follows the NUL's echo. For the 2e: "B" echoed then silent, "e" echoed, "f" replied, NUL
        // echoed, giving "Be\0" as sent.
        if (model.index == 0) {
            for (std::size_t i = 0; i < model.probe.size(); ++i) {
                Echo(model.probe.substr(i, 1));
                line->Reply(static_cast<std::uint8_t>(model.replies[i]));
            }
            Echo(std::string(1, '\0'));
            line->Reply(static_cast<std::uint8_t>(model.replies.back()));
            return sent + model.probe + std::string(1, '\0');
        }
        Echo(model.probe);
        line->Reply(model.replies);
        Echo(std::string(1, '\0'));
        return sent + model.probe + std::string(1, '\0');
    }
    // Nothing answers any probe.
    std::string ScriptSilentStamp() {
        std::string sent;
        // All six probes are echoed and left unanswered, so Detect runs through the whole order
        // and finds nothing.
        for (char c : kProbeCharacters) {
            Echo(std::string(1, c));
            line->Silence();
            sent += c;
        }
        return sent;
    }
    // Overwrites the fixture proxy's configuration file; the Detect test shows the proxy reading
    // Bridge and Template from the section named after the detected model.
    void WriteConfig(const std::string& text) { std::ofstream(folder.File("Config.ini")) << text; }

    // The scoped member makes the proxy's waits run on this virtual clock, which tests read back
    // with NowMs.
    platform::VirtualClock clock;
    platform::ScopedClock scoped{clock};
    CTempFolder folder;
    CFakeSerialLine* line = nullptr;
    std::unique_ptr<Proxy> proxy;
};

TEST_F(BasicStampProxyTest, OpenPortSetsUpTheLineWithoutTouchingTheModemLines) {
    auto fake = std::make_unique<CFakeSerialLine>();
    CFakeSerialLine* fresh = fake.get();
    // A second proxy over a fresh fake, so the baud rate, escapes and purge count reflect only
    // what OpenPort did.
    Proxy other(std::move(fake), folder.File("Config.ini"));
    ASSERT_TRUE(other.OpenPort("ttyUSB1"));
    EXPECT_EQ(fresh->BaudRate(), 9600u);
    EXPECT_EQ(fresh->Handshake(), CSerial::kHandshakeOff);
    EXPECT_EQ(fresh->EventMask(), CSerial::kEventBreak);
    EXPECT_EQ(fresh->ReadTimeoutMode(), CSerial::kReadBlocking);
    EXPECT_TRUE(fresh->Escapes().empty());  // DTR is the Stamp's reset line
    EXPECT_EQ(fresh->Purges(), 0);
    // OpenPort itself takes no time on the clock.
    EXPECT_EQ(clock.NowMs(), 0u);
}

TEST_F(BasicStampProxyTest, DetectNamesEachModelWithItsVersion) {
    // Only the 2e and 2px have sections, so the other models must come back with no bridge file
    // and an empty template; the 2px section has a Template key but no Bridge key.
    WriteConfig("[BASIC Stamp 2e]\nBridge=Bridge2e.obj\nTemplate=T2e\n[BASIC Stamp 2px]\nTemplate=T2px\n");
    for (const ModelCase& model : ModelCases()) {
        SCOPED_TRACE(model.name + " " + model.detail);
        // Writes are cleared for each model but queued replies are not, so each ScriptDetect must
        // be used up in full, which ScriptDone checks.
        line->ClearWrites();
        const std::string sent = ScriptDetect(model);
        ASSERT_TRUE(proxy->Detect());
        EXPECT_EQ(proxy->GetDeviceName(), model.name);
        EXPECT_EQ(proxy->GetDeviceDetail(), model.detail);
        EXPECT_EQ(line->WrittenBytes(), sent);
        EXPECT_TRUE(line->ScriptDone());
        // The 2px is the only model left at 19200 baud after Detect; all the others end at 9600.
        EXPECT_EQ(line->BaudRate(), model.index == 5 ? 19200u : 9600u);
        // Detect must leave the reply timeout at 1000 ms after probing.
        EXPECT_EQ(proxy->Link().ReplyTimeoutMs(), 1000);
        if (model.index == 1) {
            EXPECT_EQ(proxy->GetBridgeFile(), "Bridge2e.obj");
            EXPECT_EQ(proxy->GetTemplateName(), "T2e");
        } else if (model.index == 5) {
            EXPECT_FALSE(proxy->GetBridgeFile().has_value());  // no key: the user downloads by hand
            EXPECT_EQ(proxy->GetTemplateName(), "T2px");
        } else {
            EXPECT_FALSE(proxy->GetBridgeFile().has_value());
            EXPECT_EQ(proxy->GetTemplateName(), "");
        }
    }
    EXPECT_EQ(line->ScriptFaults(), 0);
}

TEST_F(BasicStampProxyTest, EachProbeStartsWithAResetIntoIdentification) {
    const std::string sent = ScriptDetect(ModelCases()[1]);  // the 2e: one failed probe first
    ASSERT_TRUE(proxy->Detect());
    // Each probe's reset sets the break, raises and drops DTR, then clears the break. Two probes
    // give this list twice and two purges.
    const std::vector<int> reset = {CSerial::kSetBreak, CSerial::kSetDtr, CSerial::kClearDtr, CSerial::kClearBreak};
    std::vector<int> twice = reset;
    twice.insert(twice.end(), reset.begin(), reset.end());
    EXPECT_EQ(line->Escapes(), twice);
    EXPECT_EQ(line->Purges(), 2);
    // 10 ms DTR pulse, 50 ms start, 20 ms after the break, then the 10 ms
    // pause before each byte; the unanswered "B" waits out 100 ms.
    EXPECT_EQ(line->Gaps(), (std::vector<std::uint64_t>{90, 100 + 90, 10}));
    // The failed "B", then the 2e's "e" and the closing NUL.
    EXPECT_EQ(sent, "Be" + std::string(1, '\0'));
}

// A line whose break cannot be set.
class RefusingBreakLine : public CFakeSerialLine {
public:
    // Refuses only the break and passes every other escape to the fake. The break opens every
    // reset, so no escape is recorded and no probe byte is written.
    ErrorCode Escape(int code) override {
        if (code == kSetBreak) return StoreError(platform::kErrorNotSupported);
        return CFakeSerialLine::Escape(code);
    }
};

TEST(BasicStampProxyResetTest, ABreakThatCannotBeSetFailsEveryProbe) {
    platform::VirtualClock clock;
    platform::ScopedClock scoped(clock);
    auto fake = std::make_unique<RefusingBreakLine>();
    RefusingBreakLine* line = fake.get();
    Proxy proxy(std::move(fake), "/nonexistent/Config.ini");
    // All six probes begin with the refused break, so Detect fails without writing and leaves the
    // device name empty.
    EXPECT_FALSE(proxy.Detect());
    EXPECT_EQ(line->WrittenBytes(), "");
    EXPECT_TRUE(line->Escapes().empty());
    EXPECT_EQ(proxy.GetDeviceName(), "");
}

TEST_F(BasicStampProxyTest, DetectRejectsRepliesOutsideTheVersionRules) {
    // The 2: a wrong negation; the 2e below "e"; the 2sx below "X"; the 2p a
    // letter below "P"; the 2pe no letter; the 2px silent.
    const std::string replies[] = {Bytes({0xBF}), "d", "W", "o", "\xEA", ""};
    std::string sent;
    // Each probe is echoed, then given its rejected reply or silence, so all six probe characters
    // are sent and Detect still fails.
    for (int i = 0; i < 6; ++i) {
        Echo(std::string(1, kProbeCharacters[i]));
        if (replies[i].empty()) {
            line->Silence();
        } else {
            line->Reply(replies[i]);
        }
        sent += kProbeCharacters[i];
    }
    EXPECT_FALSE(proxy->Detect());
    EXPECT_EQ(line->WrittenBytes(), sent);
    EXPECT_EQ(proxy->GetDeviceName(), "");
    // The reply timeout is back at 1000 ms after a failed Detect too.
    EXPECT_EQ(proxy->Link().ReplyTimeoutMs(), 1000);
}

TEST_F(BasicStampProxyTest, AByteWithoutItsLineEchoFailsTheProbe) {
    line->Reply("b");  // not the "B" sent
    // The first probe fails on the wrong echo and the remaining five get silence, so all six probe
    // characters are written.
    for (int i = 1; i < 6; ++i) line->Silence();
    EXPECT_FALSE(proxy->Detect());
    EXPECT_EQ(line->WrittenBytes(), "BeXPIT");
}

TEST_F(BasicStampProxyTest, ConnectRunsTheProgramAndWaitsForItsSign) {
    // Connect sends one NUL to start the program, then waits for the '"' sign, here 2900 ms later.
    Echo(std::string(1, '\0'));
    line->Reply("\"", 2900);
    // The line is set to 19200 first, so the test shows Connect bringing it back to 9600.
    line->Setup(19200);
    ASSERT_TRUE(proxy->Connect());
    EXPECT_EQ(line->WrittenBytes(), std::string(1, '\0'));
    EXPECT_EQ(line->BaudRate(), 9600u);
    EXPECT_EQ(line->Purges(), 1);
    // 2960 ms in all: the 10 ms byte pause, a 50 ms settle, then the 2900 ms wait for the sign.
    EXPECT_EQ(clock.NowMs(), 10u + 50 + 2900);
}

TEST_F(BasicStampProxyTest, ConnectFailsWithoutTheBridgeProgram) {
    Echo(std::string(1, '\0'));
    // With no sign the wait runs its full 3000 ms and ends in a wait timeout.
    line->Silence();
    EXPECT_FALSE(proxy->Connect());
    EXPECT_EQ(platform::LastError(), platform::kErrorWaitTimeout);
    EXPECT_EQ(clock.NowMs(), 10u + 50 + 3000);

    Echo(std::string(1, '\0'));
    line->Reply("x");  // some other program talking
    EXPECT_FALSE(proxy->Connect());
    // A first byte other than the sign fails with kErrorCanNotComplete rather than a timeout.
    EXPECT_EQ(platform::LastError(), platform::kErrorCanNotComplete);
}

TEST_F(BasicStampProxyTest, SendCommandFramesEveryByteWithAMarker) {
    struct Case {
        char command;
        std::vector<std::int32_t> values;
        std::string bytes;
        std::vector<std::uint64_t> gaps;  // 10 ms before each byte, 50 after the listed arguments
    };
    // Marker 1 precedes every byte but the last and marker 2 precedes the last. Arguments go out
    // as value + 0x41, so 2 is 'C', 5 is 'F' and -1 is '@'. In 't' the 60 before the second marker
    // is the 10 ms pause plus 50 after the first argument; 'k' gets no such pause.
    const Case cases[] = {
        {'x', {}, Bytes({2, 'x'}), {10, 10}},
        {'t', {2, 5}, Bytes({1, 't', 1, 'C', 2, 'F'}), {10, 10, 10, 10, 60, 10}},
        {'k', {-1, 2}, Bytes({1, 'k', 1, '@', 2, 'C'}), {10, 10, 10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.command));
        line->ClearWrites();
        // Every framed byte, marker and payload alike, is echoed by both the line and the program.
        EchoTwice(c.bytes);
        ASSERT_TRUE(proxy->SendCommand(c.command, c.values));
        EXPECT_EQ(line->WrittenBytes(), c.bytes);
        EXPECT_EQ(line->Gaps(), c.gaps);
    }
    EXPECT_TRUE(line->ScriptDone());
}

TEST_F(BasicStampProxyTest, AMissingProgramEchoStopsTheCommand) {
    // The marker's line echo arrives but the program's does not, so the command stops after its
    // first byte with a timeout and the command byte never leaves.
    line->Reply(1).Silence();
    EXPECT_FALSE(proxy->SendCommand('x', std::vector<std::int32_t>{1}));
    EXPECT_EQ(line->WrittenBytes(), Bytes({1}));
    EXPECT_EQ(platform::LastError(), platform::kErrorTimeout);
}

TEST_F(BasicStampProxyTest, ArgumentsArePulledWithMarkerThree) {
    // Each argument is requested with marker 3, which both sides echo, and the program then
    // answers one byte: "B" decodes to 1 and "@" to -1, the byte minus 0x41.
    EchoTwice(Bytes({3}));
    line->Reply("B");
    EchoTwice(Bytes({3}));
    line->Reply("@");
    std::vector<std::int32_t> values(2, 99);
    ASSERT_TRUE(proxy->ReceiveArguments(values));
    EXPECT_EQ(values, (std::vector<std::int32_t>{1, -1}));
    EXPECT_EQ(line->WrittenBytes(), Bytes({3, 3}));

    line->ClearWrites();
    EchoTwice(Bytes({3}));
    // "a" is outside the argument range: it is stored in the first slot as 0x61, the second slot
    // keeps 99 and the call fails.
    line->Reply("a");
    std::vector<std::int32_t> ended(2, 99);
    EXPECT_FALSE(proxy->ReceiveArguments(ended));
    EXPECT_EQ(ended, (std::vector<std::int32_t>{0x61, 99}));
    EXPECT_EQ(platform::LastError(), platform::kErrorCanNotComplete);
}

TEST_F(BasicStampProxyTest, PromptAndLanguageTravelWithTheirMarkers) {
    // Prompt on and off use marker 4 with '1' or '0'. StoreLanguage uses marker 5 with the raw
    // number and LoadLanguage marker 6, followed by one reply byte, here 3. Unlike arguments,
    // these values carry no 0x41 offset.
    EchoTwice(Bytes({4, '1', 4, '0', 5, 3, 6}));
    line->Reply(static_cast<std::uint8_t>(3));
    ASSERT_TRUE(proxy->SignalPrompt(true));
    ASSERT_TRUE(proxy->SignalPrompt(false));
    ASSERT_TRUE(proxy->StoreLanguage(3));
    std::uint8_t language = 0;
    ASSERT_TRUE(proxy->LoadLanguage(language));
    EXPECT_EQ(language, 3);
    EXPECT_EQ(line->WrittenBytes(), Bytes({4, '1', 4, '0', 5, 3, 6}));
}

TEST_F(BasicStampProxyTest, ReceiveReplyIsTheDirectLinksRead) {
    std::uint8_t reply = 0;
    // The limit is in tenths of a second: 30 waits 3000 ms on the clock before the wait timeout.
    line->Silence();
    EXPECT_FALSE(proxy->ReceiveReply(reply, 30));
    EXPECT_EQ(platform::LastError(), platform::kErrorWaitTimeout);
    EXPECT_EQ(clock.NowMs(), 3000u);
    // A negative limit waits without bound, here for the byte that comes at 10 ms.
    line->Reply("o", 10);
    ASSERT_TRUE(proxy->ReceiveReply(reply, -1));
    EXPECT_EQ(reply, 'o');
    EXPECT_EQ(line->WrittenBytes(), "");
}

TEST_F(BasicStampProxyTest, EnterControlModeRestartsTheProgramAndInterruptsTheModule) {
    // Entering control mode starts with a full Detect, here the 2. Then comes a NUL to restart the
    // program, its '"' sign, and the 0x55 byte echoed by line and program.
    std::string sent = ScriptDetect(ModelCases()[0]);
    Echo(std::string(1, '\0'));
    line->Reply("\"");
    EchoTwice(Bytes({0x55}));
    ASSERT_TRUE(proxy->EnterControlMode());
    sent += std::string(1, '\0') + Bytes({0x55});
    EXPECT_EQ(line->WrittenBytes(), sent);
    const auto gaps = line->Gaps();
    EXPECT_EQ(gaps.back(), 50u + 100 + 10);  // settle, sign, 100 ms, byte pause
    const auto writes = line->Writes();
    // After that last byte the proxy waits 100 ms more before returning.
    EXPECT_EQ(clock.NowMs() - writes.back().timeMs, 100u);

    line->ClearWrites();
    // Leaving repeats the Detect and sends the NUL, and succeeds with no sign scripted after it.
    sent = ScriptDetect(ModelCases()[0]);
    Echo(std::string(1, '\0'));
    ASSERT_TRUE(proxy->LeaveControlMode());
    EXPECT_EQ(line->WrittenBytes(), sent + std::string(1, '\0'));
    EXPECT_TRUE(line->ScriptDone());
}

// ---- bridge download ----

// Open descriptors of this process on `path`.
int OpenDescriptorsOn(const std::string& path) {
    int count = 0;
    std::error_code ec;
    // Each entry of /proc/self/fd is a symlink to what the process has open. Error codes stop the
    // loop from throwing, so an unreadable folder counts as zero.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code link;
        if (std::filesystem::read_symlink(entry.path(), link) == path) ++count;
    }
    return count;
}

std::string Packet(std::uint8_t first, std::uint8_t fill) {
    std::string packet(Proxy::kPacketLength, static_cast<char>(fill));
    packet[0] = static_cast<char>(first);
    // The last byte is the two's complement of the sum of the others, so a packet's bytes sum to
    // zero modulo 256: others summing to 0x1234 give a last byte of 0xCC.
    int sum = std::accumulate(packet.begin(), packet.end() - 1, 0,
                              [](int s, char c) { return s + static_cast<std::uint8_t>(c); });
    packet.back() = static_cast<char>(-sum & 0xFF);
    return packet;
}

std::string DownloadFile(const std::vector<std::string>& packets, bool terminated = true) {
    // Filler up to the packet-count offset, one count byte (so at most 255 packets), the packets
    // back to back, and an optional NUL end mark.
    std::string file(Proxy::kPacketCountOffset, '\x5A');
    file += static_cast<char>(packets.size());
    for (const auto& p : packets) file += p;
    if (terminated) file += '\0';
    return file;
}

class BasicStampDownloadTest : public BasicStampProxyTest {
protected:
    std::string WriteFile(const std::string& contents) {
        // Every call overwrites the same Bridge.obj in the temp folder.
        const std::string path = folder.File("Bridge.obj");
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    // Records the progress calls UpdateBridge makes, for the total, done and running checks.
    CRecordingUserInterface ui;
};

TEST_F(BasicStampDownloadTest, PacketsAreSentAfterTheProbesAndAcknowledged) {
    const std::vector<std::string> packets = {Packet(0x11, 0x22), Packet(0x33, 0x44), Packet(0x55, 0x66)};
    const std::string path = WriteFile(DownloadFile(packets));
    const std::string probes = ScriptDetect(ModelCases()[6]);  // the 2px: probes end at 19200
    // Each packet's answer is the packet echoed back in full, followed by a NUL acknowledgement.
    for (const auto& p : packets) line->Reply(p + std::string(1, '\0'));
    ASSERT_TRUE(proxy->UpdateBridge(path, &ui));
    EXPECT_EQ(line->WrittenBytes(), probes + packets[0] + packets[1] + packets[2]);
    EXPECT_EQ(ui.ProgressTotal(), 3);
    EXPECT_EQ(ui.ProgressDone(), 3);
    EXPECT_FALSE(ui.ProgressRunning());
    // The line goes back to 9600 after the download, and the file is closed.
    EXPECT_EQ(line->BaudRate(), 9600u);
    EXPECT_EQ(OpenDescriptorsOn(path), 0);
    // The packet goes out as one write, without the byte pauses.
    const auto gaps = line->Gaps();
    EXPECT_EQ(std::vector<std::uint64_t>(gaps.end() - Proxy::kPacketLength + 1, gaps.end()),
              std::vector<std::uint64_t>(Proxy::kPacketLength - 1, 0));
}

TEST_F(BasicStampDownloadTest, AFailedPacketEndsTheDownloadWithItsError) {
    struct Case {
        const char* what;
        std::vector<std::string> packets;
        // The Stamp's answer to the first packet (nothing: silence).
        std::function<void(CFakeSerialLine&, const std::string& packet)> answer;
        platform::ErrorCode error;
        std::size_t packetsWritten;
    };
    const std::string good = Packet(0x11, 0x22);
    std::string badSum = Packet(0x33, 0x44);
    // One bumped byte makes the second packet's sum nonzero. The first packet is written and
    // acknowledged, then the download stops without writing the second, so packetsWritten is 1;
    // each case expects the error code listed with it.
    badSum[5] = static_cast<char>(badSum[5] + 1);
    const Case cases[] = {
        {"sum not zero", {good, badSum},
         [](CFakeSerialLine& l, const std::string& p) { l.Reply(p + std::string(1, '\0')); }, 23, 1},
        {"short answer", {good},
         [](CFakeSerialLine& l, const std::string& p) { l.Reply(p.substr(0, 10)).Silence(); }, 24, 1},
        {"answer differs", {good},
         [](CFakeSerialLine& l, const std::string& p) {
             std::string echo = p;
             echo[3] = 0x7F;
             l.Reply(echo + std::string(1, '\0'));
         },
         1003, 1},
        {"refused", {good, good}, [](CFakeSerialLine& l, const std::string& p) { l.Reply(p + "\x01"); }, 29, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line->ClearWrites();
        // Replies are cleared too, so answers left over from one failed case cannot feed the next.
        line->ClearScript();
        ui.Clear();
        const std::string path = WriteFile(DownloadFile(c.packets));
        // Every case probes as the 2 before its first packet.
        const std::string probes = ScriptDetect(ModelCases()[0]);
        c.answer(*line, c.packets[0]);
        EXPECT_FALSE(proxy->UpdateBridge(path, &ui));
        EXPECT_EQ(platform::LastError(), c.error);
        std::string expected = probes;
        for (std::size_t i = 0; i < c.packetsWritten; ++i) expected += c.packets[i];
        EXPECT_EQ(line->WrittenBytes(), expected);
        EXPECT_FALSE(ui.ProgressRunning());
        EXPECT_EQ(ui.ProgressTotal(), static_cast<int>(c.packets.size()));
        // Whatever the failure, the file is closed, progress has stopped and the line is back at
        // 9600.
        EXPECT_EQ(OpenDescriptorsOn(path), 0);
        EXPECT_EQ(line->BaudRate(), 9600u);
    }
}

TEST_F(BasicStampDownloadTest, DownloadWithoutAStampOrAFile) {
    // No Stamp answers: 20, and no packet leaves.
    const std::string path = WriteFile(DownloadFile({Packet(0x11, 0x22)}));
    const std::string probes = ScriptSilentStamp();
    EXPECT_FALSE(proxy->UpdateBridge(path, &ui));
    // With no model found nothing is downloaded, and a progress total of 0 shows progress was
    // never started.
    EXPECT_EQ(platform::LastError(), platform::kErrorNotSupported);
    EXPECT_EQ(line->WrittenBytes(), probes);
    EXPECT_EQ(ui.ProgressTotal(), 0);
    EXPECT_EQ(OpenDescriptorsOn(path), 0);

    // A missing file: nothing is sent.
    line->ClearWrites();
    // A missing file fails before any probe, so nothing is written.
    EXPECT_FALSE(proxy->UpdateBridge(folder.File("missing.obj"), &ui));
    EXPECT_EQ(platform::LastError(), platform::kErrorFileNotFound);
    EXPECT_EQ(line->WrittenBytes(), "");

    // A file that ends before its packet count, or inside a packet.
    EXPECT_FALSE(proxy->UpdateBridge(WriteFile(std::string(100, '\0')), &ui));
    EXPECT_EQ(platform::LastError(), Proxy::kErrorTruncatedFile);
    EXPECT_EQ(line->WrittenBytes(), "");
    // Without the end mark and cut by 4 bytes, the file ends inside its only packet.
    const std::string cut = DownloadFile({Packet(0x11, 0x22)}, false);
    ScriptDetect(ModelCases()[0]);
    EXPECT_FALSE(proxy->UpdateBridge(WriteFile(cut.substr(0, cut.size() - 4)), &ui));
    EXPECT_EQ(platform::LastError(), Proxy::kErrorTruncatedFile);
}

TEST_F(BasicStampDownloadTest, AFileWithoutTheEndMarkEndsAtTheEndOfTheFile) {
    const std::vector<std::string> packets = {Packet(0x11, 0x22)};
    const std::string path = WriteFile(DownloadFile(packets, false));
    ScriptDetect(ModelCases()[0]);
    line->Reply(packets[0] + std::string(1, '\0'));
    // Without the NUL end mark the download ends at the end of the file after its one packet, and
    // a null user interface is accepted.
    EXPECT_TRUE(proxy->UpdateBridge(path, nullptr));
    EXPECT_TRUE(line->ScriptDone());
}

// A "Bridge" key offers a download, so it may only name a file that ships;
// every model has its template and a bridge source the user can load.
TEST(BasicStampShippedDataTest, StampSectionsNameNoMissingBridgeFile) {
    // ORVANI_SOURCE_DIR is a macro naming the source tree, so this reads the data that ships, not
    // the temp folder.
    const std::string data = std::string(ORVANI_SOURCE_DIR) + "/data";
    const std::string config = data + "/Config.ini";
    const std::pair<const char*, const char*> models[] = {
        {"BASIC Stamp 2", "BS2.bs2"},     {"BASIC Stamp 2e", "BS2e.bse"},   {"BASIC Stamp 2sx", "BS2sx.bsx"},
        {"BASIC Stamp 2p", "BS2p.bsp"},   {"BASIC Stamp 2pe", "BS2pe.bpe"}, {"BASIC Stamp 2px", "BS2px.bpx"},
    };
    for (const auto& [name, source] : models) {
        SCOPED_TRACE(name);
        const std::string bridge = platform::GetProfileString(config, name, "Bridge", "");
        // The Bridge key is optional; when the lookup returns its "" default the file check is
        // skipped.
        if (!bridge.empty()) {
            EXPECT_TRUE(std::filesystem::exists(data + "/" + bridge)) << bridge;
        }
        EXPECT_FALSE(platform::GetProfileString(config, name, "Template", "").empty());
        // Every model needs a bridge source named OrvaniBridge- plus its source file name.
        EXPECT_TRUE(std::filesystem::exists(data + "/bridges/OrvaniBridge-" + std::string(source)));
    }
    EXPECT_TRUE(std::filesystem::exists(data + "/bridges/README.txt"));
}

}  // namespace
