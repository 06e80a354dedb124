// An Arduino-type host board with our bridge software and the module behind
// it, as the PC meets it: the board's own boot loader (chosen from the table
// of arduino_boards.h) answers only at its own rate and only while it runs,
// a DTR/RTS pulse restarts it (boards with a USB-serial chip), a 1200-baud
// touch sends a native USB board into it under another port name, and the
// bridge (bridge_sketch.h) runs once it hands over.
#pragma once

#include <memory>

#include "sim/bootloader/boot_loader_target.h"
#include "sim/host/arduino_boards.h"
#include "sim/host/board_boot_loader.h"
#include "sim/host/bridge_sketch.h"
#include "sim/personality.h"

namespace sim {

struct ArduinoBoardOptions {
    BoardBootLoader bootLoader = BoardBootLoader::kOptiboot;
    // Module milliseconds a native USB board is away from the bus when it
    // changes between sketch and boot loader (a real one: about a second).
    std::uint32_t reenumerateMs = 1000;
    // The boot loader's port name; empty: the sketch's name with "-boot".
    std::string bootPortName;
    // Faults: the bridge never answers 0xCC; the module behind it is silent.
    bool bridgeSilent = false;
    bool moduleSilent = false;
    // The module's boot loader behind the bridge (0xAA); none: a fresh one.
    BootLoaderTargetPtr moduleBootTarget;
};

class CArduinoBoardPersonality final : public CSimPersonality {
public:
    explicit CArduinoBoardPersonality(ArduinoBoardOptions options = {});
    ~CArduinoBoardPersonality() override;

    std::string Name() const override { return "arduino"; }
    void OnAttach(ISimLine& line) override;
    void OnByte(std::uint8_t byte, ISimLine& line) override;
    std::optional<std::uint64_t> NextDeadlineMs() const override;
    void OnTimer(ISimLine& line) override;
    void OnClientClosed(ISimLine& line) override;
    void OnLineSignals(const SimLineSignals& state, ISimLine& line) override;
    std::optional<std::string> Control(const std::vector<std::string>& words, ISimLine& line) override;

private:
    enum class Stage { kBootLoader, kSketch };

    void Reset(ISimLine& line);
    void StartSketch(ISimLine& line);
    void LeaveBootLoader(ISimLine& line);
    void MoveTo(Stage stage, ISimLine& line);
    void Depart(ISimLine& line);
    // The rate the sketch's serial port runs at (its own 9600, or the boot
    // loader's when it started from the marker, since the PC stayed there).
    std::uint32_t SketchRate() const;

    ArduinoBoardOptions options_;
    const ArduinoBoardType& type_;
    std::unique_ptr<CBoardBootLoader> bootLoader_;
    CBridgeSketch sketch_;
    BoardEeprom eeprom_;
    Stage stage_ = Stage::kSketch;
    std::optional<std::uint64_t> windowEndMs_;
    // A native USB board about to leave the bus (its chip resets): when, and
    // whether it comes back as its boot loader or as the sketch.
    std::optional<std::uint64_t> departAtMs_;
    bool departToBootLoader_ = false;
    SimLineSignals lines_;
    std::string sketchPortName_;
};

}  // namespace sim
