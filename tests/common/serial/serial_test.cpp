// CSerial against a real pseudo-terminal: the slave is the port, the master
// is the other end of the line.
#include "common/serial/serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/platform/paths.h"
#include "common/platform/virtual_port_lock.h"
#include "tests/common/serial/pty_pair.h"

namespace {

using platform::kErrorAccessDenied;
using platform::kErrorAlreadyInitialized;
using platform::kErrorInvalidArgument;
using platform::kErrorInvalidFunction;
using platform::kErrorInvalidHandle;
using platform::kErrorInvalidParameter;
using platform::kErrorTimeout;

// Long enough never to expire on a loaded machine when the answer is
// immediate; a wrong blocking read shows up as 1460 instead of a hang.
constexpr std::uint32_t kGenerousMs = 10000;
// Short enough to keep the tests quick where a timeout is the expected outcome.
constexpr std::uint32_t kShortMs = 100;

class SerialTest : public ::testing::Test {
protected:
    // Without a pseudo-terminal every test would open an empty path, so stop here.
    void SetUp() override { ASSERT_TRUE(pty.ok()); }

    // Reads in whatever read mode the port is in, with no transfer timeout given; a failed read
    // leaves count at 0 and yields an empty string.
    std::string ReadAvailable(CSerial& port) {
        char buffer[64];
        std::uint32_t count = 0;
        EXPECT_EQ(port.Read(buffer, sizeof buffer, &count), 0u);
        return std::string(buffer, count);
    }

