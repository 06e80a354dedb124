// The MR-C3024 controller link over a scripted line on the virtual clock.
//
// The script lists what the controller sends back, in order: the echo of
// each command byte, and the value a read's exchange answers.
#include "desk/link/robonova_proxy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/recording_user_interface.h"
#include "tests/support/temp_folder.h"

namespace {

// Each int becomes one char of the string, so values 0 to 255 give single raw bytes. For example,
// Bytes({0xF2, 0x34}) is two bytes long.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// The bytes of the controller commands the proxy uses.
std::string ReadRamBytes() { return Bytes({0xF7, 0x40, 0x01}); }
// The RAM address 0x140 goes low byte first (0x40, 0x01), and the byte to store follows it. The
// mailbox helpers below use exactly this write and the matching read.
std::string WriteRamBytes(int value) { return Bytes({0xF8, 0x40, 0x01, value}); }

// The fixture gives each test a fresh proxy over a scripted fake line. It also installs a virtual
// clock, so every pause and timeout the proxy takes advances clock.NowMs() instead of real time.
class RoboNovaProxyTest : public ::testing::Test {
protected:
    // The raw pointer is taken before ownership of the fake moves into the proxy. It stays usable
    // only while proxy is alive. configFile is set before the proxy is built, because the proxy
    // receives its path.
    RoboNovaProxyTest() {
        auto fake = std::make_unique<CFakeSerialLine>();
        line = fake.get();
        configFile = folder.File("Config.ini");
        proxy = std::make_unique<CRoboNovaProxy>(std::move(fake), configFile);
    }

    // The controller echoes these bytes.
    void Echo(const std::string& bytes) {
        // Each byte is queued as the next thing a read on the line returns. The script is consumed
        // strictly in order.
        for (char c : bytes) line->Reply(static_cast<std::uint8_t>(c));
    }
    // A mailbox write, echoed.
    void EchoMailboxWrite(int value) { Echo(WriteRamBytes(value)); }
    // A mailbox read answering `value`.
    void MailboxRead(int value) {
        // The proxy sends the three read command bytes plus a fourth byte 0. The controller echoes
        // the three command bytes and answers the fourth with the mailbox value.
        Echo(ReadRamBytes());
        line->Reply(static_cast<std::uint8_t>(value));
    }
    // A mailbox write the bridge program takes at the first poll.
    void HandedOver(int value) {
        // The write is echoed, and the first acknowledge poll already finds kMailboxTaken. The
        // proxy therefore moves on after a single read.
        EchoMailboxWrite(value);
        MailboxRead(CRoboNovaProxy::kMailboxTaken);
    }
    // These are the bytes a handover writes: the four write bytes, then the read's three command
    // bytes and its 0 exchange byte. That makes eight bytes per character.
    std::string HandOverBytes(int value) { return WriteRamBytes(value) + ReadRamBytes() + '\0'; }

    // The search restarts one byte after each match, so overlapping matches are counted too. For
    // example, counting the read bytes in two back-to-back mailbox reads gives 2.
    int Count(const std::string& needle) const {
        const std::string written = line->WrittenBytes();
        int n = 0;
        for (std::size_t at = written.find(needle); at != std::string::npos; at = written.find(needle, at + 1)) ++n;
        return n;
    }

