// The command line of orvanictl's tool commands (pins, dial, token, lipsync):
// their options and help texts.
#pragma once

#include <CLI/CLI.hpp>

#include "desk/ctl/tool_commands.h"

// Adds the subcommands; their values land in `tool` (and --json in
// `request`).
void AddToolCommands(CLI::App& app, CtlRequest& request, ToolRequest& tool);