    PtyPair pty;
};

TEST_F(SerialTest, PlainReadOnAnIdleLineAfterOpenReturnsAtOnceWithNothing) {
    CSerial port;
    ASSERT_EQ(port.Open(pty.slave_path()), 0u);
    char buffer[16];
    // Count starts at 99 so the check proves that Read wrote 0 rather than leaving it alone.
    std::uint32_t count = 99;
    EXPECT_EQ(port.Read(buffer, sizeof buffer, &count, nullptr, kGenerousMs), 0u);
    EXPECT_EQ(count, 0u);
    // Open sets the default event mask without being asked.
    EXPECT_EQ(port.GetEventMask(), CSerial::kDefaultEventMask);
}

TEST_F(SerialTest, BytesPassUnchangedBothWays) {
    CSerial port;
    ASSERT_EQ(port.Open(pty.slave_path()), 0u);
    ASSERT_EQ(port.Setup(9600), 0u);
    // Blocking mode makes the later read wait until the 8-byte buffer is full.
    ASSERT_EQ(port.SetReadTimeouts(CSerial::kReadBlocking), 0u);
    // CR, LF, ^C, ^S and DEL would be rewritten or eaten by a cooked line.
    const std::string bytes("\r\n\x03\x13\x7f\xff\x00z", 8);
    std::uint32_t written = 0;
    // The bytes hold a NUL, so the string was built with an explicit size of 8 and Write gets that
    // size.
    ASSERT_EQ(port.Write(bytes.data(), bytes.size(), &written, nullptr, kGenerousMs), 0u);
    EXPECT_EQ(written, bytes.size());
    EXPECT_EQ(port.Flush(), 0u);
    std::string received;
    // The master may deliver the bytes over several reads, so it keeps receiving until all 8 have
    // come; an empty part means Receive timed out.
    while (received.size() < bytes.size()) {
        std::string part = pty.Receive();
        ASSERT_FALSE(part.empty());
        received += part;
    }
    EXPECT_EQ(received, bytes);

    ASSERT_TRUE(pty.Send(bytes));
    char buffer[8];
    std::uint32_t count = 0;
    // The buffer is exactly 8 bytes, so the blocking read ends as soon as the echoed bytes have
    // all arrived.
    ASSERT_EQ(port.Read(buffer, sizeof buffer, &count, nullptr, kGenerousMs), 0u);
    EXPECT_EQ(std::string(buffer, count), bytes);
    EXPECT_EQ(port.WriteText("ok", &written, nullptr, kGenerousMs), 0u);
    // WriteText sends only the characters, 2 for "ok", with no terminator.
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(pty.Receive(), "ok");
}

TEST_F(SerialTest, ReadWithoutReplyTimesOutAndLeavesNothingPending) {
    CSerial port;
    ASSERT_EQ(port.Open(pty.slave_path()), 0u);
    ASSERT_EQ(port.SetReadTimeouts(CSerial::kReadBlocking), 0u);
    char byte = 0;
    // Count starts at 7 so the check proves that a timeout resets it to 0.
    std::uint32_t count = 7;
    EXPECT_EQ(port.Read(&byte, 1, &count, nullptr, kShortMs), kErrorTimeout);
    EXPECT_EQ(count, 0u);
    // The timeout is kept both by the object and as the thread's last error.
    EXPECT_EQ(port.GetLastError(), kErrorTimeout);
    EXPECT_EQ(platform::LastError(), kErrorTimeout);

    // A byte that arrives later belongs to the next read, not to a leftover one.
    ASSERT_TRUE(pty.Send("k"));
    // Count was 0 from the failed read, so 1 here shows that only the new byte was read.
    ASSERT_EQ(port.Read(&byte, 1, &count, nullptr, kGenerousMs), 0u);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(byte, 'k');
    // The error convention: cleared on entry.
    EXPECT_EQ(port.GetLastError(), 0u);
    EXPECT_EQ(platform::LastError(), 0u);
}

TEST_F(SerialTest, ShortReadReportsTheBytesThatArrivedBeforeTheTimeout) {
    CSerial port;
    ASSERT_EQ(port.Open(pty.slave_path()), 0u);
    ASSERT_EQ(port.SetReadTimeouts(CSerial::kReadBlocking), 0u);
    ASSERT_TRUE(pty.Send("ab"));
    char buffer[4];
    std::uint32_t count = 0;
    // Two bytes arrive but the 4-byte buffer is not filled, so the blocking read runs out its 100
    // ms. It reports a timeout, yet count still holds the 2 bytes it got.
    EXPECT_EQ(port.Read(buffer, sizeof buffer, &count, nullptr, kShortMs), kErrorTimeout);
    EXPECT_EQ(std::string(buffer, count), "ab");
}

TEST_F(SerialTest, IntervalModeEndsTheReadWhenTheLineFallsSilent) {
    CSerial port;
    ASSERT_EQ(port.Open(pty.slave_path()), 0u);
    // With a 20 ms interval, the read ends once the line is silent for 20 ms after the first byte.
    // It returns success with 3 bytes in a 16-byte buffer, well before the 10 s limit.
    ASSERT_EQ(port.SetReadTimeouts(CSerial::kReadInterval, 20), 0u);
    ASSERT_TRUE(pty.Send("abc"));
    char buffer[16];
    std::uint32_t count = 0;
    EXPECT_EQ(port.Read(buffer, sizeof buffer, &count, nullptr, kGenerousMs), 0u);
    EXPECT_EQ(std::string(buffer, count), "abc");
    // Nothing at all: the interval starts with the first byte, so the
    // transfer's own timeout ends the wait.
    EXPECT_EQ(port.Read(buffer, sizeof buffer, &count, nullptr, kShortMs), kErrorTimeout);
}

TEST_F(SerialTest, OpenTwiceFailsAndKeepsTheFirstHandle) {
    CSerial port;
    ASSERT_EQ(port.Open(pty.slave_path()), 0u);
    // Any second Open, even of the same path, is refused while a handle is held, and the thread's
    // last error is set.
    EXPECT_EQ(port.Open(pty.slave_path()), kErrorAlreadyInitialized);
    EXPECT_EQ(platform::LastError(), kErrorAlreadyInitialized);
    // A path that does not exist gives the same code, because being open is checked first.
    EXPECT_EQ(port.Open("/dev/does-not-exist"), kErrorAlreadyInitialized);
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.PortPath(), pty.slave_path());
    std::uint32_t written = 0;
    // Writes still reach the pseudo-terminal held by the first Open.
    EXPECT_EQ(port.WriteText("x", &written), 0u);
    EXPECT_EQ(pty.Receive(), "x");
}