    // Members are destroyed in reverse order. The proxy and its line go first, and the scoped
    // clock is restored only after nothing can wait on it any more.
    CTempFolder folder;
    platform::VirtualClock clock;
    platform::ScopedClock scoped{clock};
    CFakeSerialLine* line = nullptr;
    std::string configFile;
    std::unique_ptr<CRoboNovaProxy> proxy;
};

// Opening writes nothing, sets no event mask and purges once. No virtual time passes, so a change
// that added a settling delay would show up in NowMs.
TEST_F(RoboNovaProxyTest, OpenPortIsTheDirectLineWithoutEventMaskModemLinesOrSettling) {
    ASSERT_TRUE(proxy->OpenPort("ttyUSB0"));
    EXPECT_EQ(line->OpenedName(), "ttyUSB0");
    EXPECT_EQ(line->BaudRate(), 9600u);
    EXPECT_EQ(line->Handshake(), CSerial::kHandshakeOff);
    EXPECT_EQ(line->ReadTimeoutMode(), CSerial::kReadBlocking);
    EXPECT_TRUE(line->Escapes().empty());
    EXPECT_EQ(line->EventMask(), 0u);
    EXPECT_EQ(line->Purges(), 1);
    EXPECT_EQ(clock.NowMs(), 0u);
}

// One command driven through the controller interface. written is what the proxy must send, and
// answered is the scripted echo.
struct CommandCase {
    const char* what;
    std::function<bool(CMrc3024Controller&, std::uint8_t&)> run;
    std::string written;
    std::string answered;  // what the controller sends back
    int value;             // what a read gives (-1: none)
};

// Both addresses go low byte first. For example, ReadProgram(0x1234) sends F2 34 12, and the 0x00
// exchange byte is answered with 0x5A.
TEST_F(RoboNovaProxyTest, EveryControllerCommandByteIsEchoedAndAddressesGoLowByteFirst) {
    const CommandCase cases[] = {
        {"read program", [](CMrc3024Controller& c, std::uint8_t& v) { return c.ReadProgram(0x1234, v); },
         Bytes({0xF2, 0x34, 0x12, 0x00}), Bytes({0xF2, 0x34, 0x12, 0x5A}), 0x5A},
        {"read alternate", [](CMrc3024Controller& c, std::uint8_t& v) { return c.ReadAlternate(5, v); },
         Bytes({0xB3, 0x05, 0x00, 0x00}), Bytes({0xB3, 0x05, 0x00, 0x24}), 0x24},
        {"read RAM", [](CMrc3024Controller& c, std::uint8_t& v) { return c.ReadRam(0x140, v); },
         Bytes({0xF7, 0x40, 0x01, 0x00}), Bytes({0xF7, 0x40, 0x01, 0x03}), 0x03},
        {"write RAM", [](CMrc3024Controller& c, std::uint8_t&) { return c.WriteRam(0x140, 0x78); },
         Bytes({0xF8, 0x40, 0x01, 0x78}), Bytes({0xF8, 0x40, 0x01, 0x78}), -1},
        {"write memory", [](CMrc3024Controller& c, std::uint8_t&) { return c.WriteMemory(20, 3); },
         Bytes({0xF4, 0x0B, 0x14, 0x00, 0x03, 0x03}), Bytes({0xF4, 0x0B, 0x14, 0x00, 0x03, 0x03}), -1},
        {"set output", [](CMrc3024Controller& c, std::uint8_t&) { return c.SetOutput(52, 0); },
         Bytes({0xE3, 0x34, 0x00}), Bytes({0xE3, 0x34, 0x00}), -1},
        {"run", [](CMrc3024Controller& c, std::uint8_t&) { return c.Run(); }, Bytes({0xFC}), Bytes({0xFC}), -1},
    };
    // Writes and the flush count are reset per case, so each case checks only its own bytes. Every
    // case must consume its whole script.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        line->ClearWrites();
        const int flushesBefore = line->Flushes();
        Echo(c.answered);
        std::uint8_t value = 0;
        ASSERT_TRUE(c.run(proxy->Controller(), value));
        EXPECT_EQ(line->WrittenBytes(), c.written);
        if (c.value >= 0) {
            EXPECT_EQ(value, c.value);
        }
        // One flush per byte is expected. The six-byte write memory command, for instance, must
        // cause six flushes.
        EXPECT_EQ(line->Flushes() - flushesBefore, static_cast<int>(c.written.size())) << "each byte flushed";
        EXPECT_TRUE(line->ScriptDone());
    }
}

