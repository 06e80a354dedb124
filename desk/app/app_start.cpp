#include "desk/app/app_start.h"

#include <QtCore/QCoreApplication>

#include <cstdlib>

#include "common/platform/program_settings.h"
#include "common/serial/port_list.h"
#include "desk/app/command_ids.h"
#include "desk/app/interface_translator.h"

namespace desk {

int RunMainWindowLoop(const StartOptions& options) {
  platform::CProgramSettings settings(options.programPath, options.settingsFolder);
  settings.DiscoverInterfaceLanguages();
  CInterfaceTranslator translator;
  translator.LoadConfigured(settings);
  CPortList ports(settings.SettingsFilePath(), options.ports);
  ports.RefreshPortList();
  ports.LoadConfiguredPort();
  for (;;) {
    int exitCode = kNormalExitCode;
    {
      CMainFrame frame(settings, ports);
      QObject::connect(&frame, &CMainFrame::Closed, [](int code) { QCoreApplication::exit(code); });
      frame.show();
      if (options.onShown) options.onShown(frame);
      exitCode = QCoreApplication::exec();
    }
    if (exitCode < kRestartExitCodeBase) return exitCode;
    // A language that cannot be loaded leaves the current one in force.
    translator.Select(settings, exitCode - kRestartExitCodeBase);
  }
}

int ProcessExitCode(int loopExitCode) {
  // The loop's code 1 only tells start-up that the window was closed rather than restarted
  // in another language. To the shell, make and desktop launchers a non-zero status is a
  // failure, so a window the user closed ends the process with success.
  return loopExitCode == kNormalExitCode ? EXIT_SUCCESS : loopExitCode;
}

}  // namespace desk
