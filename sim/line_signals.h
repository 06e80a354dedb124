// The modem lines and the break a client drives on the simulated line (its
// RTS and DTR outputs, and whether it holds the line in break).
#pragma once

namespace sim {

struct SimLineSignals {
    bool rts = false;
    bool dtr = false;
    bool breakOn = false;
    bool operator==(const SimLineSignals&) const = default;
};

}  // namespace sim