// After the F0 echo, the proxy sends 0 and then sends back each answer it reads, except the last.
// Seven bytes go out and seven come in, and id receives answers 2, 2, 5, 64, 128, 32.
TEST_F(RoboNovaProxyTest, IdentifySendsBackEachAnswerAndDownloadSwitchesRateAfterItsCommand) {
    Echo(Bytes({0xF0, 2, 2, 5, 64, 128, 32}));
    std::uint8_t id[6] = {};
    ASSERT_TRUE(proxy->Controller().Identify(id));
    EXPECT_EQ(line->WrittenBytes(), Bytes({0xF0, 0, 2, 2, 5, 64, 128}));
    EXPECT_EQ(id[5], 32);

    // The port is opened first so the fake records the rate change. The rate becomes 115200 only
    // after all three command bytes have been echoed.
    ASSERT_TRUE(proxy->OpenPort("ttyUSB0"));
    line->ClearWrites();
    Echo(Bytes({0xEC, 0x80, 0x01}));
    ASSERT_TRUE(proxy->Controller().StartDownload(0x0180));
    EXPECT_EQ(line->WrittenBytes(), Bytes({0xEC, 0x80, 0x01}));
    EXPECT_EQ(line->BaudRate(), 115200u);
}

// F8 is echoed correctly, but 40 comes back as 41. The proxy sends nothing further and reports
// kErrorCanNotComplete.
TEST_F(RoboNovaProxyTest, AWrongOrMissingEchoStopsTheCommandAtThatByte) {
    Echo(Bytes({0xF8, 0x41}));
    EXPECT_FALSE(proxy->Controller().WriteRam(0x140, 2));
    EXPECT_EQ(line->WrittenBytes(), Bytes({0xF8, 0x40}));
    EXPECT_EQ(platform::LastError(), platform::kErrorCanNotComplete);

    // Here only E3 is echoed and then the line goes silent. After 34 is sent, the read waits one
    // second of virtual time and fails with kErrorTimeout.
    line->ClearWrites();
    Echo(Bytes({0xE3}));
    line->Silence();
    EXPECT_FALSE(proxy->Controller().SetOutput(52, 1));
    EXPECT_EQ(line->WrittenBytes(), Bytes({0xE3, 0x34}));
    EXPECT_EQ(platform::LastError(), platform::kErrorTimeout);
    EXPECT_EQ(clock.NowMs(), 1000u);  // the reply timeout
}

// The braces close the stream before Detect runs, so the file is complete on disk. The identify
// answers 2, 2, 5, 64, 128, 32 appear in the detail as version 2.5, ROM 64K, RAM 128 and stack 32.
// The Template value is passed through verbatim.
TEST_F(RoboNovaProxyTest, DetectNamesTheControllerAndReadsItsSectionOfTheConfiguration) {
    { std::ofstream(configFile) << "[MRC3024]\nBridge=Bridge.rbd\nTemplate=T.bas.tpl|bas|x^*.bas^|'@%c%c\n"; }
    Echo(Bytes({0xF0, 2, 2, 5, 64, 128, 32}));
    ASSERT_TRUE(proxy->Detect());
    EXPECT_EQ(proxy->GetDeviceName(), "MRC3024");
    EXPECT_EQ(proxy->GetDeviceDetail(), "Ver 2.5 - Rom(64K) Ram(128) Stack(32)");
    EXPECT_EQ(proxy->GetBridgeFile(), std::optional<std::string>("Bridge.rbd"));
    EXPECT_EQ(proxy->GetTemplateName(), "T.bas.tpl|bas|x^*.bas^|'@%c%c");

    // Without the key there is no file to offer.
    { std::ofstream(configFile) << "[MRC3024]\nTemplate=T\n"; }
    Echo(Bytes({0xF0, 2, 2, 5, 64, 128, 32}));
    ASSERT_TRUE(proxy->Detect());
    EXPECT_FALSE(proxy->GetBridgeFile().has_value());
}

