#include "desk/app/gui_wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QInputEvent>
#include <QtWidgets/QWidget>

#include <atomic>
#include <thread>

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

void RunOffGuiThread(QWidget* mainWindow, const std::function<void()>& work) {
  QEventLoop loop;
  CInputBlocker blocker(mainWindow);
  QCoreApplication::instance()->installEventFilter(&blocker);
  ++gDepth;
  std::atomic<bool> done{false};
  std::thread helper([&] {
    work();
    done = true;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // The helper's last act posts an event, which wakes this loop; events posted before the
  // loop started are served too, so no wake-up is lost.
  while (!done) loop.processEvents(QEventLoop::WaitForMoreEvents);
  helper.join();
  --gDepth;
  QCoreApplication::instance()->removeEventFilter(&blocker);
}

}  // namespace desk
