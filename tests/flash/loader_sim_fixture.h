// Runs koltaflash in process against the simulator's boot loader on a
// pseudo-terminal: the real CSerial, the real wire, the loader's own output.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/platform/clock.h"
#include "flash/loader.h"
#include "sim/bootloader/boot_loader_personality.h"
#include "sim/bootloader/host_board_personality.h"
#include "sim/bootloader/makers_adapter_personality.h"
#include "sim/simulator.h"
#include "temp_folder.h"

namespace flash_test {

enum class Front { kDirect, kMakersAdapter, kHostBoard };

// The simulator's port, with the hardware identifier it was given.
class SimPorts final : public flash::IPortDirectory {
public:
    SimPorts(const sim::CSimulator& simulator, std::string hardwareId)
        : simulator_(simulator), hardwareId_(std::move(hardwareId)) {}
    std::vector<std::string> ListPorts() override { return {simulator_.PortPath()}; }
    std::optional<std::string> HardwareId(const std::string&) override {
        if (hardwareId_.empty()) return std::nullopt;
        return hardwareId_;
    }

private:
    const sim::CSimulator& simulator_;
    std::string hardwareId_;
};

struct LoaderRun {
    int exit = 0;
    std::string out;
    std::string err;
};

class LoaderSimTest : public ::testing::Test {
protected:
    // Pauses of the loader (handshake settle, port follow) pass on a virtual
    // clock; replies still take real time on the line.
    LoaderSimTest() : scopedClock_(clock_) {}

    void StartSimulator(sim::BootLoaderConfig config, Front front = Front::kDirect, std::string hardwareId = {},
                        bool lineRate = false) {
        target_ = std::make_shared<sim::CBootLoaderTarget>(std::move(config));
        sim::SimOptions options;
        options.portsFolder = folder_.File("ports");
        options.portName = "bootsim";
        options.hardwareId = hardwareId;
        options.timeScale = 0.01;
        options.lineRate = lineRate;
        sim::BootLoaderTargetPtr target = target_;
        options.personalityFactory = [target, front]() -> std::unique_ptr<sim::CSimPersonality> {
            switch (front) {
                case Front::kMakersAdapter: return std::make_unique<sim::CMakersAdapterPersonality>(target);
                case Front::kHostBoard: return std::make_unique<sim::CHostBoardPersonality>(target);
                case Front::kDirect: break;
            }
            return std::make_unique<sim::CBootLoaderPersonality>(target);
        };
        simulator_ = std::make_unique<sim::CSimulator>(options);
        std::string error;
        ASSERT_TRUE(simulator_->Start(&error)) << error;
        ports_ = std::make_unique<SimPorts>(*simulator_, hardwareId);
    }

    LoaderRun Run(std::vector<std::string> args) {
        flash::CapturingConsole console;
        flash::LoaderEnvironment environment{console, flash::SystemSerialFactory(), *ports_};
        LoaderRun run;
        run.exit = flash::RunLoader(args, environment);
        run.out = console.out;
        run.err = console.err;
        WaitUntilClientLeft();
        return run;
    }
    // "-p <simulator> -c <hex>" and the extra options.
    LoaderRun RunFile(const std::string& hexFile, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"-p", simulator_->PortPath(), "-c", hexFile};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }

    // Both directions of the line, one exchange per row, for failure messages.
    std::string TranscriptDump() const {
        std::string text;
        char hex[4];
        bool first = true;
        sim::Direction last = sim::Direction::kFromModule;
        for (const sim::SimTranscriptEntry& entry : simulator_->Transcript()) {
            if (first || entry.direction != last) {
                text += entry.direction == sim::Direction::kToModule ? "\n> " : "\n< ";
                last = entry.direction;
                first = false;
            }
            std::snprintf(hex, sizeof hex, "%02X ", entry.byte);
            text += hex;
        }
        return text;
    }

    // The next run finds the module as a fresh client would, once the
    // simulator has seen this one close the port.
    void WaitUntilClientLeft() {
        for (int i = 0; i < 300 && simulator_->IsClientConnected(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::vector<std::uint8_t> Flash() {
        return target_->With([](sim::CBootLoaderTarget& t) { return t.flash.Bytes(); });
    }
    template <typename F>
    auto Target(F&& f) {
        return target_->With(std::forward<F>(f));
    }

    TempFolder folder_;
    platform::VirtualClock clock_;
    platform::ScopedClock scopedClock_;
    sim::BootLoaderTargetPtr target_;
    std::unique_ptr<sim::CSimulator> simulator_;
    std::unique_ptr<SimPorts> ports_;
};

}  // namespace flash_test
