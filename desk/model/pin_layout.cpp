/*
 * Maps a module version ID to its pin count, a mode number to its name and a pin read result to
 * the character shown.
 */
#include "desk/model/pin_layout.h"

namespace model {
namespace {
constexpr const char* kModeNames[kPinModeCount] = {"Output Low", "Output High", "Input Hi-Z", "Input Strong PU",
                                                   "Input Weak PU"};
}  // namespace

// The version is compared with kSixPinsVersion, so version 7 gets kFewPins (3) and version 8 gets
// kManyPins (6).
int PinCountForVersion(int versionId) { return versionId >= kSixPinsVersion ? kManyPins : kFewPins; }

const char* PinModeName(int mode) { return mode >= 0 && mode < kPinModeCount ? kModeNames[mode] : ""; }

char PinValueCharacter(std::optional<std::int32_t> value) {
    if (!value || *value < 0) return '?';
    return *value > 0 ? '1' : '0';
}

}  // namespace model
