#include "sim/host/arduino_board_personality.h"

#include <algorithm>

#include "sim/host/avr109_boot_loader.h"
#include "sim/host/samba_boot_loader.h"
#include "sim/host/stk500v1_boot_loader.h"
#include "sim/host/stk500v2_boot_loader.h"

namespace sim {

namespace {

constexpr std::uint32_t kSketchRate = 9600;
constexpr std::uint32_t kTouchRate = 1200;
// After the 1200-baud touch the sketch arms the watchdog; the board leaves
// the bus when it fires.
constexpr std::uint32_t kTouchWatchdogMs = 120;
// A boot loader told to leave answers first, then resets the chip.
constexpr std::uint32_t kLeaveResetMs = 20;
constexpr std::size_t kEepromSize = 1024;
constexpr const char* kBootNameSuffix = "-boot";

std::unique_ptr<CBoardBootLoader> MakeBootLoader(BoardBootLoader kind, BoardEeprom& eeprom) {
    using Variant = CStk500v1BootLoader::Variant;
    switch (kind) {
        case BoardBootLoader::kStk500v1_328: return std::make_unique<CStk500v1BootLoader>(Variant::kAtmegaBoot328, eeprom);
        case BoardBootLoader::kStk500v1_168: return std::make_unique<CStk500v1BootLoader>(Variant::kAtmegaBoot168, eeprom);
        case BoardBootLoader::kOptiboot: return std::make_unique<CStk500v1BootLoader>(Variant::kOptiboot, eeprom);
        case BoardBootLoader::kStk500v2:
        case BoardBootLoader::kZeroboot: return std::make_unique<CStk500v2BootLoader>();
        case BoardBootLoader::kCaterina: return std::make_unique<CAvr109BootLoader>();
        case BoardBootLoader::kSamba: return std::make_unique<CSambaBootLoader>();
        case BoardBootLoader::kNone: break;
    }
    return nullptr;
}

std::string FriendlyName(const ArduinoBoardType& type, bool inBootLoader) {
    return std::string(type.friendlyName) + (inBootLoader && type.nativeUsb ? " (boot loader)" : "");
}

}  // namespace

CArduinoBoardPersonality::CArduinoBoardPersonality(ArduinoBoardOptions options)
    : options_(std::move(options)),
      type_(BoardType(options_.bootLoader)),
      sketch_(options_.moduleBootTarget ? options_.moduleBootTarget : std::make_shared<CBootLoaderTarget>()),
      eeprom_(type_.hasEeprom ? kEepromSize : 0, 0xFF) {
    bootLoader_ = MakeBootLoader(options_.bootLoader, eeprom_);
    // The bridge has run on this board before: its marker is in place.
    if (type_.hasEeprom) {
        eeprom_[0] = kMarkerFirst;
        eeprom_[1] = kMarkerIdle;
    }
    sketch_.FaultSwitches().silentEscape = options_.bridgeSilent;
    sketch_.FaultSwitches().silentModule = options_.moduleSilent;
}

CArduinoBoardPersonality::~CArduinoBoardPersonality() = default;

void CArduinoBoardPersonality::OnAttach(ISimLine& line) {
    sketchPortName_ = line.PortName();
    line.SetPortIdentity(FriendlyName(type_, false), type_.sketchUsbId);
    // Power-up: the boot loader's window, then the sketch.
    Reset(line);
}

std::uint32_t CArduinoBoardPersonality::SketchRate() const {
    return sketch_.StartedFromMarker() && type_.bootRate != 0 ? type_.bootRate : kSketchRate;
}

void CArduinoBoardPersonality::Reset(ISimLine& line) {
    departAtMs_.reset();
    if (!bootLoader_ || type_.nativeUsb) {
        StartSketch(line);
        return;
    }
    MoveTo(Stage::kBootLoader, line);
}

void CArduinoBoardPersonality::MoveTo(Stage stage, ISimLine& line) {
    stage_ = stage;
    windowEndMs_.reset();
    if (stage == Stage::kBootLoader) {
        bootLoader_->Restart();
        line.Note(std::string("board: boot loader ") + type_.option + " runs");
        if (type_.windowMs != 0) windowEndMs_ = line.NowMs() + type_.windowMs;
    }
}

void CArduinoBoardPersonality::StartSketch(ISimLine& line) {
    MoveTo(Stage::kSketch, line);
    sketch_.Start(type_.hasEeprom ? &eeprom_ : nullptr, line);
    line.Note("board: the bridge runs");
}

void CArduinoBoardPersonality::LeaveBootLoader(ISimLine& line) {
    if (!type_.nativeUsb) {
        StartSketch(line);
        return;
    }
    // The sketch's USB device will replace the boot loader's, under the sketch's name.
    windowEndMs_.reset();
    departAtMs_ = line.NowMs() + kLeaveResetMs;
    departToBootLoader_ = false;
}

void CArduinoBoardPersonality::Depart(ISimLine& line) {
    departAtMs_.reset();
    lines_ = {};
    if (!departToBootLoader_) {
        line.SetPortIdentity(FriendlyName(type_, false), type_.sketchUsbId);
        line.Reenumerate(sketchPortName_, options_.reenumerateMs);
        StartSketch(line);
        return;
    }
    // The boot loader shows itself on the bus under its own identity.
    const std::string bootName =
        options_.bootPortName.empty() ? sketchPortName_ + kBootNameSuffix : options_.bootPortName;
    line.SetPortIdentity(FriendlyName(type_, true), type_.bootUsbId);
    line.Reenumerate(bootName, options_.reenumerateMs);
    MoveTo(Stage::kBootLoader, line);
    // Its window starts when it is on the bus.
    if (type_.windowMs != 0) windowEndMs_ = line.NowMs() + options_.reenumerateMs + type_.windowMs;
}

void CArduinoBoardPersonality::OnByte(std::uint8_t byte, ISimLine& line) {
    const std::uint32_t rate = line.BaudRate();
    if (departAtMs_) return;  // the chip is resetting
    if (stage_ == Stage::kBootLoader) {
        if (type_.bootRate != 0 && rate != type_.bootRate) {
            line.Note("board: a byte at " + std::to_string(rate) + " baud is noise to the boot loader");
            return;
        }
        switch (bootLoader_->OnByte(byte, line)) {
            case CBoardBootLoader::Outcome::kNothing: break;
            case CBoardBootLoader::Outcome::kAnswered:
                if (type_.windowMs != 0) windowEndMs_ = line.NowMs() + type_.windowMs;
                break;
            case CBoardBootLoader::Outcome::kLeave: LeaveBootLoader(line); break;
        }
        return;
    }
    // A USB-serial chip passes bytes at the rate both sides agree on; a
    // native USB port takes any rate.
    if (!type_.nativeUsb && rate != SketchRate()) {
        line.Note("board: a byte at " + std::to_string(rate) + " baud is noise to the bridge");
        return;
    }
    sketch_.OnByte(byte, line);
}

std::optional<std::uint64_t> CArduinoBoardPersonality::NextDeadlineMs() const {
    std::optional<std::uint64_t> next = sketch_.NextDeadlineMs();
    for (const std::optional<std::uint64_t>& own : {windowEndMs_, departAtMs_}) {
        if (own && (!next || *own < *next)) next = own;
    }
    return next;
}

void CArduinoBoardPersonality::OnTimer(ISimLine& line) {
    const std::uint64_t now = line.NowMs();
    if (departAtMs_ && *departAtMs_ <= now) {
        Depart(line);
        return;
    }
    if (windowEndMs_ && *windowEndMs_ <= now) {
        windowEndMs_.reset();
        line.Note("board: the boot loader waited in vain");
        LeaveBootLoader(line);
        return;
    }
    sketch_.OnTimer(line);
}

void CArduinoBoardPersonality::OnClientClosed(ISimLine& line) { sketch_.OnClientClosed(line); }

void CArduinoBoardPersonality::OnLineSignals(const SimLineSignals& signals, ISimLine& line) {
    const SimLineSignals before = lines_;
    lines_ = signals;
    if (type_.nativeUsb) {
        // The 1200-baud touch: the sketch's USB stack sees the port set to
        // 1200 baud and DTR dropped.
        if (stage_ == Stage::kSketch && before.dtr && !signals.dtr && line.BaudRate() == kTouchRate &&
            !departAtMs_) {
            // The sketch arms the watchdog, which resets the chip into its boot loader.
            line.Note("board: 1200-baud touch");
            departAtMs_ = line.NowMs() + kTouchWatchdogMs;
            departToBootLoader_ = true;
        }
        return;
    }
    // The USB-serial chip's DTR (and, on some boards, RTS) reaches the reset
    // pin through a capacitor: the chip restarts when the line is raised.
    if ((!before.dtr && signals.dtr) || (!before.rts && signals.rts)) {
        line.Note("board: reset");
        Reset(line);
    }
}

std::optional<std::string> CArduinoBoardPersonality::Control(const std::vector<std::string>& words, ISimLine&) {
    if (words.size() < 2 || words[0] != "fault") return std::nullopt;
    const bool on = words.size() < 3 || words[2] != "off";
    if (words[1] == "bridge-silent") {
        sketch_.FaultSwitches().silentEscape = on;
    } else if (words[1] == "module-silent") {
        sketch_.FaultSwitches().silentModule = on;
    } else {
        return std::nullopt;
    }
    return "ok";
}

namespace {

const CSimPersonalityRegistrar kRegistrar("arduino", [] { return std::make_unique<CArduinoBoardPersonality>(); });

}  // namespace

}  // namespace sim
