// bench_update_page: the longest time the GUI thread is blocked while the custom data page
// checks a 256 KB firmware update file and downloads it through koltaflash (a child
// process) into the simulator's boot loader (target: under 16 ms, one frame), measured by a
// 1 ms heartbeat timer on the GUI thread from the moment the page opens the file. The
// heartbeat counts wall time, so on a busy machine it also counts the time the thread waited
// for a processor; the processor time of the longest pass of the event loop is printed beside
// it, which is the page's own work.
#include <time.h>

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <functional>

#include "desk/app/qt_user_interface.h"
#include "desk/update/sound_table_dlg.h"
#include "sim/bootloader/boot_loader_personality.h"
#include "sim/simulator.h"
#include "update_fixtures.h"

static void InitProgramResources() { Q_INIT_RESOURCE(orvanidesk); }

namespace {

constexpr double kBlockTargetMs = 16.0;
constexpr int kHeartbeatMs = 1;
constexpr int kDownloadTimeoutMs = 600000;
constexpr std::uint32_t kFirmwareAddress = 0x00000;
constexpr std::size_t kFirmwareBytes = 256 * 1024;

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
      ++ticks_;
    });
  }
  void Start() {
    clock_.start();
    last_ = -1;
    longestNs_ = 0;
    ticks_ = 0;
    timer_.start();
  }
  void Stop() { timer_.stop(); }
  double LongestBlockMs() const { return std::max(0.0, longestNs_ / 1e6 - kHeartbeatMs); }
  long Ticks() const { return ticks_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1;
  qint64 longestNs_ = 0;
  long ticks_ = 0;
};

// Processor time of this thread from waking up to going to sleep again, the longest pass.
class CLoopPasses {
 public:
  CLoopPasses() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { start_ = ThreadCpuNs(); });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
      if (start_ >= 0) longestNs_ = std::max(longestNs_, ThreadCpuNs() - start_);
      start_ = -1;
    });
  }
  double LongestMs() const { return longestNs_ / 1e6; }
  static qint64 ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
  }

 private:
  qint64 start_ = -1;
  qint64 longestNs_ = 0;
};

// Serves events until `done` holds (polled every few milliseconds) or the time is up.
void RunUntil(const std::function<bool()>& done, int timeoutMs) {
  QEventLoop loop;
  QTimer poll;
  QElapsedTimer elapsed;
  elapsed.start();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done() || elapsed.elapsed() > timeoutMs) loop.quit();
  });
  poll.start(5);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace desk;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir folder;
  qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
  qputenv("XDG_RUNTIME_DIR", folder.path().toUtf8());
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  InitProgramResources();

  auto target = std::make_shared<sim::CBootLoaderTarget>(sim::BootLoaderConfig{});
  sim::SimOptions options;
  options.portsFolder = (folder.path() + "/ports").toStdString();
  options.portName = "bootsim";
  options.timeScale = 0.01;
  options.personalityFactory = [target]() -> std::unique_ptr<sim::CSimPersonality> {
    return std::make_unique<sim::CBootLoaderPersonality>(target);
  };
  sim::CSimulator simulator(options);
  std::string error;
  if (!simulator.Start(&error)) {
    std::fprintf(stderr, "could not start the simulator: %s\n", error.c_str());
    return 1;
  }
  const std::string port = simulator.PortPath();

  const QString file = folder.filePath("bench.ORNFW");
  const std::vector<std::uint8_t> firmware = test::Pattern(kFirmwareBytes, 9);
  test::WriteFile(file, test::FirmwareFileText(kFirmwareAddress, firmware));

  CQtUserInterface ui;
  QWidget owner;
  owner.show();
  CSoundTableDlg page(ui, &owner, [port] { return port; });
  page.SetToolsFolder(QStringLiteral(ORVANI_BIN_DIR));

  CLoopPasses passes;
  CHeartbeat heartbeat;
  heartbeat.Start();
  QElapsedTimer check;
  check.start();
  const qint64 showStart = CLoopPasses::ThreadCpuNs();
  page.ShowFirmwareUpdate(file);
  const double showCpuMs = (CLoopPasses::ThreadCpuNs() - showStart) / 1e6;
  RunUntil([&] { return !page.JobRunning(); }, kDownloadTimeoutMs);
  const double checkMs = check.nsecsElapsed() / 1e6;
  const double openBlockMs = heartbeat.LongestBlockMs();
  heartbeat.Start();
  if (page.DownloadFile().isEmpty()) {
    std::fprintf(stderr, "the firmware file did not pass its check: %s\n", page.StatusText().toLocal8Bit().constData());
    return 1;
  }

  QElapsedTimer download;
  download.start();
  page.Download();
  RunUntil([&] { return !page.Downloading(); }, kDownloadTimeoutMs);
  heartbeat.Stop();
  const bool done = page.StatusHistory().contains("Firmware downloaded successfully.");
  const std::vector<std::uint8_t> flash = target->With([](sim::CBootLoaderTarget& t) { return t.flash.Bytes(); });
  const bool same = std::equal(firmware.begin(), firmware.end(), flash.begin() + kFirmwareAddress);

  std::printf("firmware update of %zu KB through the page: %s in %.1f s (%d bar positions)\n", kFirmwareBytes / 1024,
              done && same ? "downloaded and verified" : "FAILED", download.elapsed() / 1000.0,
              static_cast<int>(page.ProgressHistory().size()));
  std::printf("  page shown, file checked (job thread):    %6.1f ms, longest GUI-thread block %.1f ms\n", checkMs,
              openBlockMs);
  std::printf("  longest GUI-thread block while it ran:    %6.1f ms (target under %.0f ms, %ld heartbeats)\n",
              std::max(openBlockMs, heartbeat.LongestBlockMs()), kBlockTargetMs, heartbeat.Ticks());
  std::printf("    of which during the download:           %6.1f ms\n", heartbeat.LongestBlockMs());
  std::printf("  processor time of the GUI thread: showing the page %.1f ms, longest event-loop pass %.1f ms\n",
              showCpuMs, passes.LongestMs());
  simulator.Stop();
  return done && same ? 0 : 1;
}
