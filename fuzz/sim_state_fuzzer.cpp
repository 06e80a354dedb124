// The simulator's state file: any file loads into a module that saves and
// loads back the same, or is refused with a reason; nothing throws.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input_file.h"
#include "sim/module_state_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInputFile file(data, size);
    if (!file.Ok()) return 0;
    sim::SimModuleState state = sim::DefaultModuleState();
    std::string error;
    if (!sim::LoadModuleState(file.Path(), state, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    // What was accepted is written as it would be saved and must read back.
    sim::SimModuleState again = sim::DefaultModuleState();
    if (!sim::ModuleStateFromJson(sim::ModuleStateToJson(state), again, &error)) std::abort();
    if (sim::ModuleStateToJson(again) != sim::ModuleStateToJson(state)) std::abort();
    return 0;
}
