// The module itself on a direct link: the command set of the Orvani module
// at 9600 baud, with argument pulls, the break sequence and identification.
#pragma once

#include <memory>

#include "sim/personality.h"

namespace sim {

std::unique_ptr<CSimPersonality> MakeModulePersonality();

}  // namespace sim
