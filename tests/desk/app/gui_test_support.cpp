/*
 * Gives the GUI tests a shared offscreen application, a polling wait, and a fixture that builds a
 * working desk around a simulator. CDeskFixture starts the simulator in its temporary folder,
 * stores the simulator's port in the settings, then builds the port list and the main window from
 * those. CAnswers records every message box and answers it for as long as it exists. The fixture
 * tears down in a fixed order: the window closes before the simulator stops.
 */
#include "gui_test_support.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "desk/app/command_ids.h"
#include "desk/app/voice_command_view.h"
#include "desk/app/voice_groups_view.h"
#include "sim/module_state_json.h"

// Outside any namespace: the macro declares the resource initialiser itself.
static void InitProgramResources() { Q_INIT_RESOURCE(orvanidesk); }

namespace desk::test {

void EnsureApplication() {
  // Never destroyed: tearing the application down after the tests' own statics is not
  // worth the ordering trouble in a test program.
  static QApplication* app = nullptr;
  // Later calls reuse the one application, so every test in the program shares its environment.
  if (app != nullptr) return;
  // Environment variables only take effect if they are set before the QApplication is constructed
  // below.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The direct link keeps the module's language in the user's settings file: keep the
  // tests' settings away from the real ones.
  static QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  // And the virtual ports of other programs away from the window's port list.
  static QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  // Static because QApplication keeps referring to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "desk_app_test";
  static char* argv[] = {name, nullptr};
  app = new QApplication(argc, argv);
  // Stops closing one test's window from asking the shared application to quit.
  QApplication::setQuitOnLastWindowClosed(false);
  InitProgramResources();
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  // `done` is checked before the clock, so a condition that already holds returns true even with a
  // timeout of 0.
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Sleeps briefly between event passes so background readers get time to run instead of being
    // busy-polled.
    QThread::msleep(5);
  }
  return true;
}

void Pump(int ms) { QTest::qWait(ms); }

std::unique_ptr<platform::CProgramSettings> MakeSettings(const QString& folder) {
  return std::make_unique<platform::CProgramSettings>((folder + QStringLiteral("/orvanidesk")).toStdString(),
                                                      folder.toStdString());
}

std::unique_ptr<CPortList> MakePortList(const platform::CProgramSettings& settings, PortSources sources) {
  auto ports = std::make_unique<CPortList>(settings.SettingsFilePath(), std::move(sources));
  ports->RefreshPortList();
  ports->LoadConfiguredPort();
  return ports;
}

CAnswers::CAnswers() {
  // The answerer is static on CQtUserInterface, so only one CAnswers should be alive at a time;
  // the destructor clears it.
  CQtUserInterface::SetAnswerer([this](const ShownMessage& message) {
    shown_.push_back(message);
    if (!queued_.empty()) {
      const MessageResult answer = queued_.front();
      queued_.pop_front();
      return answer;
    }
    // Without a queued answer, OK and OK/Cancel boxes get OK and every other box gets Yes.
    return message.buttons == kButtonsOk ? kResultOk : message.buttons == kButtonsOkCancel ? kResultOk : kResultYes;
  });
}

CAnswers::~CAnswers() { CQtUserInterface::SetAnswerer({}); }

// Returns a copy, so later boxes do not change a vector a test already holds.
std::vector<ShownMessage> CAnswers::Shown() { return shown_; }

bool CAnswers::AnyTextContains(const std::string& part) {
  for (const ShownMessage& message : shown_)
    if (message.text.find(part) != std::string::npos) return true;
  return false;
}

CDeskFixture::CDeskFixture(SimSetup setup) {
  EnsureApplication();
  sim::SimOptions options;
  options.portsFolder = (folder_.path() + QStringLiteral("/ports")).toStdString();
  options.timeScale = setup.timeScale;
  options.lineRate = setup.lineRate;
  sim::SimModuleState state = sim::DefaultModuleState();
  if (setup.demoState) {
    std::string error;
    // A failed load fails the test but continues with the default module state.
    EXPECT_TRUE(sim::LoadModuleState(std::string(ORVANI_SOURCE_DIR) + "/data/demo-module.json", state, &error))
        << error;
  }
  simulator_ = std::make_unique<sim::CSimulator>(options, state);
  std::string error;
  EXPECT_TRUE(simulator_->Start(&error)) << error;
  port_ = simulator_->PortPath();
  settings_ = MakeSettings(folder_.path());
  // Stored before the port list is built, so LoadConfiguredPort selects the simulator's port.
  settings_->StoreComPort(port_);
  // No real ports: the simulator's is the only one.
  ports_ = MakePortList(*settings_, PortSources{(folder_.path() + QStringLiteral("/sys")).toStdString(),
                                                options.portsFolder});
  frame_ = std::make_unique<CMainFrame>(*settings_, *ports_);
  frame_->show();
  Pump(20);
}

CDeskFixture::~CDeskFixture() {
  if (frame_) {
    // The window closes before the simulator stops, so its readers do not meet a vanished port.
    frame_->close();
    frame_.reset();
  }
  Pump(10);
  simulator_->Stop();
}

bool CDeskFixture::WaitIdle(int timeoutMs) {
  return WaitUntil([this] { return frame_->BusyCount() == 0; }, timeoutMs);
}

bool CDeskFixture::ConnectAndRead() {
  frame_->OnCommand(kIdConnect);
  if (!frame_->Connected()) return false;
  // A busy count of zero alone is not enough: reading may still be incomplete between tasks.
  return WaitUntil([this] { return frame_->BusyCount() == 0 && frame_->Data().store.ContentComplete(); });
}

bool CDeskFixture::SelectGroup(int row) {
  frame_->GroupsView()->SelectRow(row);
  return WaitIdle() && WaitUntil([this, row] {
           frame_->OnIdle();
           const int count = frame_->Data().store.CountOf(row);
           if (count < 0 || frame_->CommandView()->Row() != row) return false;
           for (int i = 0; i < frame_->CommandView()->topLevelItemCount(); ++i)
             if (frame_->CommandView()->topLevelItem(i)->text(CVoiceCommandView::kColumnLabel) == "???") return false;
           return true;
         });
}

QString CDeskFixture::CommandText(int listRow, int column) {
  QTreeWidgetItem* item = frame_->CommandView()->topLevelItem(listRow);
  return item == nullptr ? QStringLiteral("<none>") : item->text(column);
}

}  // namespace desk::test
