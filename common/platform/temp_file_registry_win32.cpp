// On Windows a console's Ctrl+C, Ctrl+Break or close reaches the program as a
// console control event on a thread of its own; the handler removes the
// registered files and lets the next handler (in the end the default one,
// which ends the program) act as it would have.
#include "common/platform/temp_file_registry.h"

#include <windows.h>

#include <atomic>
#include <mutex>

#include "common/platform/wide_text.h"

namespace platform {
namespace {

enum SlotState : int { kFree = 0, kFilling = 1, kReady = 2 };

constexpr std::size_t kMaxPathChars = 32768;

struct Slot {
    std::atomic<int> state{kFree};
    std::wstring path;
};

Slot g_slots[kMaxRegisteredTempFiles];
std::once_flag g_installOnce;

BOOL WINAPI OnConsoleEvent(DWORD) {
    for (Slot& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) == kReady) ::DeleteFileW(slot.path.c_str());
    }
    return FALSE;
}

}  // namespace

CTempFileRegistration::CTempFileRegistration(const std::string& path) {
    std::call_once(g_installOnce, [] { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); });
    std::wstring wide = WideFromUtf8(path);
    if (wide.size() >= kMaxPathChars) return;
    for (int i = 0; i < kMaxRegisteredTempFiles; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) continue;
        g_slots[i].path = std::move(wide);
        g_slots[i].state.store(kReady, std::memory_order_release);
        slot_ = i;
        return;
    }
}

CTempFileRegistration::~CTempFileRegistration() { Release(); }

void CTempFileRegistration::Release() {
    if (slot_ < 0) return;
    g_slots[slot_].state.store(kFree, std::memory_order_release);
    slot_ = -1;
}

int RegisteredTempFileCount() {
    int count = 0;
    for (const Slot& slot : g_slots) count += slot.state.load() == kReady ? 1 : 0;
    return count;
}

}  // namespace platform
