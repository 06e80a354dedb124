// CModuleThread: one thread that runs module work in the order it was posted. The real-time
// lip-sync needs it: the module object's lock is re-entrant and belongs to the thread that
// took it, and the lip-sync keeps it from its start to its stop, so the start, every read and
// the stop must come from one thread, and that thread must not be the GUI thread, which never
// waits on the line.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace desk {

class CModuleThread {
 public:
  CModuleThread();
  // Runs what is still queued, then joins.
  ~CModuleThread();
  CModuleThread(const CModuleThread&) = delete;
  CModuleThread& operator=(const CModuleThread&) = delete;

  void Post(std::function<void()> task);

 private:
  void Main();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace desk
