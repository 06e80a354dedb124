// What the GUI tests share: the offscreen application, a simulator with the demo module on
// a pseudo-terminal of its own, a main window configured for it, and automatic answers to
// every message box.
#pragma once

#include <QtCore/QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/program_settings.h"
#include "common/serial/port_list.h"
#include "desk/app/main_frame.h"
#include "desk/app/qt_user_interface.h"
#include "sim/simulator.h"

namespace desk::test {

// Creates the QApplication once (offscreen), with the program's images.
void EnsureApplication();
// Serves events until `done` holds or the time is up; the result of `done`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000);
void Pump(int ms);

// Program settings whose Settings.ini lies in `folder` (no interface languages there).
std::unique_ptr<platform::CProgramSettings> MakeSettings(const QString& folder);
// A port list as start-up builds it: filled from the sources, the stored port loaded.
std::unique_ptr<CPortList> MakePortList(const platform::CProgramSettings& settings, PortSources sources);

// Answers message boxes: Yes for questions, OK otherwise, unless an answer is queued.
class CAnswers {
 public:
  CAnswers();
  ~CAnswers();
  void Queue(MessageResult answer) { queued_.push_back(answer); }
  // Every box requested so far.
  std::vector<ShownMessage> Shown();
  bool AnyTextContains(const std::string& part);

 private:
  std::deque<MessageResult> queued_;
  std::vector<ShownMessage> shown_;
};

struct SimSetup {
  bool demoState = true;
  bool lineRate = false;
  double timeScale = 0.02;
};

class CDeskFixture {
 public:
  explicit CDeskFixture(SimSetup setup = {});
  ~CDeskFixture();
  sim::CSimulator& Simulator() { return *simulator_; }
  CMainFrame& Frame() { return *frame_; }
  platform::CProgramSettings& Settings() { return *settings_; }
  CPortList& Ports() { return *ports_; }
  CAnswers& Answers() { return answers_; }
  QString Folder() const { return folder_.path(); }
  std::string Port() const { return port_; }
  // Connect and wait until every group and command is read.
  bool ConnectAndRead();
  bool WaitIdle(int timeoutMs = 30000);
  // Selects a group row and waits until its commands are shown.
  bool SelectGroup(int row);
  QString CommandText(int listRow, int column);

 private:
  QTemporaryDir folder_;
  CAnswers answers_;
  std::unique_ptr<sim::CSimulator> simulator_;
  std::string port_;
  std::unique_ptr<platform::CProgramSettings> settings_;
  std::unique_ptr<CPortList> ports_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace desk::test

// Readable QString values in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE
