/*
 * Keeps a fixed table of slots, each a path buffer with an atomic state, so the signal handler can
 * read it without locks or allocation. A registration claims a free slot by compare-exchange,
 * copies the path, then marks the slot ready. The handler unlinks only ready slots. Handlers for
 * SIGINT, SIGTERM and SIGHUP are installed once, on the first registration, for any signal not
 * ignored; after the cleanup the earlier handler runs, or the default action is restored and the
 * signal raised again.
 */
#include "common/platform/temp_file_registry.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// kFilling keeps the handler from unlinking a path that is still half copied.
enum SlotState : int { kFree = 0, kFilling = 1, kReady = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX] = {};
};

Slot g_slots[kMaxRegisteredTempFiles];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[std::size(kSignals)];
std::atomic<bool> g_installed[std::size(kSignals)];
std::once_flag g_installOnce;

void RemoveRegisteredFiles() {
    for (Slot& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) == kReady) ::unlink(slot.path);
    }
}

void OnTerminatingSignal(int signal, siginfo_t* info, void* context) {
    // unlink can change errno, and the interrupted code must see its own value again.
    const int saved = errno;
    RemoveRegisteredFiles();
    for (std::size_t k = 0; k < std::size(kSignals); ++k) {
        // A signal whose handler was never installed keeps its own disposition here.
        if (kSignals[k] != signal || !g_installed[k].load()) continue;
        const struct sigaction& previous = g_previous[k];
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction) previous.sa_sigaction(signal, info, context);
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
        } else {
            // The default action: end the program by this very signal (it is
            // delivered again once this handler returns).
            ::signal(signal, SIG_DFL);
            ::raise(signal);
        }
    }
    errno = saved;
}

void InstallHandlers() {
    for (std::size_t k = 0; k < std::size(kSignals); ++k) {
        struct sigaction current {};
        if (::sigaction(kSignals[k], nullptr, &current) != 0) continue;
        // An ignored signal does not end the program, so nothing to clean.
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
        g_previous[k] = current;
        struct sigaction ours {};
        ours.sa_sigaction = OnTerminatingSignal;
        ours.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&ours.sa_mask);
        // Blocking all three signals while one is handled keeps the handler from being re-entered
        // by another of them.
        for (int other : kSignals) sigaddset(&ours.sa_mask, other);
        if (::sigaction(kSignals[k], &ours, nullptr) == 0) g_installed[k].store(true);
    }
}

}  // namespace

CTempFileRegistration::CTempFileRegistration(const std::string& path) {
    std::call_once(g_installOnce, InstallHandlers);
    // The path and its terminator must fit the buffer; a longer path stays unregistered and
    // Registered() is false.
    if (path.size() >= PATH_MAX) return;
    for (int i = 0; i < kMaxRegisteredTempFiles; ++i) {
        int expected = kFree;
        // The exchange lets only one thread claim a given free slot.
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        g_slots[i].state.store(kReady, std::memory_order_release);
        slot_ = i;
        return;
    }
}

CTempFileRegistration::~CTempFileRegistration() { Release(); }

void CTempFileRegistration::Release() {
    if (slot_ < 0) return;
    // The path bytes stay in the slot, but a free slot is never unlinked.
    g_slots[slot_].state.store(kFree, std::memory_order_release);
    slot_ = -1;
}

int RegisteredTempFileCount() {
    int count = 0;
    for (const Slot& slot : g_slots) count += slot.state.load() == kReady ? 1 : 0;
    return count;
}

}  // namespace platform
