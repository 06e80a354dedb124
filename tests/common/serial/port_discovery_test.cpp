// Port names, enumeration over a fixture sysfs tree, the port list with its
// configured port, and following a port that re-enumerates.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "common/platform/profile_file.h"
#include "common/serial/port_enumeration.h"
#include "common/serial/port_list.h"
#include "common/serial/port_names.h"
#include "tests/common/serial/sysfs_fixture.h"

namespace {

// ComparePortNames must return exactly -1, 0 or 1, and swapping the arguments must negate the
// result. Digit runs compare by value, so COM2 < COM10, while letters compare by character code,
// so "com1" sorts after "COM1".
TEST(PortNamesTest, NaturalOrder) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"COM2", "COM10", -1},        {"COM10", "COM10A", -1},    {"COM10A", "COM10", 1},
        {"ttyUSB2", "ttyUSB10", -1},  {"ttyUSB10", "ttyUSB2", 1}, {"COM1", "COM1", 0},
        {"com1", "COM1", 1},          {"ttyACM0", "ttyUSB0", -1}, {"COM9", "COM9A", -1},
        {"COM", "COM1", -1},          {"", "COM1", -1},           {"", "", 0},
        {"ttyS1x2", "ttyS1x10", -1},  // every digit run counts
        {"COM99999999999999999999", "COM100000000000000000000", -1},  // beyond 64 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(ComparePortNames(c.a, c.b), c.expected);
        EXPECT_EQ(ComparePortNames(c.b, c.a), -c.expected);
    }
}

TEST(PortNamesTest, SortedInsertionListsEachNameOnce) {
    std::vector<std::string> list;
    for (const char* name : {"COM10", "COM2", "COM1", "COM2", "ttyUSB10", "ttyUSB2", "COM10"}) {
        // InsertPortName keeps the list in natural order and skips a name that is already present.
        InsertPortName(list, name);
    }
    EXPECT_EQ(list, (std::vector<std::string>{"COM1", "COM2", "COM10", "ttyUSB2", "ttyUSB10"}));
    // Inserting a name already in the list returns false.
    EXPECT_FALSE(InsertPortName(list, "ttyUSB2"));
}

class PortDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The arguments are name, vendor id, product id, revision and product string; the record's
        // hardware id is built from the three ids.
        fixture.AddUsbPort("ttyUSB10", "0403", "6001", "0600", "FT232R USB UART");
        fixture.AddUsbPort("ttyUSB2", "10c4", "ea60", "0100", "");
        fixture.AddUsbPort("ttyACM0", "2341", "0043", "0001", "Arduino Uno");
        fixture.AddUartPort("ttyS0", "4");
        fixture.AddUartPort("ttyS1", "0");  // legacy slot without a UART
        // A console and the UART slot without a UART must not appear as ports.
        fixture.AddConsole("tty1");
        // A virtual port is named by its full path, with an optional description and hardware id.
        sim = fixture.AddVirtualPort("sim", "Orvani simulator", "USB\\VID_1FC9&PID_0001&REV_0100");
        plain = fixture.AddVirtualPort("plain");
        // A dangling link (its simulator is gone) and a stray file are no ports.
        std::filesystem::create_symlink(fixture.root() + "/gone", fixture.ports() + "/dead");
        TempFolder::WriteFile(fixture.ports() + "/stray", "");
    }

    // The sysfs root and the folder holding virtual port links.
    PortSources Sources() const { return {fixture.sys(), fixture.ports()}; }

    SysfsFixture fixture;
    std::string sim;
    std::string plain;
};

