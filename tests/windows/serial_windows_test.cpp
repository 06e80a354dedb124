// The serial layer of the Windows build under Wine. CSerial is held to the
// same answers as the Linux build: the one serial_checks source, built for
// both, runs against the simulator's silent boot loader (once through its
// virtual port, once through a COM port of the prefix) and must print the
// expected text. The port list is checked on the device map, where the
// Windows build finds its ports.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/flash/loader_sim_fixture.h"
#include "tests/windows/com_port_mapping.h"
#include "tests/windows/wine_prefix.h"

namespace {

using wine::CComPortMapping;
using wine::CWinePrefix;

constexpr int kComPort = 7;
// Each build's name of a port that is not there.
constexpr const char* kMissingLinuxPort = "/dev/orvani-no-such-port";
constexpr const char* kMissingWindowsPort = "COM77";

// Every answer as the Linux build gives it, which is the reference.
constexpr const char* kExpected =
    "open: 0\n"
    "open again: 1247\n"
    "setup 115200 8N1: 0\n"
    "baud rate: 115200\n"
    "data bits: 8\n"
    "parity: 0\n"
    "stop bits: 0\n"
    "event mask: 193\n"
    "blocking reads: 0\n"
    "first handle after the refused open: write 0 (1), read 0 (1) '{'\n"
    "silent read: 1460\n"
    "silent read count: 0\n"
    "exchange after a time-out: write 0 (1), read 0 (1) '{'\n"
    "short reply: write 0 (1), read 1460 (1) '{'\n"
    "handshake mode 2: 0\n"
    "handshake read back: 2\n"
    "handshake mode 3 (loader): 0\n"
    "handshake read back: 0\n"
    "handshake mode 9: 2147942487\n"
    "bad read-timeout mode: 2147942487\n"
    "close: 0\n"
    "close again: 0\n"
    "read when closed: 6\n"
    "baud rate when closed: -1\n"
    "last error: 6\n"
    "escape when closed: 6\n"
    "open without overlapped mode: 0\n"
    "bounded read: 1\n"
    "handshake mode 3 (desk): 2147942487\n"
    "missing port: 1\n"
    "open missing port: 2\n";

class SerialWindowsTest : public flash_test::LoaderSimTest {
protected:
    void SetUp() override {
        ORVANI_REQUIRE_WINE();
        ASSERT_TRUE(std::filesystem::exists(WindowsChecks())) << WindowsChecks() << " is missing: run make windows";
        StartSimulator({});
    }
    static std::string WindowsChecks() {
        return std::string(ORVANI_WINDOWS_TEST_PROGRAMS_DIR) + "/serial_checks.exe";
    }
};

TEST_F(SerialWindowsTest, BothBuildsAnswerTheSameOnASilentLine) {
    const wine::RunResult linux = wine::RunNative(
        {std::string(ORVANI_LINUX_TEST_PROGRAMS_DIR) + "/serial_checks", simulator_->PortPath(), kMissingLinuxPort});
    ASSERT_EQ(linux.exitCode, 0) << linux.err;
    EXPECT_EQ(linux.out, kExpected);
    WaitUntilClientLeft();

    CComPortMapping port(CWinePrefix::Shared().Path(), kComPort, simulator_->DevicePath());
    ASSERT_TRUE(port.Mapped());
    const wine::RunResult windows = CWinePrefix::Shared().Run({WindowsChecks(), port.Name(), kMissingWindowsPort});
    ASSERT_EQ(windows.exitCode, 0) << windows.err;
    EXPECT_EQ(wine::UnixLineEnds(windows.out), kExpected);
}

}  // namespace

namespace {

TEST(PortListWindowsTest, DeviceMapPortsAreListedOnceInNaturalOrderAndWatched) {
    ORVANI_REQUIRE_WINE();
    const std::string checks = std::string(ORVANI_WINDOWS_TEST_PROGRAMS_DIR) + "/port_list_checks.exe";
    ASSERT_TRUE(std::filesystem::exists(checks)) << checks << " is missing: run make windows";
    const wine::RunResult run = CWinePrefix::Shared().Run({checks});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(wine::UnixLineEnds(run.out),
              "watching: 1\n"
              "listed: COM2 COM10\n"
              "found by path in lower case: COM10, friendly name COM10, hardware id ''\n"
              "missing port found: 0\n"
              "change seen: 1\n"
              "change seen again: 0\n"
              "removal seen: 1\n"
              "no callback: 1, last error 87\n");
}

}  // namespace
