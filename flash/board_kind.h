// Which board is behind a port, from the USB hardware identifier of the
// device that owns it.
#pragma once

#include <string>
#include <vector>

#include "flash/port_directory.h"

namespace flash {

// One row of the board-kind table: the hardware identifier contains one of
// anyOf, and alsoNeeds too (nullptr: nothing more).
struct KindRule {
    std::vector<const char*> anyOf;
    const char* alsoNeeds;
    int kind;
};

// The table, tried in order; the first match wins. The udev rule that keeps
// ModemManager off these boards is checked against it.
const std::vector<KindRule>& KindTable();

// The kind for a hardware identifier (any case).
int KindOfHardwareId(const std::string& hardwareId);

// ClassifyPort: the kind of the device that owns the port; 0 when none does.
// A leading "\\.\" is taken off the name first.
int ClassifyPort(const std::string& portName, IPortDirectory& ports);

}  // namespace flash
