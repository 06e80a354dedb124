// Start-up of orvanidesk: settings, interface language, ports, then the main window in a
// loop: a message loop that ends with 32868 + k comes round again in interface language k.
#pragma once

#include <functional>
#include <string>

#include "common/serial/port_enumeration.h"
#include "desk/app/main_frame.h"

namespace desk {

struct StartOptions {
  // The program file: its folder holds the orvanidesk-LCID.qm files and the data folder.
  std::string programPath;
  // The per-user folder of Settings.ini; empty: the file beside the program.
  std::string settingsFolder;
  PortSources ports = PortSources::System();
  // Called with every main window once it is shown (tests and the benchmark drive it).
  std::function<void(CMainFrame&)> onShown;
};

// Runs the loop; returns the last message loop's exit code (kNormalExitCode when the
// window was closed).
int RunMainWindowLoop(const StartOptions& options);
// The process's exit status for the loop's last code: a closed window is a normal end (0).
int ProcessExitCode(int loopExitCode);

}  // namespace desk
