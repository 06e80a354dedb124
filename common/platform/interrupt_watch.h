// CInterruptWatch: while one lives, a user's interrupt (Ctrl+C, and a polite
// kill: SIGTERM on POSIX, Ctrl+Break or closing the console on Windows) only
// raises a flag that the program looks at between its steps. The previous
// handling comes back when the watch ends. One watch at a time.
#pragma once

#include <memory>

namespace platform {

class CInterruptWatch {
public:
    // secondEndsAtOnce: the first interrupt raises the flag, a second one
    // ends the program the system's default way.
    explicit CInterruptWatch(bool secondEndsAtOnce = false);
    ~CInterruptWatch();
    CInterruptWatch(const CInterruptWatch&) = delete;
    CInterruptWatch& operator=(const CInterruptWatch&) = delete;

    static bool Raised();

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

}  // namespace platform
