// bench_update_page: the longest time the GUI thread is blocked while the custom data page
// checks a 256 KB firmware update file and downloads it through koltaflash (a child
// process) into the simulator's boot loader (target: under 16 ms, one frame), measured by a
// 1 ms heartbeat timer on the GUI thread. The check of the file runs on the GUI thread and
// is timed on its own.
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>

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

  QElapsedTimer check;
  check.start();
  page.ShowFirmwareUpdate(file);
  const double checkMs = check.nsecsElapsed() / 1e6;
  if (page.DownloadFile().isEmpty()) {
    std::fprintf(stderr, "the firmware file did not pass its check: %s\n", page.StatusText().toLocal8Bit().constData());
    return 1;
  }

  CHeartbeat heartbeat;
  heartbeat.Start();
  QElapsedTimer download;
  download.start();
  page.Download();
  while (page.Downloading() && download.elapsed() < kDownloadTimeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
  heartbeat.Stop();
  const bool done = page.StatusHistory().contains("Firmware downloaded successfully.");
  const std::vector<std::uint8_t> flash = target->With([](sim::CBootLoaderTarget& t) { return t.flash.Bytes(); });
  const bool same = std::equal(firmware.begin(), firmware.end(), flash.begin() + kFirmwareAddress);

  std::printf("firmware update of %zu KB through the page: %s in %.1f s (%d bar positions)\n", kFirmwareBytes / 1024,
              done && same ? "downloaded and verified" : "FAILED", download.elapsed() / 1000.0,
              static_cast<int>(page.ProgressHistory().size()));
  std::printf("  file check on the GUI thread:             %6.1f ms\n", checkMs);
  std::printf("  longest GUI-thread block while it ran:    %6.1f ms (target under %.0f ms, %ld heartbeats)\n",
              heartbeat.LongestBlockMs(), kBlockTargetMs, heartbeat.Ticks());
  simulator.Stop();
  return done && same ? 0 : 1;
}
