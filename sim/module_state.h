// What the simulated module stores: its identity, trained commands, messages,
// custom data (sound table, grammars), settings and pins.
//
// Plain data. The simulator owns one instance and guards it with its lock;
// personalities change it from the simulator's thread, tests through
// CSimulator::ModifyState. Saved as JSON by module_state_json.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

inline constexpr int kGroupCount = 17;            // 0 trigger, 1-15 commands, 16 password
inline constexpr int kMaxCommandsPerGroup = 32;
inline constexpr int kMaxCommandsTotal = 32;      // the module's template memory
inline constexpr int kMaxTrainings = 6;
inline constexpr int kTrainingDataSize = 516;     // 4-bit values per command
inline constexpr int kMessageSlots = 32;
inline constexpr int kPinCount = 6;
inline constexpr int kMaxLabelLength = 31;
inline constexpr int kMaxWordLabelLength = 32;
inline constexpr int kMaxGrammars = 28;           // vocabularies 4 to 31
inline constexpr int kMaxSoundTableCount = 1023;
inline constexpr int kBuiltInWordSets = 4;
inline constexpr char kDefaultIdChar = 'M';       // "Orvani 3" Rev 4, version ID 12
// Message memory: two minutes at 8 bits per sample, in the units the module
// counts message lengths in (see MessageLength).
inline constexpr std::uint32_t kMessageMemorySize = 752u * 1200u;

enum class ConflictKind { kNone, kCommand, kTrigger };

struct SimCommand {
    std::string label;            // label form: "A"-"Z", "_", "^"; at most 31 characters
    int trainings = 0;            // 0 to 6
    ConflictKind conflict = ConflictKind::kNone;
    int conflictValue = 0;        // command index or trigger word
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(kTrainingDataSize, 0);  // 4-bit values
};

struct SimGroup {
    std::vector<SimCommand> commands;
};

struct SimMessage {
    int bits = 0;                 // 0: empty; 1 or more: recorded with that many bits per sample
    std::uint32_t length = 0;     // 24 bits, as the module counts it
    bool damaged = false;         // the slot answers "e" until the memory is repaired
};

struct SimSoundTable {
    bool present = true;
    std::string label;            // label form
    int count = 0;                // sounds 1 to count (0 is the built-in beep)
    std::vector<std::string> sentences;  // names for the log; may be shorter than count
};

struct SimGrammar {
    int flags = 0;                // 0 to 31
    std::vector<std::string> words;  // at most 32 words of at most 32 characters
};

struct SimPin {
    int mode = 4;                 // 0 output low, 1 output high, 2 input Hi-Z, 3 strong PU, 4 weak PU
    int inputLevel = 1;           // what the outside world drives on the pin
};

struct SimSettings {
    int knob = 2;
    int level = 2;
    int micDistance = 2;
    int trailingSilence = 12;
    int fastRecognition = 0;
    int timeoutSeconds = 5;       // 0 or less: listen without limit
    int language = 0;
    int replyDelayCode = 0;       // the "y" argument; see ReplyDelayMs
};

struct SimModuleState {
    char idChar = kDefaultIdChar;
    std::array<SimGroup, kGroupCount> groups;
    std::array<SimMessage, kMessageSlots> messages;
    SimSoundTable soundTable;
    std::vector<SimGrammar> grammars;
    std::array<SimPin, kPinCount> pins;
    SimSettings settings;
    int memoryStatus = 0;         // message memory: 0 sound, else the code "v" reports
    nlohmann::json extra = nlohmann::json::object();  // other personalities' data, kept as loaded

    int VersionId() const { return idChar - 'A'; }
    int CommandTotal() const;
    // Message memory in use.
    std::uint32_t MessageMemoryUsed() const;
};

// "Orvani 3" Rev 4 with nothing stored (sound table present but empty).
SimModuleState DefaultModuleState();

// Length the module counts for a recording of `tenths` at `bits` per sample
// (inverse of the desktop's duration formula).
std::uint32_t MessageLength(int bits, std::uint32_t tenths);
// Duration in module milliseconds of a recorded slot.
std::uint32_t MessageDurationMs(const SimMessage& message);
// Milliseconds of the reply delay code that "y" sets.
std::uint32_t ReplyDelayMs(int code);
// Name and revision the desktop derives from an identification character
// ("Orvani 3", 4 for "M").
std::string DeviceName(char idChar);
int DeviceRevision(char idChar);
// Deterministic, plausible training data for a trained command.
std::vector<std::uint8_t> MakeTrainingData(int group, int index, const std::string& label, int trainings);

}  // namespace sim