// Each refused answer differs from the accepted one in a single place: the first byte 1, the
// second byte 3, or the third byte 0. The identify exchange still runs to the end of the script,
// and name and detail stay empty.
TEST_F(RoboNovaProxyTest, DetectRefusesOtherIdentificationsAndASilentLine) {
    const std::string refused[] = {Bytes({0xF0, 1, 2, 5, 64, 128, 32}), Bytes({0xF0, 2, 3, 5, 64, 128, 32}),
                                   Bytes({0xF0, 2, 2, 0, 64, 128, 32})};
    for (const auto& answers : refused) {
        Echo(answers);
        EXPECT_FALSE(proxy->Detect());
        EXPECT_EQ(proxy->GetDeviceName(), "");
        EXPECT_EQ(proxy->GetDeviceDetail(), "");
        EXPECT_TRUE(line->ScriptDone());
    }
    // A module wired directly ignores the identify byte.
    line->ClearWrites();
    // The start time is taken here so that only this Detect's one-second reply timeout is
    // measured.
    const std::uint64_t start = clock.NowMs();
    EXPECT_FALSE(proxy->Detect());
    EXPECT_EQ(line->WrittenBytes(), Bytes({0xF0}));
    EXPECT_EQ(clock.NowMs() - start, 1000u);
}

// With running true, Connect must find the bridge signature.
struct HeaderCase {
    const char* what;
    std::string header;     // program bytes 0..15
    std::string alternate;  // alternate bytes 0..7, read only after a first 0xFF
    bool running;
};

