// RunOffGuiThread: the GUI thread never waits on the serial line. A command handler that
// needs a module exchange (training, a test, a reset, connecting) hands the work to a helper
// thread and keeps serving its own events in a local loop until the work is done: the prompt
// window paints, message boxes that the work asks for are shown, timers run. Input to the
// main window is dropped meanwhile, which is also how keystrokes and clicks made while the
// module was busy are discarded.
#pragma once

#include <functional>

class QWidget;

namespace desk {

class CModuleThread;

void RunOffGuiThread(QWidget* mainWindow, const std::function<void()>& work);
// The same wait, with the work run on a given module thread (after what is queued there).
void RunOnModuleThread(QWidget* mainWindow, CModuleThread& thread, const std::function<void()>& work);
// True while some RunOffGuiThread is waiting (timers use it to skip their module work).
bool OffGuiWorkRunning();

}  // namespace desk