TEST_F(SerialTest, NameWithoutSlashMeansADeviceNode) {
    CSerial port;
    // A bare name is looked up as a device node, fails with file-not-found, and leaves the port
    // closed.
    EXPECT_EQ(port.Open("ttyOrvaniNoSuchPort"), platform::kErrorFileNotFound);
    EXPECT_FALSE(port.IsOpen());
    // /dev/pts/N given as "pts/N" is a path (it holds a slash) and opens.
    EXPECT_EQ(port.Open(pty.slave_path()), 0u);
}

TEST_F(SerialTest, ShortNameOfAVirtualPortOpensItsPseudoTerminal) {
    // A private runtime folder under /tmp, so the virtual-ports folder and its links do not touch
    // the real one.
    char folder[] = "/tmp/orvani-serial-test-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string runtime = folder;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ASSERT_TRUE(platform::CreateFolders(platform::VirtualPortsFolder()));
    const std::string link = platform::VirtualPortsFolder() + "/orvani-test-port";
    // The registration is a symlink named by the short name and pointing at the pseudo-terminal's
    // slave.
    ASSERT_EQ(::symlink(pty.slave_path().c_str(), link.c_str()), 0);

    CSerial port;
    // Without a held lock the registration proves nothing: its program may
    // be gone and the pseudo-terminal someone else's.
    EXPECT_EQ(port.Open("orvani-test-port"), platform::kErrorFileNotFound);
    // CheckPort applies the same rule and reports the unlocked registration as not present.
    EXPECT_EQ(CSerial::CheckPort("orvani-test-port"), CSerial::kPortNotPresent);
    {
        // While the lock is held the short name resolves and opens; the port is closed before the
        // lock goes out of scope.
        platform::CVirtualPortLock lock;
        ASSERT_TRUE(lock.Acquire(link));
        EXPECT_EQ(port.Open("orvani-test-port"), 0u);
        port.Close();
    }
    // The program ended and left an unlocked lock file: dead.
    std::ofstream(link + platform::kVirtualPortLockSuffix).put('\n');
    // The full link path is refused too, so the rule covers paths as well as short names.
    EXPECT_EQ(port.Open(link), platform::kErrorFileNotFound);

    // Restore the environment as it was, unsetting the variable if it had no value before.
    if (saved) ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1); else ::unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(runtime);
}

TEST_F(SerialTest, FiniteTimeoutWithoutOverlappedModeIsRefusedWithoutTouchingThePort) {
    CSerial port;
    // The fourth argument turns overlapped mode off; the zeros are passed as they are.
    ASSERT_EQ(port.Open(pty.slave_path(), 0, 0, /*overlapped=*/false), 0u);
    ASSERT_TRUE(pty.Send("q"));
    char byte = 0;
    // Count starts at 5 so the check proves the refused Read reset it to 0.
    std::uint32_t count = 5;
    // Read, Write and WaitEvent each refuse a finite timeout with invalid-function before using
    // the descriptor.
    EXPECT_EQ(port.Read(&byte, 1, &count, nullptr, kShortMs), kErrorInvalidFunction);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(port.Write("w", 1, &count, nullptr, kShortMs), kErrorInvalidFunction);
    EXPECT_EQ(port.WaitEvent(nullptr, kShortMs), kErrorInvalidFunction);
    // The byte is still there and nothing was sent.
    EXPECT_EQ(ReadAvailable(port), "q");
    // After 50 ms with nothing received, the refused Write is shown to have sent nothing.
    EXPECT_EQ(pty.Receive(50), "");
}

