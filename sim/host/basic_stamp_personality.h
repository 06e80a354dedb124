// A BASIC Stamp 2 family controller in front of the module ("stamp").
//
// The programming port echoes every byte the PC sends. DTR is the Stamp's
// reset line: while it is high the Stamp is held in reset; when it drops
// with a break held on the line, the Stamp comes up in its identification
// mode and answers the editor's probe for its model (the 2px only at 19200
// baud), then takes 18-byte download packets, each answered with a status
// byte after the line's echo; 0x00 there ends identification and runs the
// program. Without the break the Stamp simply runs its program.
//
// The program is our bridge (unless the options say the Stamp has none): it
// sends '"' when it starts, echoes every byte it takes, and relays marker
// framed bytes to the module behind it (the module personality), whose
// answers it hands back only while it waits for one, as the real program
// does with its one serial input at a time.
//
// The Stamp's own timings (the program's start) belong to the host, not the
// module: they keep their wall-clock length whatever the time scale.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sim/personality.h"

namespace sim {

inline constexpr const char* kStampPersonalityName = "stamp";

struct SimStampOptions {
    // bs2, bs2e, bs2sx, bs2p, bs2pe or bs2px.
    std::string model = "bs2";
    // The bridge program is loaded; false: some other program (no '"').
    bool bridgeInstalled = true;
    // The module behind the Stamp never answers.
    bool moduleSilent = false;
    // Download faults, by packet number from 0 (-1: none): a line echo that
    // differs from the packet, and a packet answered with a non-zero status.
    int wrongEchoAtPacket = -1;
    int refuseAtPacket = -1;
    // The simulator's time scale, so the Stamp's own timings stay real.
    double timeScale = 1.0;
};

// The model names the option accepts.
bool IsStampModel(const std::string& model);
// Nothing for an unknown model.
std::unique_ptr<CSimPersonality> MakeBasicStampPersonality(const SimStampOptions& options);

}  // namespace sim
