#include "desk/ctl/interrupt_scope.h"

namespace {

volatile sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) { gInterrupted = 1; }

}  // namespace

CInterruptScope::CInterruptScope(bool secondSignalEndsAtOnce) {
    gInterrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    // SA_RESETHAND puts the default action back as the handler runs, so the
    // second signal is not caught.
    action.sa_flags = secondSignalEndsAtOnce ? SA_RESETHAND : 0;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &oldInt_);
    ::sigaction(SIGTERM, &action, &oldTerm_);
}

CInterruptScope::~CInterruptScope() {
    ::sigaction(SIGINT, &oldInt_, nullptr);
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
}

bool CInterruptScope::Interrupted() { return gInterrupted != 0; }

std::function<void()> CInterruptScope::Pump(platform::CChildRunner& runner) {
    return [&runner] {
        if (gInterrupted) runner.Cancel();
    };
}
