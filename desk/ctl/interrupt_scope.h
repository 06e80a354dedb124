// CInterruptScope: Ctrl+C (and a polite kill) for one orvanictl command.
//
// While a scope lives, an interrupt only raises a flag; the command looks at
// it between its steps (and a child's pump cancels the child), ends what runs
// on the module or the child cleanly, and exits with kExitCancelled. The
// previous handling comes back when the scope ends.
#pragma once

#include <functional>

#include "common/platform/child_runner.h"
#include "common/platform/interrupt_watch.h"

class CInterruptScope {
public:
    // secondSignalEndsAtOnce: for commands that may sit in one exchange the
    // flag cannot reach (a listening window of up to half a minute): the
    // first signal still asks for a clean stop, a second one ends the
    // program the default way. Not for commands that run a child, which
    // would be left behind.
    explicit CInterruptScope(bool secondSignalEndsAtOnce = false) : watch_(secondSignalEndsAtOnce) {}
    CInterruptScope(const CInterruptScope&) = delete;
    CInterruptScope& operator=(const CInterruptScope&) = delete;

    static bool Interrupted() { return platform::CInterruptWatch::Raised(); }
    // A pump for CChildRunner::Run that cancels the child once the flag is up.
    static std::function<void()> Pump(platform::CChildRunner& runner);

private:
    platform::CInterruptWatch watch_;
};
