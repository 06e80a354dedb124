// orvanictl's tool commands: the jobs of the pin, dial-tone, sonic-net and
// lip-sync tools, for scripts and machines without a screen.
//
//   pins [PIN MODE] [--json]
//   dial NUMBER [--duration MS]          NUMBER "tone": the dial tone
//   token send INDEX [--long] [--delay MS]
//   token listen [--long] [--rejection N] [--timeout MS] [--json]
//   token generate FIRST LAST ROOT [--long]       (no module needed)
//   lipsync [--threshold N] [--timeout S] [--json]
//
// Exit codes: 0 done, 1 failed (the module's message is on standard error),
// 2 usage, 3 interrupted (Ctrl+C: what runs on the module is ended first, so
// the module is ready for the next command).
#pragma once

#include <ostream>
#include <string>

#include "desk/ctl/ctl_commands.h"
#include "desk/model/lipsync_limits.h"
#include "desk/model/token_limits.h"
#include "desk/model/tone_duration.h"

struct ToolRequest {
    std::string action;  // token: "send", "listen" or "generate"
    // pins: both or neither
    int pin = 0;
    int mode = -1;  // -1: read every pin
    // dial
    std::string number;
    int durationMs = model::kInitialToneDurationMs;
    // token
    bool longTokens = false;
    int index = 0;
    int delayMs = 0;
    int rejection = model::kInitialRejection;
    // The tool starts at 0: listen until stopped.
    int timeoutMs = 0;
    int first = 0;
    int last = 0;
    std::string root;
    // lipsync
    int threshold = model::kInitialLipsyncThreshold;
    int timeoutSeconds = 0;
};

// The word NUMBER may be to play the dial tone.
inline constexpr const char* kDialToneWord = "tone";

bool IsToolCommand(const std::string& command);
// What the command line parser cannot see (ranges that depend on another
// option, a number without keypad characters): the text of the first
// problem, or empty.
std::string ToolUsageError(const CtlRequest& request, const ToolRequest& tool);
// token generate runs without a module.
bool ToolCommandNeedsModule(const CtlRequest& request, const ToolRequest& tool);
// token generate: blipwave through the child runner.
int RunTokenGenerate(const ToolRequest& tool, CConsoleUserInterface& ui, std::ostream& out);
// The others: connect, run, disconnect.
int RunToolCommand(CCtlSession& session, const CtlRequest& request, const ToolRequest& tool, std::ostream& out);
