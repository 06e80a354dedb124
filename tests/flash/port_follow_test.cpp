// Boards that re-enumerate: the port vanishes and comes back, maybe under
// another name, and the loader follows it.
#include <gtest/gtest.h>

#include <map>

#include "flash/host_bridge.h"
#include "flash/port_resolution.h"
#include "hex_records.h"
#include "loader_sim_fixture.h"

namespace flash_test {
namespace {

// Ports that come and go with the (virtual) time.
class ScriptedPorts final : public flash::IPortDirectory {
public:
    struct Presence {
        std::string name;
        std::string hardwareId;
        std::uint64_t fromMs;
        std::uint64_t untilMs;
    };
    explicit ScriptedPorts(std::vector<Presence> script) : script_(std::move(script)) {}

    std::vector<std::string> ListPorts() override {
        std::vector<std::string> names;
        const std::uint64_t now = platform::NowMs();
        for (const Presence& p : script_) {
            if (now >= p.fromMs && now < p.untilMs) names.push_back(p.name);
        }
        return names;
    }
    std::optional<std::string> HardwareId(const std::string& name) override {
        for (const Presence& p : script_) {
            if (p.name == name) return p.hardwareId;
        }
        return std::nullopt;
    }

private:
    std::vector<Presence> script_;
};

constexpr std::uint64_t kForever = ~std::uint64_t(0);

class PortFollowTest : public LoaderSimTest {
protected:
    // A second name for the simulator's line, as the board shows before its reset.
    std::string OldName() {
        const std::string name = folder_.File("ttyACM-before");
        std::filesystem::create_symlink(simulator_->DevicePath(), name);
        return name;
    }
};

TEST_F(PortFollowTest, FollowsToTheNewNameOrReopensTheOldOne) {
    StartSimulator({});
    const std::string before = OldName();
    const std::string after = simulator_->PortPath();
    {
        ScriptedPorts ports({{before, "USB\\VID_2341&PID_8036", 0, 300}, {after, "USB\\VID_2341&PID_0036", 500, kForever}});
        flash::BootLink link(flash::SystemSerialFactory(), ports);
        ASSERT_TRUE(flash::OpenByName(link, before));
        EXPECT_EQ(link.boardKind, 7);
        const std::uint64_t start = clock_.NowMs();
        ASSERT_TRUE(flash::FollowPort(link));
        EXPECT_EQ(link.portName, after);
        EXPECT_EQ(link.boardKind, 14);
        EXPECT_TRUE(link.Serial().IsOpen());
        // Polls at +100 (present) ... until the new port shows at 500, then the RTS pulse of the reopening.
        EXPECT_LT(clock_.NowMs() - start, 1000u);
    }
    {
        ScriptedPorts ports({{after, "USB\\VID_0403&PID_6001", 0, kForever}});
        flash::BootLink link(flash::SystemSerialFactory(), ports);
        ASSERT_TRUE(flash::OpenByName(link, after));
        const std::uint64_t start = clock_.NowMs();
        ASSERT_TRUE(flash::FollowPort(link));
        EXPECT_EQ(link.portName, after);
        EXPECT_GE(clock_.NowMs() - start, flash::kFollowLimitMs) << "waited the whole limit first";
    }
}

// A Leonardo running its sketch (kind 7) is reset by a 1200-baud touch,
// reappears under another name as its boot loader (kind 14), answers the
// AVR109 probe, is told to start its sketch, and is reached through the
// bridge at 9600 baud.
TEST_F(PortFollowTest, LeonardoIsTouchedIntoItsBootLoaderAndThroughItsBridge) {
    StartSimulator({}, Front::kHostBoard);
    const std::string before = OldName();
    const std::string after = simulator_->PortPath();
    // Opening takes 100 ms (RTS pulse), the touch 50 ms; the sketch's port goes at 300, the boot loader's comes at 500.
    ScriptedPorts ports({{before, "USB\\VID_2341&PID_8036&REV_0100", 0, 300},
                         {after, "USB\\VID_2341&PID_0036&REV_0100", 500, kForever}});
    flash::CapturingConsole console;
    flash::LoaderEnvironment environment{console, flash::SystemSerialFactory(), ports};
    const std::string hex = folder_.Write("small.hex", DataRecord(0x20, Bytes(16, 9)) + EndRecord());
    const int exit = flash::RunLoader({"-p", before, "-c", hex}, environment);
    ASSERT_EQ(exit, 0) << console.err << console.out << TranscriptDump();
    EXPECT_EQ(console.out.rfind("Open port '" + before + "'...\nEnter bootloader...\nIdentification...\n", 0), 0u)
        << console.out;
    EXPECT_EQ(simulator_->BytesToModule().substr(0, 7), "!SE\xBB\xAA{}");
    EXPECT_EQ(Flash()[0x2F], 0x18);
    Target([](sim::CBootLoaderTarget& t) { EXPECT_EQ(t.speedSwitches, 0); });
}

}  // namespace
}  // namespace flash_test
