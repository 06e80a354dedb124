// Start-up of orvanidesk: settings, interface language, ports, then the main window in a
// loop: a message loop that ends with 32868 + k comes round again in interface language k.
#pragma once

#include <functional>

#include "desk/app/main_frame.h"

namespace desk {

struct StartOptions {
  QString settingsPath;     // Settings.ini
  QString languageFolder;   // where orvanidesk-LCID.qm files are found
  PortLister ports;
  // Called with every main window once it is shown (tests and the benchmark drive it).
  std::function<void(CMainFrame&)> onShown;
};

// Runs the loop; returns the last message loop's exit code.
int RunMainWindowLoop(const StartOptions& options);
// The serial ports of this machine: real ports and the virtual ports folder.
std::vector<std::string> SystemPorts();

}  // namespace desk
