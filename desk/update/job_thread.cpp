#include "desk/update/job_thread.h"

namespace desk {

CJobThread::~CJobThread() { Join(); }

void CJobThread::Join() {
  if (thread_.joinable()) thread_.join();
}

bool CJobThread::Start(QObject* context, std::function<int()> job, std::function<void(int)> done) {
  if (running_) return false;
  Join();  // the last job has delivered its end; its thread is about to leave
  running_ = true;
  // The context outlives the thread: its owner joins the thread (this object) before the
  // context goes, and a call still queued then is dropped with the context.
  thread_ = std::thread([this, context, job = std::move(job), done = std::move(done)]() mutable {
    const int result = job();
    // Queued behind every signal the job emitted, so the end comes after the last line.
    QMetaObject::invokeMethod(
        context,
        [this, done = std::move(done), result] {
          running_ = false;
          done(result);
        },
        Qt::QueuedConnection);
  });
  return true;
}

}  // namespace desk