// Connect reads all 16 header bytes with ReadProgram, even when the signature is already there.
// Only "$Drumo.1" counts, so "$Drumo.0" is not running.
TEST_F(RoboNovaProxyTest, ConnectLooksForTheSignatureInTheHeaderOrTheAlternateArea) {
    const std::string erased(16, '\xFF');
    const HeaderCase cases[] = {
        {"bridge program", "$Drumo.1\x01\x02\x03\x04\x05\x06\x07\x08", "", true},
        {"another program", "MOTION01\x01\x02\x03\x04\x05\x06\x07\x08", "", false},
        {"older bridge", "$Drumo.0\x01\x02\x03\x04\x05\x06\x07\x08", "", false},
        {"erased, bridge in the alternate area", erased, "$Drumo.1", true},
        {"erased, nothing in the alternate area", erased, erased.substr(0, 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        line->ClearWrites();
        std::string expected;
        // The script and the expected output are built side by side. Each header read sends F2,
        // the address low byte, 0, and the 0 exchange byte.
        for (int a = 0; a < 16; ++a) {
            Echo(Bytes({0xF2, a, 0}));
            line->Reply(static_cast<std::uint8_t>(c.header[a]));
            expected += Bytes({0xF2, a, 0, 0});
        }
        // The alternate area is read only in the erased cases, where c.alternate is not empty.
        // Here eight B3 reads follow the header reads.
        for (std::size_t a = 0; a < c.alternate.size(); ++a) {
            Echo(Bytes({0xB3, static_cast<int>(a), 0}));
            line->Reply(static_cast<std::uint8_t>(c.alternate[a]));
            expected += Bytes({0xB3, static_cast<int>(a), 0, 0});
        }
        EXPECT_EQ(proxy->Connect(), c.running);
        EXPECT_EQ(line->WrittenBytes(), expected);
        EXPECT_TRUE(line->ScriptDone());
    }
}

// With argument 30 the proxy reads the mailbox 61 times. The first read is at 0 ms and the last at
// 3000 ms, and there is no pause after the final read.
TEST_F(RoboNovaProxyTest, ReceiveReplyWith30GivesUpAfter61MailboxReads50MsApart) {
    for (int i = 0; i < 61; ++i) MailboxRead(CRoboNovaProxy::kMailboxPull);
    std::uint8_t reply = 0;
    EXPECT_FALSE(proxy->ReceiveReply(reply, 30));
    EXPECT_EQ(platform::LastError(), platform::kErrorWaitTimeout);
    EXPECT_EQ(Count(ReadRamBytes()), 61);
    // Each mailbox read is four single-byte writes. Stepping by four therefore lands on the first
    // byte of each read, and consecutive reads must be exactly 50 ms apart.
    EXPECT_EQ(line->WrittenBytes().size(), 61u * 4);
    EXPECT_EQ(clock.NowMs(), 60u * 50);
    const auto writes = line->Writes();
    for (std::size_t i = 4; i < writes.size(); i += 4) EXPECT_EQ(writes[i].timeMs - writes[i - 4].timeMs, 50u);
    EXPECT_TRUE(line->ScriptDone());

    // Something other than 3 is the reply, whatever it is.
    line->ClearWrites();
    // The first read still gives kMailboxPull, so polling continues. The second gives 'o', which
    // ends the wait and is returned as the reply.
    MailboxRead(CRoboNovaProxy::kMailboxPull);
    MailboxRead('o');
    EXPECT_TRUE(proxy->ReceiveReply(reply, 1));
    EXPECT_EQ(reply, 'o');
}

// A negative timeout sets no limit. Here 501 reads span 25000 ms, well beyond the 3000 ms that
// argument 30 allows.
TEST_F(RoboNovaProxyTest, ReceiveReplyWithANegativeTimeoutKeepsPolling) {
    for (int i = 0; i < 500; ++i) MailboxRead(CRoboNovaProxy::kMailboxPull);
    MailboxRead('r');
    std::uint8_t reply = 0;
    ASSERT_TRUE(proxy->ReceiveReply(reply, -1));
    EXPECT_EQ(reply, 'r');
    EXPECT_EQ(Count(ReadRamBytes()), 501);
    EXPECT_EQ(clock.NowMs(), 500u * 50);
}

// SignalPrompt(true) sends nothing yet. Output 52 is switched by the next command, right after its
// command character and before its arguments.
TEST_F(RoboNovaProxyTest, SendCommandHandsEachCharacterOverAndTheOpenPromptSwitchesOutput52) {
    ASSERT_TRUE(proxy->SignalPrompt(true));
    EXPECT_EQ(line->WrittenBytes(), "") << "switched on by the next command";
    // The sequence is 2, then the command character, then each argument as value plus 'A'. In this
    // example 2 becomes 'C' and 5 becomes 'F'. A final write of 3 follows, with no poll after it.
    HandedOver(2);
    HandedOver('t');
    Echo(Bytes({0xE3, 52, 0}));
    HandedOver('C');
    HandedOver('F');
    EchoMailboxWrite(3);
    ASSERT_TRUE(proxy->SendCommand('t', std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(line->WrittenBytes(), HandOverBytes(2) + HandOverBytes('t') + Bytes({0xE3, 52, 0}) + HandOverBytes('C') +
                                        HandOverBytes('F') + WriteRamBytes(3));
    // 50 ms before, one poll interval before each acknowledge read, 50 ms after.
    EXPECT_EQ(clock.NowMs(), 50u + 4 * 50 + 50);
    EXPECT_EQ(line->Writes()[0].timeMs, 50u);
    EXPECT_TRUE(line->ScriptDone());

    line->ClearWrites();
    // Switching the prompt off is immediate: E3 34 01 goes out at once.
    Echo(Bytes({0xE3, 52, 1}));
    ASSERT_TRUE(proxy->SignalPrompt(false));
    EXPECT_EQ(line->WrittenBytes(), Bytes({0xE3, 52, 1}));

    // Without the prompt, output 52 is left alone.
    line->ClearWrites();
    HandedOver(2);
    HandedOver('x');
    EchoMailboxWrite(3);
    ASSERT_TRUE(proxy->SendCommand('x', {}));
    EXPECT_EQ(line->WrittenBytes(), HandOverBytes(2) + HandOverBytes('x') + WriteRamBytes(3));
}

// Each poll still reads the 2 that was written, so the handover is never taken. After 40 reads the
// send fails with kErrorWaitTimeout at 50 + 40 × 50 = 2050 ms.
TEST_F(RoboNovaProxyTest, AnAcknowledgeThatNeverComesFailsAfter40ReadsWith258) {
    EchoMailboxWrite(2);
    for (int i = 0; i < 40; ++i) MailboxRead(2);  // no bridge program reads the mailbox
    EXPECT_FALSE(proxy->SendCommand('x', {}));
    EXPECT_EQ(platform::LastError(), platform::kErrorWaitTimeout);
    EXPECT_EQ(Count(ReadRamBytes()), 40);
    EXPECT_EQ(clock.NowMs(), 50u + 40 * 50);
    EXPECT_TRUE(line->ScriptDone());
}

// For each value the proxy writes 3 and reads one byte, and the value is that byte minus 'A'. So
// '@' gives -1, 'A' gives 0 and '`' gives 31.
TEST_F(RoboNovaProxyTest, ReceiveArgumentsPullsEachValueAndHandsBackTheByteThatEndedIt) {
    for (int byte : {'@', 'A', '`'}) {
        EchoMailboxWrite(3);
        MailboxRead(byte);
    }
    std::int32_t values[3] = {};
    ASSERT_TRUE(proxy->ReceiveArguments(values));
    EXPECT_EQ(values[0], -1);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 31);
    EXPECT_EQ(Count(WriteRamBytes(3)), 3);

    // 'B' gives 1. For the next value a read of 3 is polled again, and then 't' arrives. 't' is
    // stored raw in the second place, the third place is left untouched, and the call fails with
    // kErrorCanNotComplete.
    EchoMailboxWrite(3);
    MailboxRead('B');
    EchoMailboxWrite(3);
    MailboxRead(3);
    MailboxRead('t');
    std::int32_t more[3] = {7, 7, 7};
    EXPECT_FALSE(proxy->ReceiveArguments(more));
    EXPECT_EQ(more[0], 1);
    EXPECT_EQ(more[1], 't');
    EXPECT_EQ(more[2], 7);
    EXPECT_EQ(platform::LastError(), platform::kErrorCanNotComplete);

    // Silence within the reply budget leaves the place as it was.
    line->ClearWrites();
    // The mailbox keeps answering 3 through 41 reads. The call then fails with kErrorWaitTimeout
    // and leaves the value unchanged, one read more than the 40 an acknowledge allows.
    EchoMailboxWrite(3);
    for (int i = 0; i < 41; ++i) MailboxRead(3);
    std::int32_t value = 1234;
    EXPECT_FALSE(proxy->ReceiveArguments(std::span<std::int32_t>(&value, 1)));
    EXPECT_EQ(value, 1234);
    EXPECT_EQ(platform::LastError(), platform::kErrorWaitTimeout);
    EXPECT_EQ(Count(ReadRamBytes()), 41);
}

// EnterControlMode waits 1500 ms before its first write and then hands over 2. LeaveControlMode
// hands over 2 and then writes 0 to the mailbox.
TEST_F(RoboNovaProxyTest, ControlModeAndLanguageUseTheMailboxAndMemoryByte20) {
    HandedOver(2);
    ASSERT_TRUE(proxy->EnterControlMode());
    EXPECT_EQ(line->Writes()[0].timeMs, 1500u);
    EXPECT_EQ(line->WrittenBytes(), HandOverBytes(2));

    line->ClearWrites();
    HandedOver(2);
    EchoMailboxWrite(0);
    ASSERT_TRUE(proxy->LeaveControlMode());
    EXPECT_EQ(line->WrittenBytes(), HandOverBytes(2) + WriteRamBytes(0));

    line->ClearWrites();
    // The language goes to program memory byte 20 through WriteMemory. It is read back with
    // ReadProgram at the same address.
    Echo(Bytes({0xF4, 0x0B, 20, 0, 4, 4}));
    ASSERT_TRUE(proxy->StoreLanguage(4));
    Echo(Bytes({0xF2, 20, 0}));
    line->Reply(4);
    std::uint8_t language = 0;
    ASSERT_TRUE(proxy->LoadLanguage(language));
    EXPECT_EQ(language, 4);
    EXPECT_EQ(line->WrittenBytes(), Bytes({0xF4, 0x0B, 20, 0, 4, 4, 0xF2, 20, 0, 0}));

    // An erased byte (nothing stored), or one a downloaded program put
    // there: no language, the default one.
    for (int stored : {0xFF, 6, 28}) {
        // Stored values 0xFF, 6 and 28 all load as 0. A stored 4 loads as 4.
        Echo(Bytes({0xF2, 20, 0}));
        line->Reply(static_cast<std::uint8_t>(stored));
        ASSERT_TRUE(proxy->LoadLanguage(language));
        EXPECT_EQ(language, 0);
    }
}

// A download file: 125 bytes, the entry count and the program length, the
// entries, then the program.
std::string DownloadFile(int entries, const std::string& program, int length = -1) {
    // The layout is 125 filler bytes, then a two-byte little-endian entry count and program
    // length, then 35 bytes per entry, then the program. For example, 2 entries and a 200-byte
    // program give 125 + 4 + 70 + 200 = 399 bytes. A length argument of 0 or more overrides the
    // real program size.
    std::string file(125, '\x11');
    const int l = length < 0 ? static_cast<int>(program.size()) : length;
    file += Bytes({entries & 0xFF, entries >> 8, l & 0xFF, l >> 8});
    file += std::string(static_cast<std::size_t>(entries) * 35, '\x22');
    return file + program;
}

// The test scans this process's descriptor links under /proc. An error code is used so that an
// entry which cannot be read is simply skipped. The result tells whether the proxy has closed the
// download file.
bool FileIsOpen(const std::string& path) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) == path) return true;
    }
    return false;
}

