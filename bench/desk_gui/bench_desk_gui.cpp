// bench_desk_gui: how responsive orvanidesk's window is.
//  1. Time from the program's start to a shown main window (target: under 0.5 s).
//  2. The longest time the GUI thread is blocked while the background readers read the
//     demo module from the simulator at the line's own speed (target: under 50 ms),
//     measured by a 1 ms heartbeat timer on the GUI thread.
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <chrono>
#include <cstdio>

#include "desk/app/command_ids.h"
#include "common/platform/program_settings.h"
#include "common/serial/port_list.h"
#include "desk/app/main_frame.h"
#include "sim/module_state_json.h"
#include "sim/simulator.h"

static void InitProgramResources() { Q_INIT_RESOURCE(orvanidesk); }

namespace {

constexpr double kShownTargetMs = 500.0;
constexpr double kBlockTargetMs = 50.0;
constexpr int kHeartbeatMs = 1;
constexpr int kReadTimeoutMs = 300000;

// Largest gap between heartbeat ticks, minus the tick interval.
class CHeartbeat {
 public:
  CHeartbeat() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kHeartbeatMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (last_ >= 0) longestNs_ = std::max(longestNs_, now - last_);
      last_ = now;
    });
  }
  void Start() {
    clock_.start();
    last_ = -1;
    longestNs_ = 0;
    timer_.start();
  }
  void Stop() { timer_.stop(); }
  double LongestBlockMs() const { return std::max(0.0, longestNs_ / 1e6 - kHeartbeatMs); }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1;
  qint64 longestNs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir folder;
  // Settings and virtual ports of this run stay in a folder of its own.
  qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
  qputenv("XDG_RUNTIME_DIR", folder.path().toUtf8());
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  InitProgramResources();

  // The simulator's port is known before it starts: the window is created first, so the
  // figure is the program's own start-up.
  const QString portsFolder = folder.path() + "/ports";
  const std::string port = (portsFolder + "/" + sim::kDefaultPortName).toStdString();
  // As the program starts: settings, languages and the port list before the window. Only
  // this run's virtual ports are listed: a real port of the machine would stand in for the
  // simulator's, which is not there yet.
  platform::CProgramSettings settings((folder.path() + "/orvanidesk").toStdString(), folder.path().toStdString());
  settings.StoreComPort(port);
  settings.DiscoverInterfaceLanguages();
  CPortList ports(settings.SettingsFilePath(), PortSources{(folder.path() + "/sys").toStdString(), portsFolder.toStdString()});
  ports.RefreshPortList();
  ports.LoadConfiguredPort();
  desk::CMainFrame frame(settings, ports);
  frame.show();
  QCoreApplication::processEvents();
  const double shownMs = sinceStart.nsecsElapsed() / 1e6;
  std::printf("start to shown main window: %.1f ms (target < %.0f ms) %s\n", shownMs, kShownTargetMs,
              shownMs < kShownTargetMs ? "OK" : "MISSED");

  // The simulator at the line's own speed (9600 baud), with the demo module.
  sim::SimOptions options;
  options.portsFolder = portsFolder.toStdString();
  options.lineRate = true;
  sim::SimModuleState state = sim::DefaultModuleState();
  std::string error;
  if (!sim::LoadModuleState(std::string(ORVANI_SOURCE_DIR) + "/data/demo-module.json", state, &error)) {
    std::fprintf(stderr, "bench_desk_gui: %s\n", error.c_str());
    return 1;
  }
  sim::CSimulator simulator(options, state);
  if (!simulator.Start(&error)) {
    std::fprintf(stderr, "bench_desk_gui: %s\n", error.c_str());
    return 1;
  }

  CHeartbeat heartbeat;
  QElapsedTimer readClock;
  frame.OnCommand(desk::kIdConnect);
  if (!frame.Connected()) {
    std::fprintf(stderr, "bench_desk_gui: could not connect to the simulator\n");
    return 1;
  }
  // The connection itself ran on a helper thread; measure the read that follows it.
  heartbeat.Start();
  readClock.start();
  while (!(frame.BusyCount() == 0 && frame.Data().store.ContentComplete())) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (readClock.elapsed() > kReadTimeoutMs) {
      std::fprintf(stderr, "bench_desk_gui: the read did not finish\n");
      return 1;
    }
  }
  const double readMs = readClock.nsecsElapsed() / 1e6;
  heartbeat.Stop();
  const double blockMs = heartbeat.LongestBlockMs();
  std::printf("longest GUI-thread block while the readers read the demo module: %.1f ms over a %.0f ms read "
              "(target < %.0f ms) %s\n",
              blockMs, readMs, kBlockTargetMs, blockMs < kBlockTargetMs ? "OK" : "MISSED");
  frame.OnCommand(desk::kIdDisconnect);
  frame.close();
  simulator.Stop();
  return 0;
}