TEST_F(SerialTest, BadModesAreRefusedAndChangeNothing) {
    CSerial port;
    ASSERT_EQ(port.Open(pty.slave_path()), 0u);
    // Known settings are applied first so the checks after the loops prove that each refused call
    // left them alone.
    ASSERT_EQ(port.Setup(115200, 7, CSerial::kEvenParity), 0u);
    ASSERT_EQ(port.SetHandshake(CSerial::kHandshakeSoftware), 0u);

    // The default variant refuses the two modes that the loader accepts, along with 5 and -1.
    for (int mode : std::initializer_list<int>{CSerial::kHandshakeDtrOn, CSerial::kHandshakeLinesAsTheyAre, 5, -1}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(port.SetHandshake(mode), kErrorInvalidArgument);
        EXPECT_EQ(platform::LastError(), kErrorInvalidArgument);
        EXPECT_EQ(port.GetHandshake(), CSerial::kHandshakeSoftware);
    }
    // Read modes 2 and -1 are refused.
    for (int mode : {2, -1}) {
        EXPECT_EQ(port.SetReadTimeouts(mode, 0), kErrorInvalidArgument);
    }
    EXPECT_EQ(port.GetBaudRate(), 115200);
    EXPECT_EQ(port.GetDataBits(), 7);
    EXPECT_EQ(port.GetParity(), CSerial::kEvenParity);
    // Still the read mode of Open: an idle read returns at once.
    char buffer[4];
    std::uint32_t count = 0;
    // The read mode is still the one Open set, so this idle read returns at once with success. In
    // blocking mode it would wait the full 10 s and fail.
    EXPECT_EQ(port.Read(buffer, sizeof buffer, &count, nullptr, kGenerousMs), 0u);
}

TEST_F(SerialTest, LoaderKnowsHandshakeModesThreeAndFour) {
    CSerial port(CSerial::Variant::kLoader);
    // The last argument keeps Open from applying the default configuration.
    ASSERT_EQ(port.Open(pty.slave_path(), 0, 0, true, /*skipDefaultConfig=*/true), 0u);
    EXPECT_EQ(port.SetHandshake(CSerial::kHandshakeHardware), 0u);
    EXPECT_EQ(port.GetHandshake(), CSerial::kHandshakeHardware);
    // Mode 4 leaves the DTR and RTS controls as they are.
    EXPECT_EQ(port.SetHandshake(CSerial::kHandshakeLinesAsTheyAre), 0u);
    EXPECT_EQ(port.GetHandshake(), CSerial::kHandshakeHardware);
    EXPECT_EQ(port.SetHandshake(CSerial::kHandshakeDtrOn), 0u);
    // Setting the DTR-on mode reads back as handshake off.
    EXPECT_EQ(port.GetHandshake(), CSerial::kHandshakeOff);
    EXPECT_EQ(port.SetHandshake(5), kErrorInvalidArgument);
}

TEST_F(SerialTest, LineSettingsReadBackAsWritten) {
    CSerial port;
    ASSERT_EQ(port.Open(pty.slave_path()), 0u);
    // Open applies the default configuration, so the baud rate starts at 9600.
    EXPECT_EQ(port.GetBaudRate(), 9600);  // the default configuration
    struct Case {
        std::uint32_t baud;
        int data, parity, stop;
        platform::ErrorCode expected;
    };
    // The accepted cases set each parity kind once and 1.5 stop bits with 5 data bits. The refused
    // cases show that 9601 is not an accepted rate, 9 data bits and parity 5 are out, 1.5 stop
    // bits go with 5 data bits only, and 2 stop bits do not go with 5.
    const Case cases[] = {
        {115200, 8, CSerial::kNoParity, CSerial::kOneStopBit, 0},
        {230400, 7, CSerial::kEvenParity, CSerial::kTwoStopBits, 0},
        {1200, 5, CSerial::kOddParity, CSerial::kOne5StopBits, 0},
        {19200, 8, CSerial::kMarkParity, CSerial::kOneStopBit, 0},
        {57600, 6, CSerial::kSpaceParity, CSerial::kOneStopBit, 0},
        {9601, 8, CSerial::kNoParity, CSerial::kOneStopBit, kErrorInvalidParameter},
        {9600, 9, CSerial::kNoParity, CSerial::kOneStopBit, kErrorInvalidParameter},
        {9600, 8, 5, CSerial::kOneStopBit, kErrorInvalidParameter},
        {9600, 8, CSerial::kNoParity, CSerial::kOne5StopBits, kErrorInvalidParameter},
        {9600, 5, CSerial::kNoParity, CSerial::kTwoStopBits, kErrorInvalidParameter},
    };
    // Starts at the default rate and follows each accepted case, so a refused case can check that
    // the rate stayed put.
    long lastBaud = 9600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baud);
        ASSERT_EQ(port.Setup(c.baud, c.data, c.parity, c.stop), c.expected);
        if (c.expected != 0) {
            EXPECT_EQ(port.GetBaudRate(), lastBaud);  // a refused setup changes nothing
            continue;
        }
        lastBaud = c.baud;
        EXPECT_EQ(port.GetBaudRate(), static_cast<long>(c.baud));
        EXPECT_EQ(port.GetDataBits(), c.data);
        EXPECT_EQ(port.GetParity(), c.parity);
        EXPECT_EQ(port.GetStopBits(), c.stop);
    }
}