class RoboNovaDownloadTest : public RoboNovaProxyTest {
protected:
    // The port is opened before the download so rate changes are recorded. The open's own writes
    // are then cleared.
    RoboNovaDownloadTest() {
        EXPECT_TRUE(proxy->OpenPort("ttyUSB0"));
        line->ClearWrites();
        // The program: a header, then 184 bytes 0, 1, 2, ...
        program = "ROBOPROGhdr-rest";
        // The program is 16 header bytes plus 184 counting bytes, 200 bytes in all. It therefore
        // fills two 128-byte blocks.
        for (int i = 0; i < 184; ++i) program += static_cast<char>(i);
        path = folder.File("bridge.rbd");
        std::ofstream(path, std::ios::binary) << DownloadFile(2, program);
    }

    std::string program;
    std::string path;
    CRecordingUserInterface ui;
};

// StartDownload carries the length 200 low byte first. Each block is requested with '?', answered
// with '!', and followed by its 128 bytes and their sum mod 256. After 'E' the proxy pauses 1000
// ms, then sends Run at 9600.
TEST_F(RoboNovaDownloadTest, TheProgramGoesInSummedBlocksWithTheSignatureInItsHeader) {
    Echo(Bytes({0xEC, 200, 0}));
    line->Reply("!").Reply("!").Reply("E");
    Echo(Bytes({0xFC}));
    ASSERT_TRUE(proxy->UpdateBridge(path, &ui));

    // The first 8 header bytes are replaced by the signature. The last 72 program bytes are padded
    // with 56 zeros to fill the second block.
    std::string first = "$Drumo.1" + program.substr(8, 120);
    std::string second = program.substr(128) + std::string(128 - (program.size() - 128), '\0');
    auto sum = [](const std::string& block) {
        unsigned s = 0;
        for (char c : block) s += static_cast<std::uint8_t>(c);
        return std::string(1, static_cast<char>(s & 0xFF));
    };
    EXPECT_EQ(line->WrittenBytes(),
              Bytes({0xEC, 200, 0}) + "?" + first + sum(first) + "?" + second + sum(second) + Bytes({0xFC}));
    EXPECT_EQ(line->BaudRate(), 9600u);
    EXPECT_EQ(ui.ProgressTotal(), 2);
    EXPECT_EQ(ui.ProgressDone(), 2);
    EXPECT_FALSE(ui.ProgressRunning());
    EXPECT_EQ(clock.NowMs(), 1000u);  // the pause after the end
    EXPECT_EQ(line->Writes().back().timeMs, 1000u) << "run only after the pause";
    EXPECT_FALSE(FileIsOpen(path));
    EXPECT_TRUE(line->ScriptDone());
}

