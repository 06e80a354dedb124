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
};

const BoardCase kBoards[] = {
    {"atmega2560", 9615, 117647, false},
    {"atmega328p", 9600, 115200, true},
};

void PrintTo(const BoardCase& board, std::ostream* out) { *out << board.mcu; }

std::string ElfPath(const std::string& mcu) {
    return std::string(ORVANI_BRIDGE_ELF_DIR) + "/OrvaniBridge-" + mcu + ".elf";
}

class BridgeFirmwareTest : public ::testing::TestWithParam<BoardCase> {
protected:
    // eeprom: the marker bytes the board keeps (empty: an erased EEPROM).
    // personality: what sits behind the board's module line.
    // openPc: whether the test's own client takes the PC's port.
    void Start(const std::string& eeprom = {}, const std::string& personality = "module", bool openPc = true) {
        sim::SimOptions options;
        options.personality = personality;
        options.portsFolder = folder_.Path();
        options.timeScale = kFastTime;
        module_ = std::make_unique<sim::CSimulator>(options);
        std::string error;
        ASSERT_TRUE(module_->Start(&error)) << error;

        board_ = std::make_unique<CSimulatedBoard>(GetParam().mcu, ElfPath(GetParam().mcu));
        if (!board_->Load(&error)) GTEST_SKIP() << "simavr cannot run the bridge firmware: " << error;
        if (!eeprom.empty()) board_->PresetEeprom(0, eeprom);
        ASSERT_TRUE(board_->ConnectModule(module_->PortPath(), &error)) << error;
        ASSERT_TRUE(board_->Start(&error)) << error;
        ASSERT_TRUE(WaitForSimulatedMs(kStartMs));
        if (openPc) {
            ASSERT_TRUE(pc_.Open(board_->PcPortPath()));
        }
    }
    // The module's line at the rate of its boot loader (true) or of its program.
    bool ModuleLineAt(bool boot) {
        const std::uint32_t rate = boot ? GetParam().bootRate : GetParam().commandRate;
        // A software line's rate is the module's choice: it switches with its reset.
        if (GetParam().softLine) board_->SetSoftLineRate(rate);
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

    static void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    CTempFolder folder_;
    std::unique_ptr<sim::CSimulator> module_;
    std::unique_ptr<CSimulatedBoard> board_;
    CModuleClient pc_;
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

TEST_P(BridgeFirmwareTest, RelayRequestInTheEepromRelaysAtOnceAndIsTakenBack) {
    Start("Bb");
    ExpectModuleBehindTheBridge();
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

// The desktop's transport for Arduino-type boards against the real firmware.
// simavr has no boot loader in front of the bridge, so there is nothing to
// Detect; the board starts as after the PC set the EEPROM marker through the
// STK500 boot loader, and Connect finds the bridge relaying at 9600 baud.
TEST_P(BridgeFirmwareTest, ShieldProxyConnectsControlsTheModuleAndLeavesTheBridge) {
    Start("Bb", "module", false);
    CShieldProxy proxy(nullptr, folder_.File("Settings.ini"));
    ASSERT_TRUE(proxy.OpenPort(board_->PcPortPath()));
    ASSERT_TRUE(proxy.Connect());
    EXPECT_EQ(proxy.GetDeviceName(), "Orvani Shield/Bridge");
    EXPECT_EQ(proxy.GetDeviceDetail(), "Orvani 3 Rev 4");
    ASSERT_TRUE(proxy.EnterControlMode());

    // One command with its reply and argument: the version ID.
    ASSERT_TRUE(proxy.SendCommand('x', {}));
    std::uint8_t reply = 0;
    ASSERT_TRUE(proxy.ReceiveReply(reply, 10));
    EXPECT_EQ(reply, 'x');
    std::int32_t version = -1;
    ASSERT_TRUE(proxy.ReceiveArguments(std::span<std::int32_t>(&version, 1)));
    EXPECT_EQ(version, 12);

    EXPECT_TRUE(proxy.LeaveControlMode());
    EXPECT_TRUE(proxy.ClosePort());
    EXPECT_EQ(module_->BytesToModule(), "bbx bbx bb");

    // The bridge waits for the escape again: the module hears nothing more.
    ASSERT_TRUE(pc_.Open(board_->PcPortPath()));
    EXPECT_TRUE(pc_.Send("b"));
    EXPECT_TRUE(pc_.Silent());
    EXPECT_EQ(module_->BytesToModule(), "bbx bbx bb");
}

INSTANTIATE_TEST_SUITE_P(Boards, BridgeFirmwareTest, ::testing::ValuesIn(kBoards),
                         [](const auto& info) { return std::string(info.param.mcu); });

}  // namespace