TEST_F(SerialTest, OpenAppliesTheDefaultConfigurationUnlessTheLoaderSkipsIt) {
    {
        CSerial first;
        ASSERT_EQ(first.Open(pty.slave_path()), 0u);
        ASSERT_EQ(first.Setup(115200), 0u);
        // Line settings belong to the open port, not to the object.
        ASSERT_EQ(first.Close(), 0u);
        // After Close the getters have no port to ask and return -1.
        EXPECT_EQ(first.GetBaudRate(), -1);
        CSerial loader(CSerial::Variant::kLoader);
        ASSERT_EQ(loader.Open(pty.slave_path(), 0, 0, true, /*skipDefaultConfig=*/true), 0u);
        // Skipping the default configuration shows the 115200 that the first object left on the
        // terminal.
        EXPECT_EQ(loader.GetBaudRate(), 115200);
    }
    CSerial port;
    ASSERT_EQ(port.Open(pty.slave_path()), 0u);
    // A plain Open resets the terminal to 9600 baud, 8 data bits, no parity, one stop bit and no
    // handshake.
    EXPECT_EQ(port.GetBaudRate(), 9600);
    EXPECT_EQ(port.GetDataBits(), 8);
    EXPECT_EQ(port.GetParity(), CSerial::kNoParity);
    EXPECT_EQ(port.GetStopBits(), CSerial::kOneStopBit);
    EXPECT_EQ(port.GetHandshake(), CSerial::kHandshakeOff);
}

TEST_F(SerialTest, LineControlOnAPseudoTerminalSucceedsAsNoOps) {
    CSerial port;
    ASSERT_EQ(port.Open(pty.slave_path()), 0u);
    // The named controls and code 7 succeed; a pseudo-terminal has no such lines, so they change
    // nothing.
    for (int code : std::initializer_list<int>{CSerial::kSetRts, CSerial::kClearRts, CSerial::kSetDtr, CSerial::kClearDtr, 7,
                     CSerial::kSetBreak, CSerial::kClearBreak}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(port.Escape(code), 0u);
    }
    // Codes 0 and 10 are refused with invalid-parameter.
    EXPECT_EQ(port.Escape(0), kErrorInvalidParameter);
    EXPECT_EQ(port.Escape(10), kErrorInvalidParameter);
    EXPECT_EQ(port.SendBreak(), 0u);
    EXPECT_EQ(port.SetHandshake(CSerial::kHandshakeOff), 0u);
    EXPECT_EQ(port.GetLineErrors(), 0u);
    // The modem status lines read as off on a pseudo-terminal, and no error is recorded, as the
    // check below shows.
    EXPECT_FALSE(port.IsCtsOn());
    EXPECT_FALSE(port.IsRlsdOn());
    EXPECT_EQ(port.GetLastError(), 0u);
}

