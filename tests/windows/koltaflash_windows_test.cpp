// koltaflash.exe under Wine against the simulator's boot loader, through a COM
// port of the prefix mapped to the simulator's pseudo-terminal: it writes and
// verifies the same flash contents, with the same bytes on the line, as the
// Linux koltaflash. The Windows line is a handle the calling program opened
// and passed on ("-p :N"), as the desktop program hands it over: opened by
// name, the loader pulses RTS, and Wine's serial layer refuses modem-line
// changes on a pseudo-terminal (ERROR_NOT_SUPPORTED), which the loader treats
// as any driver's refusal.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/flash/hex_records.h"
#include "tests/flash/loader_sim_fixture.h"
#include "tests/windows/com_port_mapping.h"
#include "tests/windows/wine_prefix.h"

namespace {

using flash_test::Bytes;
using flash_test::DataRecord;
using flash_test::EndRecord;
using flash_test::LinearRecord;
using wine::CComPortMapping;
using wine::CWinePrefix;
using wine::UnixLineEnds;
using wine::WindowsProgram;

constexpr int kComPort = 5;
// The rate a calling program opens the line at (the loader's opening rate).
constexpr const char* kHandoverBaud = "115200";

std::string PortHandover() { return std::string(ORVANI_WINDOWS_TEST_PROGRAMS_DIR) + "/port_handover.exe"; }

// What the loader printed from entering the boot loader on: a run by name
// prints the port's name first.
std::string FromBootLoader(const std::string& out) {
    const std::size_t at = out.find("Enter bootloader...");
    return at == std::string::npos ? out : out.substr(at);
}

class KoltaflashWindowsTest : public flash_test::LoaderSimTest {
protected:
    void SetUp() override {
        ORVANI_REQUIRE_WINE();
        for (const std::string& program : {WindowsProgram("koltaflash"), PortHandover()}) {
            ASSERT_TRUE(std::filesystem::exists(program)) << program << " is missing: run make windows";
        }
    }

    // koltaflash.exe with the simulator's line handed over as "%h".
    wine::RunResult RunWindows(const std::vector<std::string>& args) {
        CComPortMapping port(CWinePrefix::Shared().Path(), kComPort, simulator_->DevicePath());
        EXPECT_TRUE(port.Mapped());
        std::vector<std::string> argv = {PortHandover(), port.Name(), kHandoverBaud,
                                         CWinePrefix::WindowsPath(WindowsProgram("koltaflash"))};
        argv.insert(argv.end(), args.begin(), args.end());
        wine::RunResult run = CWinePrefix::Shared().Run(argv);
        run.out = UnixLineEnds(run.out);
        run.err = UnixLineEnds(run.err);
        WaitUntilClientLeft();
        return run;
    }
};

TEST_F(KoltaflashWindowsTest, WritesAndVerifiesTheSameFlashAsTheLinuxBuild) {
    // Two sectors of the 0x01DA chip, a uniform block (sent as one byte), a
    // block left 0xFF (not programmed) and data above 64 KB.
    std::string image;
    for (std::uint16_t address = 0; address < 0x400; address += 16) {
        image += DataRecord(address, Bytes(16, static_cast<std::uint8_t>(address / 7), 3));
    }
    for (std::uint16_t address = 0x500; address < 0x600; address += 16) image += DataRecord(address, Bytes(16, 0x5A, 0));
    image += LinearRecord(0x0001) + DataRecord(0x2340, Bytes(32, 0x80));
    const std::string hex = folder_.Write("image.hex", image + EndRecord());

    StartSimulator({});
    const flash_test::LoaderRun linux = RunFile(hex);
    ASSERT_EQ(linux.exit, 0) << linux.err << TranscriptDump();
    const std::vector<std::uint8_t> linuxFlash = Flash();
    const std::string linuxBytes = simulator_->BytesToModule();

    StartSimulator({});
    const wine::RunResult windows = RunWindows({"-p", ":%h", "-c", CWinePrefix::WindowsPath(hex)});
    ASSERT_EQ(windows.exitCode, 0) << windows.out << windows.err << TranscriptDump();
    EXPECT_EQ(windows.err, "");
    EXPECT_EQ(windows.out, FromBootLoader(linux.out));
    EXPECT_EQ(simulator_->BytesToModule(), linuxBytes);
    EXPECT_TRUE(Flash() == linuxFlash) << "the flash contents differ from the Linux build's";
}

// A number that is no open handle of the program is refused before anything
// is sent, as are the two numbers that never name a handle.
TEST_F(KoltaflashWindowsTest, RefusesAHandleNumberThatIsNoOpenHandle) {
    StartSimulator({});
    const std::string hex = folder_.Write("small.hex", DataRecord(0x10, Bytes(16, 3)) + EndRecord());
    for (const std::string handle : {":4660", ":0", ":0xFFFFFFFF"}) {
        SCOPED_TRACE(handle);
        const wine::RunResult run =
            CWinePrefix::Shared().Run({WindowsProgram("koltaflash"), "-p", handle, "-c", CWinePrefix::WindowsPath(hex)});
        EXPECT_EQ(run.exitCode, 10);
        EXPECT_EQ(UnixLineEnds(run.err), "Error: cannot open target device (" + handle + ")\n");
    }
    EXPECT_EQ(simulator_->BytesToModule(), "");
}

}  // namespace
