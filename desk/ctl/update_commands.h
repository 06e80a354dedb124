// orvanictl's custom data and firmware commands. They need no module
// connection: the loader opens the port itself, so nothing of ours may hold it.
//
//   build-data [--old-format] [-o PREFIX] [--json] PROJECT...
//   download FILE.hex [--slow]
//   update-firmware FILE.ORNFW [--check-only] [--slow]
//
// Exit codes: 0 done, 1 failed, 2 usage, 3 cancelled (Ctrl+C ends the child).
#pragma once

#include <ostream>

#include "desk/ctl/console_user_interface.h"
#include "desk/ctl/ctl_commands.h"

// The default output prefix of build-data (koltapack's own default name).
inline constexpr const char* kDefaultDataPrefix = "userdata";

// True for the commands of this file.
bool IsUpdateCommand(const std::string& command);
// True when the command needs a port (download, update-firmware unless it
// only checks).
bool UpdateCommandNeedsPort(const CtlRequest& request);
// Runs one of them. `drawBar`: standard error is a terminal.
int RunUpdateCommand(const CtlRequest& request, CConsoleUserInterface& ui, std::ostream& out, std::ostream& err,
                     bool drawBar);
