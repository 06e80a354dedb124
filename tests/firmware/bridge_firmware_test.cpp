// The real bridge firmware in simavr: an ATmega2560 between a CSerial on the
// PC's pseudo-terminal and the simulated module on its USART1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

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
// The module line's rates as the USART's double-speed divider gives them at 16 MHz.
constexpr std::uint32_t kCommandRate = 9615;
constexpr std::uint32_t kBootRate = 117647;

std::string ElfPath(const std::string& mcu) {
    return std::string(ORVANI_BRIDGE_ELF_DIR) + "/OrvaniBridge-" + mcu + ".elf";
}

class BridgeFirmwareTest : public ::testing::Test {
protected:
    // eeprom: the marker bytes the board keeps (empty: an erased EEPROM).
    // personality: what sits behind the board's module line.
    void Start(const std::string& eeprom = {}, const std::string& personality = "module") {
        sim::SimOptions options;
        options.personality = personality;
        options.portsFolder = folder_.Path();
        options.timeScale = kFastTime;
        module_ = std::make_unique<sim::CSimulator>(options);
        std::string error;
        ASSERT_TRUE(module_->Start(&error)) << error;

        board_ = std::make_unique<CSimulatedBoard>("atmega2560", ElfPath("atmega2560"));
        if (!board_->Load(&error)) GTEST_SKIP() << "simavr cannot run the bridge firmware: " << error;
        if (!eeprom.empty()) board_->PresetEeprom(0, eeprom);
        ASSERT_TRUE(board_->ConnectModule(module_->PortPath(), &error)) << error;
        ASSERT_TRUE(board_->Start(&error)) << error;
        ASSERT_TRUE(WaitForSimulatedMs(kStartMs));
        ASSERT_TRUE(pc_.Open(board_->PcPortPath()));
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

TEST_F(BridgeFirmwareTest, FirstStartWritesTheMarkerAndWaitsForTheEscape) {
    Start();
    EXPECT_EQ(board_->ReadEeprom(0, 2), "BB");
    EXPECT_EQ(board_->ModuleRate(), kCommandRate);
    // Not relaying yet: the module hears nothing.
    EXPECT_TRUE(pc_.Send("b"));
    EXPECT_TRUE(pc_.Silent());
    EXPECT_EQ(module_->BytesToModule(), "");
}

TEST_F(BridgeFirmwareTest, EscapeEntersTheCommandRelayAndQuestionMarkLeavesIt) {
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

TEST_F(BridgeFirmwareTest, RelayRequestInTheEepromRelaysAtOnceAndIsTakenBack) {
    Start("Bb");
    ExpectModuleBehindTheBridge();
    EXPECT_EQ(board_->ReadEeprom(0, 2), "BB");
}

}  // namespace

TEST_F(BridgeFirmwareTest, BootPassThroughRelaysTheBootLoaderAndLeavesOnAPausedQuestionMark) {
    Start({}, "bootloader");
    EXPECT_EQ(pc_.Ask("\xBB"), '\xCC');
    EXPECT_EQ(pc_.Ask("\xAA"), '\xFF');
    ASSERT_TRUE(WaitForModuleRate(kBootRate));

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
    EXPECT_TRUE(WaitForModuleRate(kCommandRate));
    EXPECT_EQ(module_->BytesToModule(), "{}" + readByte + readRegister);
    EXPECT_EQ(pc_.Ask("\xBB"), '\xCC');
}