TEST_F(SerialTest, PurgeDiscardsWhatHasArrived) {
    CSerial port;
    ASSERT_EQ(port.Open(pty.slave_path()), 0u);
    ASSERT_TRUE(pty.Send("stale"));
    // Wait until the bytes are in the port's queue, then purge them.
    ASSERT_EQ(port.WaitEvent(nullptr, kGenerousMs), 0u);
    EXPECT_EQ(port.TakeEventBits(), CSerial::kEventRxChar);
    EXPECT_EQ(port.Purge(), 0u);
    // The port's read mode returns at once, so an empty result shows that Purge dropped the bytes.
    EXPECT_EQ(ReadAvailable(port), "");
}

TEST_F(SerialTest, EventCharacterAddsTheFlagEvent) {
    CSerial port;
    ASSERT_EQ(port.Open(pty.slave_path()), 0u);
    ASSERT_EQ(port.SetEventCharacter('\n', true), 0u);
    EXPECT_EQ(port.GetEventCharacter(), '\n');
    // Turning the event character on adds the flag event to the default mask.
    EXPECT_EQ(port.GetEventMask(), CSerial::kDefaultEventMask | CSerial::kEventRxFlag);
    ASSERT_EQ(port.SetEventMask(CSerial::kEventBreak), 0u);
    // Only break is watched now, and nothing sends one, so the wait runs out.
    EXPECT_EQ(port.WaitEvent(nullptr, kShortMs), kErrorTimeout);
}

