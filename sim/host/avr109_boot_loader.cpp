#include "sim/host/avr109_boot_loader.h"

namespace sim {

namespace {

constexpr const char* kSoftwareId = "CATERIN";
constexpr char kDone = '\r';
constexpr char kUnknown = '?';

struct CommandEntry {
    char command;
    std::size_t parameters;
    const char* answer;  // nullptr: kDone
};

// The commands a programmer uses to find out what it talks to, and the
// harmless set-up ones; flash transfers are beyond what the desktop sends.
constexpr CommandEntry kCommands[] = {
    {'S', 0, kSoftwareId}, {'V', 0, "10"},        {'v', 0, "?"},  {'p', 0, "S"},
    {'a', 0, "Y"},         {'t', 0, "\x44"},     {'s', 0, "\x87\x95\x1E"},
    {'P', 0, nullptr},     {'L', 0, nullptr},     {'e', 0, nullptr}, {'A', 2, nullptr},
    {'T', 1, nullptr},     {'x', 1, nullptr},     {'y', 1, nullptr}, {'E', 0, nullptr},
};

}  // namespace

CBoardBootLoader::Outcome CAvr109BootLoader::OnByte(std::uint8_t byte, ISimLine& line) {
    if (!pending_.empty()) {
        pending_ += static_cast<char>(byte);
        if (pending_.size() <= parameters_) return Outcome::kNothing;
    } else {
        pending_ = std::string(1, static_cast<char>(byte));
        parameters_ = 0;
        for (const CommandEntry& entry : kCommands) {
            if (entry.command == static_cast<char>(byte)) parameters_ = entry.parameters;
        }
        if (parameters_ > 0) return Outcome::kNothing;
    }
    const char command = pending_[0];
    Restart();
    for (const CommandEntry& entry : kCommands) {
        if (entry.command != command) continue;
        line.Send(entry.answer ? std::string(entry.answer) : std::string(1, kDone));
        // "E": the boot loader starts the sketch.
        return command == 'E' ? Outcome::kLeave : Outcome::kAnswered;
    }
    line.Send(std::string(1, kUnknown));
    return Outcome::kAnswered;
}

}  // namespace sim
