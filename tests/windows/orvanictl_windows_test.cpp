// orvanictl.exe under Wine against the simulated demo module, through a COM
// port of the prefix mapped to the simulator's pseudo-terminal: it lists the
// module as the Linux orvanictl does and exports a command file identical to
// the Linux one, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/simulator.h"
#include "tests/desk/model/sim_session.h"
#include "tests/support/temp_folder.h"
#include "tests/windows/com_port_mapping.h"
#include "tests/windows/wine_prefix.h"

namespace {

using wine::CComPortMapping;
using wine::CWinePrefix;
using wine::RunNative;
using wine::UnixLineEnds;
using wine::WindowsProgram;

// A port number other than the koltaflash test's 5, so each test's link in the shared prefix is
// its own.
constexpr int kComPort = 6;

// A file that cannot be opened reads as an empty string, which the export test rejects.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string LinuxOrvanictl() { return std::string(ORVANI_BIN_DIR) + "/orvanictl"; }

class OrvanictlWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORVANI_REQUIRE_WINE();
        ASSERT_TRUE(std::filesystem::exists(WindowsProgram("orvanictl")))
            << WindowsProgram("orvanictl") << " is missing: run make windows";
    }

    // A fresh demo module: every run starts from the same contents.
    void StartDemoModule() {
        // The previous module is stopped before its replacement starts on the same ports folder.
        if (simulator_) simulator_->Stop();
        sim::SimOptions options;
        options.portsFolder = folder_.File("ports");
        options.timeScale = 0.02;
        simulator_ = std::make_unique<sim::CSimulator>(options, DemoState());
        ASSERT_TRUE(simulator_->Start());
    }

    wine::RunResult Linux(const std::vector<std::string>& args) {
        StartDemoModule();
        // The Linux build opens the simulator's port path directly; the Windows build reaches the
        // device through a COM link.
        std::vector<std::string> argv = {LinuxOrvanictl(), "-p", simulator_->PortPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        // Pointing the configuration folder into the temporary folder keeps the user's own
        // settings out of the run.
        return RunNative(argv, folder_.Path(), {{"XDG_CONFIG_HOME", folder_.File("config")}});
    }

    wine::RunResult Windows(const std::vector<std::string>& args) {
        StartDemoModule();
        // The link exists only for this run; the mapping's destructor removes it when Windows
        // returns.
        CComPortMapping port(CWinePrefix::Shared().Path(), kComPort, simulator_->DevicePath());
        EXPECT_TRUE(port.Mapped());
        std::vector<std::string> argv = {WindowsProgram("orvanictl"), "-p", port.Name()};
        argv.insert(argv.end(), args.begin(), args.end());
        wine::RunResult run = CWinePrefix::Shared().Run(argv, folder_.Path());
        run.out = UnixLineEnds(run.out);
        run.err = UnixLineEnds(run.err);
        return run;
    }

    CTempFolder folder_;
    std::unique_ptr<sim::CSimulator> simulator_;
};

TEST_F(OrvanictlWindowsTest, ListsTheDemoModuleAsTheLinuxBuild) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"list", "--json"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const wine::RunResult linux = Linux(args);
        ASSERT_EQ(linux.exitCode, 0) << linux.err;
        const wine::RunResult windows = Windows(args);
        ASSERT_EQ(windows.exitCode, 0) << windows.err;
        // Guards against both builds printing the same wrong text, such as nothing at all.
        EXPECT_NE(windows.out.find("LIGHTS_ON"), std::string::npos) << windows.out;
        EXPECT_EQ(windows.out, linux.out);
    }
}

TEST_F(OrvanictlWindowsTest, ExportsTheSameCommandFileAsTheLinuxBuild) {
    const std::string linuxFile = folder_.File("linux.vrcmd");
    const wine::RunResult linux = Linux({"export", linuxFile});
    ASSERT_EQ(linux.exitCode, 0) << linux.err;
    const std::string windowsFile = folder_.File("windows.vrcmd");
    // The Windows build writes through the Windows form of a path in the same temporary folder,
    // and the file is read back through its Linux path.
    const wine::RunResult windows = Windows({"export", CWinePrefix::WindowsPath(windowsFile)});
    ASSERT_EQ(windows.exitCode, 0) << windows.err;
    const std::string exported = ReadBytes(windowsFile);
    EXPECT_FALSE(exported.empty());
    EXPECT_TRUE(exported == ReadBytes(linuxFile)) << "the command files differ";
}

}  // namespace
