// The commands of orvanictl, each run against one session.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "desk/ctl/ctl_session.h"

struct CtlRequest {
    std::string command;  // "info", "list", ...
    std::string port;
    bool json = false;
    int group = -1;  // -1: not given
    int index = -1;
    std::string label;
    std::string file;
    std::string what;  // reset: "commands", "messages" or "all"
    std::optional<int> language;
    std::optional<int> knob, level, distance, silence, fast;
    // build-data, download, update-firmware
    std::vector<std::string> files;
    std::string outputPrefix;
    bool oldFormat = false;
    bool slow = false;
    bool checkOnly = false;
};

// "ports": names, friendly names and hardware identifiers.
int RunPorts(const CtlRequest& request, std::ostream& out);
// Every other command (connects first). Returns the exit code.
int RunModuleCommand(CCtlSession& session, const CtlRequest& request, std::ostream& out);
// "settings" without options: the stored settings, without a module.
int ShowStoredSettings(const std::string& settingsFile, std::ostream& out);
