/*
 * Runs posted tasks one at a time, in the order they were posted, on its own thread. The
 * destructor sets stopping_, and Main keeps draining the queue until it is empty before it
 * returns.
 */
#include "desk/app/module_thread.h"

namespace desk {

// thread_ is declared last, so the mutex, queue and flag exist before Main starts running.
CModuleThread::CModuleThread() : thread_([this] { Main(); }) {}

CModuleThread::~CModuleThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void CModuleThread::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void CModuleThread::Main() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // stopping, nothing left
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace desk