// The getters signal failure with -1, 0 or false and leave the code in GetLastError; each lambda
// turns that into an error code. SetHandshake(9) gives invalid-handle rather than
// invalid-argument, so the handle check comes before the mode check.
TEST_F(SerialTest, EveryOperationOnAClosedPortGivesInvalidHandle) {
    CSerial port;
    char buffer[4];
    std::uint32_t count = 3;
    const std::pair<const char*, std::function<platform::ErrorCode()>> operations[] = {
        {"Setup", [&] { return port.Setup(9600); }},
        {"SetEventCharacter", [&] { return port.SetEventCharacter('x', true); }},
        {"SetEventMask", [&] { return port.SetEventMask(1); }},
        {"WaitEvent", [&] { return port.WaitEvent(nullptr, kShortMs); }},
        {"SetHandshake", [&] { return port.SetHandshake(0); }},
        {"SetHandshake bad", [&] { return port.SetHandshake(9); }},
        {"SetReadTimeouts", [&] { return port.SetReadTimeouts(0, 0); }},
        {"WriteText", [&] { return port.WriteText("a", &count); }},
        {"Write", [&] { return port.Write("a", 1, &count, nullptr, kShortMs); }},
        {"Read", [&] { return port.Read(buffer, 4, &count, nullptr, kShortMs); }},
        {"Escape", [&] { return port.Escape(CSerial::kSetDtr); }},
        {"Purge", [&] { return port.Purge(); }},
        {"Flush", [&] { return port.Flush(); }},
        {"SendBreak", [&] { return port.SendBreak(); }},
        {"GetBaudRate", [&] { return port.GetBaudRate() == -1 ? port.GetLastError() : 0; }},
        {"GetDataBits", [&] { return port.GetDataBits() == -1 ? port.GetLastError() : 0; }},
        {"GetParity", [&] { return port.GetParity() == -1 ? port.GetLastError() : 0; }},
        {"GetStopBits", [&] { return port.GetStopBits() == -1 ? port.GetLastError() : 0; }},
        {"GetHandshake", [&] { return port.GetHandshake() == -1 ? port.GetLastError() : 0; }},
        {"GetEventMask", [&] { return port.GetEventMask() == 0 ? port.GetLastError() : 0; }},
        {"GetEventCharacter", [&] { return port.GetEventCharacter() == 0 ? port.GetLastError() : 0; }},
        {"GetLineErrors", [&] { return port.GetLineErrors() == 0 ? port.GetLastError() : 0; }},
        {"IsCtsOn", [&] { return !port.IsCtsOn() ? port.GetLastError() : 0; }},
        {"IsDsrOn", [&] { return !port.IsDsrOn() ? port.GetLastError() : 0; }},
        {"IsRingOn", [&] { return !port.IsRingOn() ? port.GetLastError() : 0; }},
        {"IsRlsdOn", [&] { return !port.IsRlsdOn() ? port.GetLastError() : 0; }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        // Set a nonzero code first, so each operation is shown to record invalid-handle itself.
        platform::SetLastError(12345);
        EXPECT_EQ(operation(), kErrorInvalidHandle);
        EXPECT_EQ(platform::LastError(), kErrorInvalidHandle);
    }
    // Count started at 3; the transfers zero it even when they fail.
    EXPECT_EQ(count, 0u);  // transfers clear the count first
    EXPECT_EQ(port.Close(), 0u);
    // Closing a closed port succeeds, and no event bits are left to take.
    EXPECT_EQ(port.TakeEventBits(), 0u);
}

TEST_F(SerialTest, CheckPortTellsNotPresentInUseAndAvailable) {
    EXPECT_EQ(CSerial::CheckPort("/dev/orvani-no-such-port"), CSerial::kPortNotPresent);
    EXPECT_EQ(CSerial::CheckPort("ttyOrvaniNoSuchPort"), CSerial::kPortNotPresent);
    // An existing node with no holder is available.
    EXPECT_EQ(CSerial::CheckPort(pty.slave_path()), CSerial::kPortAvailable);
    CSerial holder;
    ASSERT_EQ(holder.Open(pty.slave_path()), 0u);
    // While one object holds the port, CheckPort reports it in use and a second Open is refused
    // with access-denied.
    EXPECT_EQ(CSerial::CheckPort(pty.slave_path()), CSerial::kPortInUse);
    CSerial second;
    EXPECT_EQ(second.Open(pty.slave_path()), kErrorAccessDenied);
    EXPECT_FALSE(second.IsOpen());
    ASSERT_EQ(holder.Close(), 0u);
    EXPECT_FALSE(holder.IsOpen());
    // Close frees the port, so the second object can now open it.
    EXPECT_EQ(CSerial::CheckPort(pty.slave_path()), CSerial::kPortAvailable);
    EXPECT_EQ(second.Open(pty.slave_path()), 0u);
}

TEST_F(SerialTest, AttachAdoptsAnOpenDescriptor) {
    int fd = ::open(pty.slave_path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    CSerial port(CSerial::Variant::kLoader);
    ASSERT_EQ(port.Attach(fd), 0u);
    // The path is worked out from the descriptor and matches the slave it was opened from.
    EXPECT_EQ(port.PortPath(), pty.slave_path());
    EXPECT_EQ(port.Attach(fd), kErrorAlreadyInitialized);
    // Interval mode with the largest interval, as after Open.
    EXPECT_EQ(ReadAvailable(port), "");
    ASSERT_EQ(port.SetReadTimeouts(CSerial::kReadBlocking), 0u);
    ASSERT_TRUE(pty.Send("hi"));
    char buffer[2];
    std::uint32_t count = 0;
    EXPECT_EQ(port.Read(buffer, 2, &count, nullptr, kGenerousMs), 0u);
    EXPECT_EQ(std::string(buffer, count), "hi");
    EXPECT_EQ(port.Close(), 0u);
    // F_GETFD failing shows that Close closed the adopted descriptor.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // closed like an opened port

    CSerial other;
    // A negative descriptor is refused with invalid-handle.
    EXPECT_EQ(other.Attach(-1), kErrorInvalidHandle);
}

TEST_F(SerialTest, VanishedOtherEndFailsInsteadOfHanging) {
    CSerial port;
    ASSERT_EQ(port.Open(pty.slave_path()), 0u);
    ASSERT_EQ(port.SetReadTimeouts(CSerial::kReadBlocking), 0u);
    pty.CloseMaster();
    char byte = 0;
    std::uint32_t count = 0;
    platform::ErrorCode code = port.Read(&byte, 1, &count, nullptr, kGenerousMs);
    EXPECT_NE(code, 0u);
    // With the master closed, a blocking read must end in an error other than a timeout.
    EXPECT_NE(code, kErrorTimeout);
}

}  // namespace