// The first block goes through. The second '?' is answered with 'X', so 3 + 1 + 129 + 1 bytes are
// written, with the last one being '?'. The proxy closes the file and leaves the line at 9600.
TEST_F(RoboNovaDownloadTest, ABlockRequestNotAnsweredReadyFailsWith1003AndCleansUp) {
    Echo(Bytes({0xEC, 200, 0}));
    line->Reply("!").Reply("X");
    EXPECT_FALSE(proxy->UpdateBridge(path, &ui));
    EXPECT_EQ(platform::LastError(), platform::kErrorCanNotComplete);
    // The second "?" went, its block did not.
    EXPECT_EQ(line->WrittenBytes().size(), 3u + 1 + 129 + 1);
    EXPECT_EQ(line->WrittenBytes().back(), '?');
    EXPECT_EQ(ui.ProgressDone(), 2);
    EXPECT_FALSE(ui.ProgressRunning());
    EXPECT_EQ(line->BaudRate(), 9600u) << "the line is left at the controller's rate";
    EXPECT_FALSE(FileIsOpen(path));
}

// Both blocks go out, but the end byte is 'X' instead of 'E'. The call still waits the 1000 ms
// pause and then fails without sending Run.
TEST_F(RoboNovaDownloadTest, AnEndOtherThanEFailsAfterThePauseWithoutRun) {
    Echo(Bytes({0xEC, 200, 0}));
    line->Reply("!").Reply("!").Reply("X");
    EXPECT_FALSE(proxy->UpdateBridge(path, &ui));
    EXPECT_EQ(platform::LastError(), platform::kErrorCanNotComplete);
    EXPECT_EQ(line->WrittenBytes().size(), 3u + 2 * (1 + 129)) << "no run";
    EXPECT_EQ(clock.NowMs(), 1000u);
    EXPECT_FALSE(ui.ProgressRunning());
}

