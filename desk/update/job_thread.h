// CJobThread: runs one job of a page (a build, a download) on a thread of its own, so the
// GUI thread never waits on a child process. The job's end comes back as a queued call on
// the GUI thread, after everything the job posted before it.
#pragma once

#include <QtCore/QObject>

#include <functional>
#include <thread>

namespace desk {

class CJobThread {
 public:
  CJobThread() = default;
  // Waits for a job still running: the owner cancels its child first.
  ~CJobThread();
  CJobThread(const CJobThread&) = delete;
  CJobThread& operator=(const CJobThread&) = delete;

  // Runs `job` on the thread; `done` gets its answer on `context`'s thread. False when a
  // job is still running.
  bool Start(QObject* context, std::function<int()> job, std::function<void(int)> done);
  // A job has started and its end has not been delivered yet.
  bool Running() const { return running_; }

 private:
  void Join();

  std::thread thread_;
  bool running_ = false;  // GUI thread only
};

}  // namespace desk
