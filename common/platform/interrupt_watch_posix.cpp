#include "common/platform/interrupt_watch.h"

#include <signal.h>

namespace platform {
namespace {

volatile sig_atomic_t g_raised = 0;

void OnInterrupt(int) { g_raised = 1; }

}  // namespace

struct CInterruptWatch::Saved {
    struct sigaction interrupt {};
    struct sigaction terminate {};
};

CInterruptWatch::CInterruptWatch(bool secondEndsAtOnce) : saved_(std::make_unique<Saved>()) {
    g_raised = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    // SA_RESETHAND puts the default action back as the handler runs, so the
    // second signal is not caught.
    action.sa_flags = secondEndsAtOnce ? SA_RESETHAND : 0;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &saved_->interrupt);
    ::sigaction(SIGTERM, &action, &saved_->terminate);
}

CInterruptWatch::~CInterruptWatch() {
    ::sigaction(SIGINT, &saved_->interrupt, nullptr);
    ::sigaction(SIGTERM, &saved_->terminate, nullptr);
}

bool CInterruptWatch::Raised() { return g_raised != 0; }

}  // namespace platform
