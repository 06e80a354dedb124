// Which board is behind a port, from the USB hardware identifier of the
// device that owns it.
#pragma once

#include <string>

#include "flash/port_directory.h"

namespace flash {

// The kind for a hardware identifier (any case).
int KindOfHardwareId(const std::string& hardwareId);

// ClassifyPort: the kind of the device that owns the port; 0 when none does.
// A leading "\\.\" is taken off the name first.
int ClassifyPort(const std::string& portName, IPortDirectory& ports);

}  // namespace flash
