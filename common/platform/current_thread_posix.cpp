#include "common/platform/current_thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {
constexpr std::size_t kMaxThreadNameChars = 15;
constexpr int kBelowNormalStep = 1;
}  // namespace

void SetCurrentThreadName(const std::string& name) {
    pthread_setname_np(pthread_self(), name.substr(0, kMaxThreadNameChars).c_str());
}

bool LowerCurrentThreadPriority() {
    // On Linux the nice value belongs to the thread (its tid), not the process.
    auto tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    int current = getpriority(PRIO_PROCESS, tid);
    if (current == -1 && errno != 0) return false;
    return setpriority(PRIO_PROCESS, tid, current + kBelowNormalStep) == 0;
}

}  // namespace platform