// Each bad file is rejected before any byte reaches the line. A 100-byte file is shorter than the
// header. A count of 1000 entries would need 35000 bytes where only 400 exist.
TEST_F(RoboNovaDownloadTest, ABadOrMissingFileTouchesNothing) {
    EXPECT_FALSE(proxy->UpdateBridge(folder.File("missing.rbd"), &ui));
    EXPECT_EQ(platform::LastError(), platform::kErrorFileNotFound);

    const std::string shortFile = folder.File("short.rbd");
    std::ofstream(shortFile, std::ios::binary) << std::string(100, 'x');
    EXPECT_FALSE(proxy->UpdateBridge(shortFile, &ui));
    EXPECT_EQ(platform::LastError(), platform::kErrorHandleEof);

    // The entries run past the end of the file: no header.
    std::ofstream(shortFile, std::ios::binary) << DownloadFile(1000, program).substr(0, 400);
    EXPECT_FALSE(proxy->UpdateBridge(shortFile, &ui));
    EXPECT_EQ(platform::LastError(), platform::kErrorHandleEof);

    // A zero-length program is refused as well. No error code is checked for this case.
    std::ofstream(shortFile, std::ios::binary) << DownloadFile(0, program, 0);
    EXPECT_FALSE(proxy->UpdateBridge(shortFile, &ui));

    EXPECT_EQ(line->WrittenBytes(), "");
    EXPECT_EQ(ui.ProgressTotal(), 0);
    EXPECT_FALSE(FileIsOpen(shortFile));
}

}  // namespace
