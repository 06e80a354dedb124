// The module's contents as a JSON document (the --state file and the demo
// module in data/). Loading checks every value and names the first bad one;
// saving writes a temporary file beside the target and renames it, so an
// existing file is either replaced whole or left as it was.
//
// Every member may be left out (the default module then has it empty):
//   {
//     "format": "orvanisim module", "version": 1,
//     "id": "M",                      identification character
//     "memoryStatus": 0,              message memory: 0 sound, else what "v" reports
//     "settings": { "knob": 2, "level": 2, "micDistance": 2, "trailingSilence": 12,
//                   "fastRecognition": 0, "timeout": 5, "language": 0, "replyDelay": 0 },
//     "groups": [ { "group": 1, "commands": [
//         { "label": "LIGHTS_ON",     capitals, "_", "^"; a digit d is written as "^" and
//                                     the letter for d when loaded ("ROOM1" -> "ROOM^B")
//           "trainings": 2,           0 to 6
//           "conflict": { "command": 0 } or { "trigger": 0 },
//           "data": "0A3F..." }       516 hexadecimal digits; made up when left out
//     ] } ],
//     "messages": [ { "slot": 0, "bits": 8, "seconds": 3.5 } ],   or "length": N;
//                                     "damaged": true makes the slot answer "e"
//     "soundTable": { "label": "DEMO", "sentences": ["HELLO", ...], "count": N },
//                                     null: the module has no sound table
//     "grammars": [ { "flags": 0, "words": ["YES", "NO"] } ],
//     "pins": [ { "pin": 1, "mode": 4, "input": 1 } ],
//     "extra": { }                    other personalities' data, kept as it is
//   }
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
