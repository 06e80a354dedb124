// The boot loader of a host board (not the module's): what it makes of one
// byte from the PC. Each protocol is its own class; the board personality
// decides when one runs (after a reset, after a 1200-baud touch) and what
// happens when it hands over to the sketch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/personality.h"

namespace sim {

// The board's EEPROM, shared by the boot loader (which reads and writes it
// for the PC) and the sketch (which keeps its start marker there).
using BoardEeprom = std::vector<std::uint8_t>;

class CBoardBootLoader {
public:
    enum class Outcome {
        kNothing,   // the byte started or continued a command, or was dropped
        kAnswered,  // a command was understood (it keeps the boot loader awake)
        kLeave,     // the boot loader hands over to the sketch (answer sent)
    };

    virtual ~CBoardBootLoader() = default;
    CBoardBootLoader() = default;
    CBoardBootLoader(const CBoardBootLoader&) = delete;
    CBoardBootLoader& operator=(const CBoardBootLoader&) = delete;

    virtual Outcome OnByte(std::uint8_t byte, ISimLine& line) = 0;
    // Starts afresh: a half-received command is forgotten.
    virtual void Restart() = 0;
};

inline std::string ByteString(std::initializer_list<std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace sim
