// orvanidesk: the windowed configuration program for the Orvani module.
#include <QtWidgets/QApplication>

#include "common/platform/paths.h"
#include "desk/app/app_start.h"
#include "desk/app/desktop_identity.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The window is closed by the frame itself, which ends the loop with its own code.
  QApplication::setQuitOnLastWindowClosed(false);
  Q_INIT_RESOURCE(orvanidesk);
  desk::ApplyDesktopIdentity();
  desk::StartOptions options;
  options.programPath = platform::ProgramPath();
  options.settingsFolder = platform::SettingsFolder();
  return desk::ProcessExitCode(desk::RunMainWindowLoop(options));
}
