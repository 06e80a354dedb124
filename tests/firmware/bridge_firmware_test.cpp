// The real bridge firmware in simavr, for each processor: between a CSerial on
// the PC's pseudo-terminal and the simulated module, on USART1 (ATmega2560) or
// on the software UART's pins (ATmega328P).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <thread>

#include "desk/link/shield_proxy.h"
#include "sim/simulator.h"
#include "tests/firmware/simulated_board.h"
#include "tests/sim/sim_client.h"

namespace {

using firmwaretest::CBootLoaderStandIn;
using firmwaretest::CSimulatedBoard;
using simtest::Arg;
using simtest::CModuleClient;

constexpr double kFastTime = 0.05;  // module durations 20 times shorter
// Simulated time for the firmware to start and settle its EEPROM marker.
constexpr std::uint64_t kStartMs = 50;
constexpr std::uint32_t kStartWaitMs = 5000;

struct BoardCase {
    const char* mcu;
    // The module line's rates: as the USART's double-speed divider gives them
    // at 16 MHz, or as the module sets them on a software line.
    std::uint32_t commandRate;
    std::uint32_t bootRate;
    bool softLine;  // the module, not the board's registers, sets the line's rate
    // The PC's rate after a start from the EEPROM marker: the rate of the
    // boot loader the PC wrote it through (the Mega never gets it: 9600).
    std::uint32_t markerPcRate;
};

const BoardCase kMega = {"atmega2560", 9615, 117647, false, 9600};
const BoardCase kUno = {"atmega328p", 9600, 115200, true, 57600};
const BoardCase kBoards[] = {kMega, kUno};

void PrintTo(const BoardCase& board, std::ostream* out) { *out << board.mcu; }

std::string ElfPath(const std::string& mcu) {
    return std::string(ORVANI_BRIDGE_ELF_DIR) + "/OrvaniBridge-" + mcu + ".elf";
}

// How a test starts the board.
struct StartOptions {
    std::string eeprom;                 // the marker bytes the board keeps (empty: an erased EEPROM)
    std::string personality = "module"; // what sits behind the board's module line
    bool openPc = true;                 // whether the test's own client takes the PC's port
    std::uint32_t pcRate = 9600;
    // The board's own boot loader in front of the firmware (kNone: none),
    // and whether the firmware waits for it to hand over.
    sim::BoardBootLoader bootLoader = sim::BoardBootLoader::kNone;
    bool firmwareWaits = false;
};

class BridgeFirmwareFixture : public ::testing::Test {
protected:
    void Start(const BoardCase& board, const StartOptions& start = {}) {
        boardCase_ = &board;
        sim::SimOptions options;
        options.personality = start.personality;
        options.portsFolder = folder_.Path();
        options.timeScale = kFastTime;
        module_ = std::make_unique<sim::CSimulator>(options);
        std::string error;
        ASSERT_TRUE(module_->Start(&error)) << error;

        board_ = std::make_unique<CSimulatedBoard>(board.mcu, ElfPath(board.mcu));
        if (!board_->Load(&error)) GTEST_SKIP() << "simavr cannot run the bridge firmware: " << error;
        if (!start.eeprom.empty()) board_->PresetEeprom(0, start.eeprom);
        if (start.bootLoader != sim::BoardBootLoader::kNone) {
            board_->SetBootLoader(std::make_unique<CBootLoaderStandIn>(start.bootLoader), start.firmwareWaits);
        }
        ASSERT_TRUE(board_->ConnectModule(module_->PortPath(), &error)) << error;
        ASSERT_TRUE(board_->Start(&error)) << error;
        if (!start.firmwareWaits) {
            ASSERT_TRUE(WaitForSimulatedMs(kStartMs));
        }
        if (start.openPc) {
            ASSERT_TRUE(pc_.Open(board_->PcPortPath(), start.pcRate));
        }
    }
    // The module's line at the rate of its boot loader (true) or of its program.
    bool ModuleLineAt(bool boot) {
        const std::uint32_t rate = boot ? boardCase_->bootRate : boardCase_->commandRate;
        // A software line's rate is the module's choice: it switches with its reset.
        if (boardCase_->softLine) board_->SetSoftLineRate(rate);
        return WaitForModuleRate(rate);
    }
    bool WaitForModuleRate(std::uint32_t rate) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
        while (board_->ModuleRate() != rate) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    bool WaitForSimulatedMs(std::uint64_t ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
        while (board_->SimulatedMs() < ms) {
            if (board_->Halted() || std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // The module's identification and one command with an argument, through the relay.
    void ExpectModuleBehindTheBridge() {
        EXPECT_NE(pc_.Ask("b"), '\0');
        EXPECT_EQ(pc_.Ask("b"), 'o');
        EXPECT_EQ(pc_.Ask("x"), 'x');
        EXPECT_EQ(pc_.Ask(" "), sim::kDefaultIdChar);
        EXPECT_EQ(pc_.Ask(std::string("y") + Arg(1)), 'o');  // the reply delay the PC sets through a bridge
    }
    // What the desktop does once connected: control mode, the version ID,
    // and out again (which also leaves the bridge).
    void ExpectProxyControlsTheModule(CShieldProxy& proxy) {
        ASSERT_TRUE(proxy.EnterControlMode());
        ASSERT_TRUE(proxy.SendCommand('x', {}));
        std::uint8_t reply = 0;
        ASSERT_TRUE(proxy.ReceiveReply(reply, 10));
        EXPECT_EQ(reply, 'x');
        std::int32_t version = -1;
        ASSERT_TRUE(proxy.ReceiveArguments(std::span<std::int32_t>(&version, 1)));
        EXPECT_EQ(version, 12);
        EXPECT_TRUE(proxy.LeaveControlMode());
        EXPECT_TRUE(proxy.ClosePort());
    }
    // After LeaveControlMode the bridge waits for the escape again: the module hears nothing more.
    void ExpectBridgeLeft(std::uint32_t pcRate) {
        // The "?" that leaves may still be crossing the board's line when the
        // PC has already closed its port: give the firmware time to take it.
        Pause(100);
        const std::string heard = module_->BytesToModule();
        ASSERT_TRUE(pc_.Open(board_->PcPortPath(), pcRate));
        EXPECT_TRUE(pc_.Send("b"));
        EXPECT_TRUE(pc_.Silent());
        EXPECT_EQ(module_->BytesToModule(), heard);
    }

    static void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    CTempFolder folder_;
    const BoardCase* boardCase_ = nullptr;
    std::unique_ptr<sim::CSimulator> module_;
    std::unique_ptr<CSimulatedBoard> board_;
    CModuleClient pc_;
};

class BridgeFirmwareTest : public BridgeFirmwareFixture, public ::testing::WithParamInterface<BoardCase> {
protected:
    void Start(StartOptions start = {}) { BridgeFirmwareFixture::Start(GetParam(), start); }
    void Start(const std::string& eeprom, const std::string& personality = "module") {
        StartOptions start;
        start.eeprom = eeprom;
        start.personality = personality;
        Start(start);
    }
};

TEST_P(BridgeFirmwareTest, FirstStartWritesTheMarkerAndWaitsForTheEscape) {
    Start();
    EXPECT_EQ(board_->ReadEeprom(0, 2), "BB");
    EXPECT_EQ(board_->ModuleRate(), GetParam().commandRate);
    // Not relaying yet: the module hears nothing.
    EXPECT_TRUE(pc_.Send("b"));
    EXPECT_TRUE(pc_.Silent());
    EXPECT_EQ(module_->BytesToModule(), "");
}

TEST_P(BridgeFirmwareTest, EscapeEntersTheCommandRelayAndQuestionMarkLeavesIt) {
    Start();
    EXPECT_EQ(pc_.Ask("\xBB"), '\xCC');
    EXPECT_EQ(pc_.Ask("\xDD"), '\xEE');
    ExpectModuleBehindTheBridge();
    EXPECT_EQ(module_->BytesToModule(), std::string("bbx y") + Arg(1));

    // Leaving as the PC does: break sequence, 200 ms, "?". The module never gets the "?".
    EXPECT_NE(pc_.Ask("b"), '\0');
    EXPECT_EQ(pc_.Ask("b"), 'o');
    Pause(200);
    EXPECT_TRUE(pc_.Send("?"));
    EXPECT_TRUE(pc_.Send("x"));
    EXPECT_TRUE(pc_.Silent());
    EXPECT_EQ(module_->BytesToModule(), std::string("bbx y") + Arg(1) + "bb");

    // And back in.
    EXPECT_EQ(pc_.Ask("\xBB"), '\xCC');
    EXPECT_EQ(pc_.Ask("\xDD"), '\xEE');
    EXPECT_EQ(pc_.Ask("x"), 'x');
}

// Started from the marker, the bridge talks at the rate of the boot loader
// the PC wrote it through: bytes at 9600 are noise to it then.
TEST_P(BridgeFirmwareTest, RelayRequestInTheEepromRelaysAtOnceAtTheBootLoadersRateAndIsTakenBack) {
    StartOptions start;
    start.eeprom = "Bb";
    start.pcRate = 9600;
    Start(start);
    if (GetParam().markerPcRate != 9600) {
        // Garbled on the way: no break reaches the module, nothing answers.
        EXPECT_TRUE(pc_.Send("b"));
        EXPECT_TRUE(pc_.Silent());
        EXPECT_EQ(module_->BytesToModule().find('b'), std::string::npos);
        ASSERT_EQ(pc_.Serial().Setup(GetParam().markerPcRate), 0);
    }
    const std::size_t noise = module_->BytesToModule().size();
    ExpectModuleBehindTheBridge();
    EXPECT_EQ(module_->BytesToModule().substr(noise), std::string("bbx y") + Arg(1));
    EXPECT_EQ(board_->ReadEeprom(0, 2), "BB");
}

TEST_P(BridgeFirmwareTest, BootPassThroughRelaysTheBootLoaderAndLeavesOnAPausedQuestionMark) {
    Start({}, "bootloader");
    EXPECT_EQ(pc_.Ask("\xBB"), '\xCC');
    EXPECT_EQ(pc_.Ask("\xAA"), '\xFF');
    ASSERT_TRUE(ModuleLineAt(true));

    // The loader's handshake, through the bridge, with the PC still at 9600 baud.
    Pause(250);
    EXPECT_EQ(pc_.Ask("{"), '{');
    EXPECT_EQ(pc_.Ask("}"), '\r');
    EXPECT_EQ(pc_.Receive(), '\n');
    // Read byte at 0x00003F: a "?" inside a command is data, and so are 0xBB and 0xDD.
    const std::string readByte = {0x18, 0x3F, 0x00, 0x00, 0x3F};
    EXPECT_EQ(pc_.Ask(readByte), 'A');
    EXPECT_TRUE(pc_.Receive().has_value());
    EXPECT_EQ(pc_.Receive(), 'A');
    const std::string readRegister = {0x1C, static_cast<char>(0xDD), static_cast<char>(0xDD)};
    EXPECT_EQ(pc_.Ask(readRegister), 'A');
    EXPECT_TRUE(pc_.Receive().has_value());
    EXPECT_EQ(pc_.Receive(), 'A');

    // Leaving as the loader does: 200 ms, "?", 200 ms. The module runs at 9600 again.
    Pause(200);
    EXPECT_TRUE(pc_.Send("?"));
    Pause(200);
    EXPECT_TRUE(ModuleLineAt(false));
    EXPECT_EQ(module_->BytesToModule(), "{}" + readByte + readRegister);
    EXPECT_EQ(pc_.Ask("\xBB"), '\xCC');
}

// The desktop's transport for Arduino-type boards against the real firmware,
// driven as on real boards. simavr runs the firmware alone: the board's own
// boot loader is the simulator's model of it, in front of the firmware.
using ShieldProxyOnFirmwareTest = BridgeFirmwareFixture;

// A Mega: its boot loader was found (the probe itself is the simulator
// tests' business), so Connect leaves it with STK500 version 2 at 115200.
// The firmware already runs and hears those bytes as noise at 9600; then the
// escapes at 9600 bring the bridge in.
TEST_F(ShieldProxyOnFirmwareTest, AMegaIsLeftThroughItsBootLoaderAndEscapedIntoTheBridge) {
    StartOptions start;
    start.openPc = false;
    start.bootLoader = sim::BoardBootLoader::kStk500v2;
    Start(kMega, start);
    CShieldProxy proxy(nullptr, folder_.File("Settings.ini"));
    ASSERT_TRUE(proxy.OpenPort(board_->PcPortPath()));
    ASSERT_TRUE(proxy.AssumeBootLoader(CShieldProxy::BootLoader::kStk500v2));
    EXPECT_EQ(proxy.GetDeviceName(), "AVR/Arduino Mega");
    EXPECT_EQ(proxy.GetDeviceDetail(), "(stk500v2)");
    ASSERT_TRUE(proxy.Connect());
    EXPECT_TRUE(board_->BootLoaderLeft());
    EXPECT_EQ(proxy.Link().Serial().GetBaudRate(), 9600);
    EXPECT_EQ(proxy.GetDeviceName(), "Orvani Shield/Bridge");
    EXPECT_EQ(proxy.GetDeviceDetail(), "Orvani 3 Rev 4");
    // Neither the noise nor the escapes reached the module.
    EXPECT_EQ(module_->BytesToModule(), "bbx ");
    ExpectProxyControlsTheModule(proxy);
    EXPECT_EQ(module_->BytesToModule(), "bbx bbx bb");
    ExpectBridgeLeft(9600);
}

// A Nano-type ATmega328P board with the old STK500 boot loader, reset into
// it: Connect writes the marker through it at 57600 and leaves it; the
// firmware starts from the marker and relays at once, at 57600, where the
// PC stayed.
TEST_F(ShieldProxyOnFirmwareTest, AnAtmega328BoardIsReachedThroughTheEepromMarkerAt57600) {
    StartOptions start;
    start.eeprom = "BB";  // the bridge has run on this board before
    start.openPc = false;
    start.bootLoader = sim::BoardBootLoader::kStk500v1_328;
    start.firmwareWaits = true;
    Start(kUno, start);
    CShieldProxy proxy(nullptr, folder_.File("Settings.ini"));
    ASSERT_TRUE(proxy.OpenPort(board_->PcPortPath()));
    ASSERT_TRUE(proxy.AssumeBootLoader(CShieldProxy::BootLoader::kAtmega328));
    ASSERT_TRUE(proxy.Connect());
    EXPECT_TRUE(board_->BootLoaderLeft());
    EXPECT_EQ(proxy.Link().Serial().GetBaudRate(), 57600);
    EXPECT_EQ(proxy.GetDeviceDetail(), "Orvani 3 Rev 4");
    // The firmware took the marker back.
    EXPECT_EQ(board_->ReadEeprom(0, 2), "BB");
    ExpectProxyControlsTheModule(proxy);
    EXPECT_EQ(module_->BytesToModule(), "bbx bbx bb");
    ExpectBridgeLeft(57600);
}

INSTANTIATE_TEST_SUITE_P(Boards, BridgeFirmwareTest, ::testing::ValuesIn(kBoards),
                         [](const auto& info) { return std::string(info.param.mcu); });

}  // namespace
