// Console control events arrive on a thread of their own; the handler only
// sets the flag. Handlers form a stack, so removing ours restores whatever
// handled the events before.
#include "common/platform/interrupt_watch.h"

#include <windows.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> g_raised{false};
std::atomic<bool> g_secondEndsAtOnce{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            // Already raised and asked to give way: the next handler (in the
            // end the system's) ends the program.
            if (g_raised.exchange(true) && g_secondEndsAtOnce.load()) return FALSE;
            return TRUE;
        default: return FALSE;
    }
}

}  // namespace

struct CInterruptWatch::Saved {};

CInterruptWatch::CInterruptWatch(bool secondEndsAtOnce) {
    g_raised = false;
    g_secondEndsAtOnce = secondEndsAtOnce;
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

CInterruptWatch::~CInterruptWatch() { ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE); }

bool CInterruptWatch::Raised() { return g_raised.load(); }

}  // namespace platform
