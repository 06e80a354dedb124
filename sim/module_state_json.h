// The module's contents as a JSON document (the --state file and the demo
// module in data/). Loading checks every value and names the first bad one;
// saving writes a temporary file beside the target and renames it, so an
// existing file is either replaced whole or left as it was.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "sim/module_state.h"

namespace sim {

nlohmann::json ModuleStateToJson(const SimModuleState& state);
// False with a readable reason ("groups[1].commands[0].label: ...") on bad input.
bool ModuleStateFromJson(const nlohmann::json& json, SimModuleState& state, std::string* error);

bool LoadModuleState(const std::string& path, SimModuleState& state, std::string* error);
bool SaveModuleState(const std::string& path, const SimModuleState& state, std::string* error);

}  // namespace sim
