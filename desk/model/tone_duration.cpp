#include "desk/model/tone_duration.h"

#include <algorithm>

namespace model {

int NormalizeToneDuration(int milliseconds) {
    // Held first, so no input can overflow the rounding.
    const int held = std::clamp(milliseconds, 0, kLongestToneMs);
    const int rounded = (held + kToneDurationStepMs / 2) / kToneDurationStepMs * kToneDurationStepMs;
    return std::clamp(rounded, kShortestToneMs, kLongestToneMs);
}

}  // namespace model
