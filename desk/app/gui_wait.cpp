#include "desk/app/gui_wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QInputEvent>
#include <QtWidgets/QWidget>

#include <memory>
#include <thread>

#include "desk/app/module_thread.h"

namespace desk {
namespace {

int gDepth = 0;

// Drops user input aimed at the main window while a helper thread talks to the module.
// Message boxes and the prompt are windows of their own and still get theirs.
class CInputBlocker : public QObject {
 public:
  explicit CInputBlocker(QWidget* window) : window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!window_ || !watched->isWidgetType()) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        return static_cast<QWidget*>(watched)->window() == window_;
      default:
        return false;
    }
  }

 private:
  QPointer<QWidget> window_;
};

}  // namespace

bool OffGuiWorkRunning() { return gDepth > 0; }

namespace {

// Starts the work through `launch` (which runs it on some other thread and then calls the
// completion it is given) and serves this thread's events until it is done.
void WaitForWork(QWidget* mainWindow, const std::function<void(std::function<void()>)>& launch) {
  QEventLoop loop;
  CInputBlocker blocker(mainWindow);
  QCoreApplication::instance()->installEventFilter(&blocker);
  ++gDepth;
  // The end is an event for this thread: it sets the flag here and wakes the loop, and
  // nothing on the other thread touches this frame after the work is done.
  auto done = std::make_shared<bool>(false);
  launch([done] { QMetaObject::invokeMethod(QCoreApplication::instance(), [done] { *done = true; }, Qt::QueuedConnection); });
  while (!*done) loop.processEvents(QEventLoop::WaitForMoreEvents);
  --gDepth;
  QCoreApplication::instance()->removeEventFilter(&blocker);
}

}  // namespace

void RunOffGuiThread(QWidget* mainWindow, const std::function<void()>& work) {
  std::thread helper;
  WaitForWork(mainWindow, [&](std::function<void()> finished) {
    helper = std::thread([&work, finished = std::move(finished)] {
      work();
      finished();
    });
  });
  helper.join();
}

void RunOnModuleThread(QWidget* mainWindow, CModuleThread& thread, const std::function<void()>& work) {
  WaitForWork(mainWindow, [&](std::function<void()> finished) {
    thread.Post([&work, finished = std::move(finished)] {
      work();
      finished();
    });
  });
}

}  // namespace desk
