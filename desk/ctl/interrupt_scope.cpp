/*
 * Makes a child-runner pump that cancels the child once an interrupt is raised.
 */
#include "desk/ctl/interrupt_scope.h"

std::function<void()> CInterruptScope::Pump(platform::CChildRunner& runner) {
    return [&runner] {
        if (Interrupted()) runner.Cancel();
    };
}
