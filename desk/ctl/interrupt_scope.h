// CInterruptScope: Ctrl+C (SIGINT) and a polite kill (SIGTERM) for one
// orvanictl command.
//
// While a scope lives, the signals only raise a flag; the command looks at it
// between its steps (and a child's pump cancels the child), ends what runs on
// the module or the child cleanly, and exits with kExitCancelled. The
// previous handlers come back when the scope ends.
#pragma once

#include <signal.h>

#include <functional>

#include "common/platform/child_runner.h"

class CInterruptScope {
public:
    // secondSignalEndsAtOnce: for commands that may sit in one exchange the
    // flag cannot reach (a listening window of up to half a minute): the
    // first signal still asks for a clean stop, a second one ends the
    // program the default way. Not for commands that run a child, which
    // would be left behind.
    explicit CInterruptScope(bool secondSignalEndsAtOnce = false);
    ~CInterruptScope();
    CInterruptScope(const CInterruptScope&) = delete;
    CInterruptScope& operator=(const CInterruptScope&) = delete;

    static bool Interrupted();
    // A pump for CChildRunner::Run that cancels the child once the flag is up.
    static std::function<void()> Pump(platform::CChildRunner& runner);

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};
