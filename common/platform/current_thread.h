// Name and priority of the calling thread (background workers).
#pragma once

#include <string>

namespace platform {

// Gives the calling thread a name that debuggers and `top -H` show (Linux
// keeps at most 15 characters, so longer names are cut).
void SetCurrentThreadName(const std::string& name);
// One step below normal: the thread's nice value goes up by one. Returns
// false where the platform refuses; the thread then runs at normal priority.
bool LowerCurrentThreadPriority();

}  // namespace platform
