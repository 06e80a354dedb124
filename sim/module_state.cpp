#include "sim/module_state.h"

#include <algorithm>

namespace sim {
namespace {

// The desktop computes a duration in tenths as (n * 8 + s * 376) / (s * 752);
// the module counts s * 752 / 8 length units per tenth of a second.
constexpr std::uint32_t kLengthUnitsPerTenthAndBit = 752;

}  // namespace

int SimModuleState::CommandTotal() const {
    int total = 0;
    for (const SimGroup& group : groups) total += static_cast<int>(group.commands.size());
    return total;
}

std::uint32_t SimModuleState::MessageMemoryUsed() const {
    std::uint32_t used = 0;
    for (const SimMessage& message : messages) used += message.bits > 0 ? message.length : 0;
    return used;
}

SimModuleState DefaultModuleState() {
    SimModuleState state;
    state.soundTable.present = true;
    return state;
}

std::uint32_t MessageLength(int bits, std::uint32_t tenths) {
    if (bits <= 0) return 0;
    std::uint64_t length = std::uint64_t(tenths) * static_cast<std::uint32_t>(bits) * kLengthUnitsPerTenthAndBit / 8;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(length, 0xFFFFFF));
}

std::uint32_t MessageDurationMs(const SimMessage& message) {
    if (message.bits <= 0) return 0;
    std::uint64_t perTenth = std::uint64_t(message.bits) * kLengthUnitsPerTenthAndBit;
    std::uint64_t tenths = (std::uint64_t(message.length) * 8 + perTenth / 2) / perTenth;
    return static_cast<std::uint32_t>(tenths * 100);
}

std::uint32_t ReplyDelayMs(int code) {
    // Inverse of the desktop's coding: d for up to 10 ms, d / 10 + 9 up to
    // 100 ms, d / 100 + 18 above.
    if (code <= 0) return 0;
    if (code <= 10) return static_cast<std::uint32_t>(code);
    if (code <= 19) return static_cast<std::uint32_t>(code - 9) * 10;
    return static_cast<std::uint32_t>(code - 18) * 100;
}

std::string DeviceName(char idChar) {
    if (idChar == 'A') return "Drumo";
    return idChar < 'I' ? "Orvani" : "Orvani 3";
}

int DeviceRevision(char idChar) {
    return idChar <= 'H' ? idChar - 'A' : idChar - 'I';
}

std::vector<std::uint8_t> MakeTrainingData(int group, int index, const std::string& label, int trainings) {
    // A small linear congruential generator seeded from the command, so the
    // same training gives the same template and exports are reproducible.
    std::uint32_t seed = 2166136261u;
    auto mix = [&seed](std::uint32_t v) { seed = (seed ^ v) * 16777619u; };
    mix(static_cast<std::uint32_t>(group));
    mix(static_cast<std::uint32_t>(index));
    for (char c : label) mix(static_cast<unsigned char>(c));
    mix(static_cast<std::uint32_t>(trainings));
    std::vector<std::uint8_t> data(kTrainingDataSize);
    data[0] = static_cast<std::uint8_t>(trainings & 0xF);  // read back when a template is imported
    for (int i = 1; i < kTrainingDataSize; ++i) {
        seed = seed * 1664525u + 1013904223u;
        data[i] = static_cast<std::uint8_t>((seed >> 24) & 0xF);
    }
    return data;
}

}  // namespace sim
