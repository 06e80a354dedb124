// A RoboNova robot's MR-C3024 controller with the module on its serial port.
//
// The controller answers its own commands (every byte echoed; identify, read
// and write program memory, the alternate area and RAM, set an output,
// download a program in 128-byte blocks at 115200 baud, run it). When the
// program it runs is the bridge program ("$Drumo.1" in its header), the RAM
// mailbox at 0x140 is relayed to the module: a start (2) is acknowledged
// with 1, characters are passed to the module and acknowledged with 1, 3 ends
// a command or pulls the next argument (a space to the module) and stays 3
// until the module's byte replaces it. The module behind it is the module
// personality itself, so every command behaves as on a direct link.
//
// Time: the PC polls the mailbox on its own clock; the module's durations
// follow the simulator's time scale. The controller answers at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "sim/personality.h"

namespace sim {

inline constexpr const char* kMrc3024PersonalityName = "mrc3024";

struct Mrc3024Options {
    // The six identification bytes: family 2, version 2.5, 64K ROM, RAM and
    // stack sizes as the controller reports them.
    std::array<std::uint8_t, 6> identification = {2, 2, 5, 64, 128, 32};
    // The program memory holds the bridge program (else a motion program of
    // the robot's own, without the signature).
    bool bridgeProgram = true;
    // Fault: the controller finds this block's sum wrong (numbered from 0;
    // -1 none). It then answers the next "?" (or the end) with "X".
    int corruptBlock = -1;
    // Fault: nothing answers on the controller's serial port.
    bool silentModule = false;
};

std::unique_ptr<CSimPersonality> MakeMrc3024Personality(const Mrc3024Options& options = {});

}  // namespace sim