TEST_F(PortDiscoveryTest, FindsRealAndVirtualPortsWithTheirRecords) {
    std::vector<PortRecord> records = ListPortRecords(Sources());
    std::vector<std::string> names;
    for (const auto& record : records) names.push_back(record.portName);
    // Real ports come first in natural order, followed by the two virtual ports; ttyS1, tty1, the
    // dangling link and the stray file are all left out.
    EXPECT_EQ(names, (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyUSB2", "ttyUSB10", plain, sim}));

    std::map<std::string, PortRecord> byName;
    for (const auto& record : records) byName[record.portName] = record;
    EXPECT_EQ(byName["ttyUSB10"].friendlyName, "FT232R USB UART");
    // The hex ids are upper-cased in the hardware id.
    EXPECT_EQ(byName["ttyUSB10"].hardwareId, "USB\\VID_0403&PID_6001&REV_0600");
    EXPECT_EQ(byName["ttyUSB10"].technology, "USB");
    // Without a product string, the friendly name is the port name.
    EXPECT_EQ(byName["ttyUSB2"].friendlyName, "ttyUSB2");  // no product string
    EXPECT_EQ(byName["ttyUSB2"].hardwareId, "USB\\VID_10C4&PID_EA60&REV_0100");
    EXPECT_EQ(byName["ttyACM0"].hardwareId, "USB\\VID_2341&PID_0043&REV_0001");
    EXPECT_EQ(byName["ttyACM0"].friendlyName, "Arduino Uno");
    // A UART port reports "PNP" and has no hardware id.
    EXPECT_EQ(byName["ttyS0"].technology, "PNP");
    EXPECT_EQ(byName["ttyS0"].hardwareId, "");
    EXPECT_EQ(byName[sim].friendlyName, "Orvani simulator");
    EXPECT_EQ(byName[sim].hardwareId, "USB\\VID_1FC9&PID_0001&REV_0100");
    EXPECT_EQ(byName[plain].friendlyName, plain);
}

// A simulator that was killed leaves its files behind; its link may later
// lead to another program's pseudo-terminal. Only a port whose lock is held
// is listed; one with an unlocked lock file is dead and its files go, one
// without any lock file proves nothing and is skipped but left alone.
TEST_F(PortDiscoveryTest, DeadVirtualPortsAreSkippedAndTheirFilesRemoved) {
    // The dead port has its link plus .desc, .hwid and .lock files, and its lock is not held.
    const std::string killed = fixture.AddDeadVirtualPort("killed", "Orvani simulator", "SIM\\1");
    const std::string unproven = fixture.ports() + "/by-hand";
    // A link with no lock file of its own; it points at the live simulator but is neither listed
    // nor removed.
    std::filesystem::create_symlink(sim, unproven);
    std::vector<std::string> names;
    for (const auto& record : ListPortRecords(Sources())) names.push_back(record.portName);
    EXPECT_EQ(names, (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyUSB2", "ttyUSB10", plain, sim}));
    for (const char* suffix : {"", ".desc", ".hwid", ".lock"})
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(killed + suffix))) << suffix;
    EXPECT_TRUE(std::filesystem::is_symlink(unproven));
    // The live simulator's lock file is kept.
    EXPECT_TRUE(std::filesystem::exists(sim + ".lock"));
}

TEST_F(PortDiscoveryTest, TheCallbackCanStopTheWalk) {
    int calls = 0;
    // The walk stops after the second callback returns false, and stopping early still counts as
    // success.
    EXPECT_TRUE(EnumeratePorts([&](const PortRecord&) { return ++calls < 2; }, Sources()));
    EXPECT_EQ(calls, 2);
    // A null callback fails with invalid parameter.
    EXPECT_FALSE(EnumeratePorts(nullptr, Sources()));
    EXPECT_EQ(platform::LastError(), platform::kErrorInvalidParameter);
    // A missing sysfs root with no virtual folder gives an empty list rather than an error.
    EXPECT_TRUE(ListPortRecords({fixture.root() + "/no-sysfs", ""}).empty());
}

TEST_F(PortDiscoveryTest, FindsAPortByTheNameItOpens) {
    // A /dev/ path finds the port by its bare name; a virtual port is found by its full path.
    auto usb = FindPort("/dev/ttyUSB10", Sources());
    ASSERT_TRUE(usb);
    EXPECT_EQ(usb->portName, "ttyUSB10");
    EXPECT_EQ(usb->hardwareId, "USB\\VID_0403&PID_6001&REV_0600");
    auto virtualPort = FindPort(sim, Sources());
    ASSERT_TRUE(virtualPort);
    EXPECT_EQ(virtualPort->friendlyName, "Orvani simulator");
    // The UART slot without a UART and an unknown name are both not found.
    EXPECT_FALSE(FindPort("ttyS1", Sources()));
    EXPECT_FALSE(FindPort("ttyUSB3", Sources()));
}

TEST_F(PortDiscoveryTest, ConfiguredPortMissingFromTheListIsReplacedInMemoryOnly) {
    std::string settings = fixture.root() + "/Settings.ini";
    platform::WriteProfileString(settings, "Settings", "ComPort", "ttyUSB7");
    CPortList list(settings, Sources());
    ASSERT_TRUE(list.RefreshPortList());
    // ttyUSB7 is not among the ports, so the configured port becomes the first listed port in
    // memory while the file keeps ttyUSB7.
    list.LoadConfiguredPort();
    // Virtual ports are full paths: "/" sorts them before the /dev names.
    ASSERT_EQ(list.Ports().front(), plain);
    EXPECT_EQ(list.ConfiguredPort(), plain);
    EXPECT_EQ(platform::GetProfileString(settings, "Settings", "ComPort", ""), "ttyUSB7");

    platform::WriteProfileString(settings, "Settings", "ComPort", "ttyUSB10");
    // A configured name that is listed is taken as it is.
    list.LoadConfiguredPort();
    EXPECT_EQ(list.ConfiguredPort(), "ttyUSB10");

    // Storing changes both the value in memory and the file.
    ASSERT_TRUE(list.StoreConfiguredPort(sim));
    EXPECT_EQ(list.ConfiguredPort(), sim);
    EXPECT_EQ(platform::GetProfileString(settings, "Settings", "ComPort", ""), sim);
}

TEST_F(PortDiscoveryTest, WithoutPortsTheConfiguredNameStaysAsRead) {
    std::string settings = fixture.root() + "/Settings.ini";
    CPortList list(settings, {fixture.root() + "/empty", ""});
    ASSERT_TRUE(list.RefreshPortList());
    EXPECT_TRUE(list.Ports().empty());
    list.LoadConfiguredPort();
    // With no ports the default "*" stays, and a name read later stays as read, since there is
    // nothing to replace it with.
    EXPECT_EQ(list.ConfiguredPort(), "*");
    platform::WriteProfileString(settings, "Settings", "ComPort", "ttyUSB7");
    list.LoadConfiguredPort();
    EXPECT_EQ(list.ConfiguredPort(), "ttyUSB7");
}

// A virtual clock that changes the fixture when time reaches given points.
class ScriptedClock final : public platform::IClock {
public:
    // Time moves only through SleepMs, so code under test sees the clock jump instantly by each
    // sleep.
    std::uint64_t NowMs() override { return now_; }
    void SleepMs(std::uint32_t ms) override {
        now_ += ms;
        // Events due by the new time run in time order and are removed; events at the same time
        // run in insertion order.
        for (auto it = events_.begin(); it != events_.end() && it->first <= now_;) {
            it->second();
            it = events_.erase(it);
        }
    }
    void At(std::uint64_t ms, std::function<void()> action) { events_.emplace(ms, std::move(action)); }
    std::uint64_t now() const { return now_; }

private:
    std::uint64_t now_ = 0;
    std::multimap<std::uint64_t, std::function<void()>> events_;
};

class PortChangeTest : public PortDiscoveryTest {
protected:
    static constexpr std::uint32_t kLimitMs = 10000;
    ScriptedClock clock;
    // Installs the scripted clock for the whole test; it is declared after clock and before list,
    // so list is built with it in place and it is destroyed before clock.
    platform::ScopedClock useClock{clock};
    CPortList list{fixture.root() + "/Settings.ini", Sources()};
};

TEST_F(PortChangeTest, FollowsAPortThatVanishesAndReappearsUnderAnotherName) {
    ASSERT_TRUE(list.RefreshPortList());
    clock.At(300, [&] { fixture.RemovePort("ttyACM0"); });
    clock.At(700, [&] { fixture.AddUsbPort("ttyACM1", "2341", "0036", "0001", "Arduino Leonardo"); });
    // The wait ends once the old port is gone and a new one has appeared, here at 700 when ttyACM1
    // arrives.
    EXPECT_EQ(list.WaitForPortChange("ttyACM0", kLimitMs), "ttyACM1");
    EXPECT_EQ(clock.now(), 700u);
    // The list now holds the new port.
    EXPECT_TRUE(list.Contains("ttyACM1"));
}

TEST_F(PortChangeTest, APortThatNeverVanishesGivesNoneAfterTheLimit) {
    ASSERT_TRUE(list.RefreshPortList());
    clock.At(500, [&] { fixture.AddUsbPort("ttyACM1", "2341", "0036", "0001", ""); });  // not a change of ours
    // A new port appearing while ttyACM0 is still present is no change, so the wait runs the full
    // limit.
    EXPECT_EQ(list.WaitForPortChange("ttyACM0", kLimitMs), std::nullopt);
    // The clock ends exactly at the limit, so the wait never sleeps past it.
    EXPECT_EQ(clock.now(), kLimitMs);
}

TEST_F(PortChangeTest, APortThatVanishesWithoutANewOneGivesNone) {
    ASSERT_TRUE(list.RefreshPortList());
    clock.At(200, [&] { fixture.RemovePort("ttyACM0"); });
    clock.At(400, [&] { fixture.AddUsbPort("ttyACM0", "2341", "0043", "0001", ""); });  // back under its own name
    // A port that returns under its own name is not a new port, so the result is none after the
    // 2000 ms limit.
    EXPECT_EQ(list.WaitForPortChange("ttyACM0", 2000), std::nullopt);
    EXPECT_EQ(clock.now(), 2000u);
}

TEST_F(PortChangeTest, APortListedNowIsNotTakenForTheNewOneEvenInAStaleList) {
    // The list was never refreshed; the board vanishes and comes back renamed.
    clock.At(100, [&] { fixture.RemovePort("ttyACM0"); });
    clock.At(200, [&] { fixture.AddUsbPort("ttyUSB20", "2341", "0036", "0001", ""); });
    // The ports present when the wait starts are not taken for the new one even though the list
    // was never refreshed; only ttyUSB20, which appears later, counts.
    EXPECT_EQ(list.WaitForPortChange("ttyACM0", kLimitMs), "ttyUSB20");
}

}  // namespace
