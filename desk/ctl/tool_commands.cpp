#include "desk/ctl/tool_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/platform/child_runner.h"
#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "desk/ctl/interrupt_scope.h"
#include "desk/model/dial_number.h"
#include "desk/model/pin_layout.h"
#include "desk/model/token_wave_command.h"
#include "desk/update/update_texts.h"

using namespace model;

namespace {

// The sonic-net tool looks for a token this often while it listens without
// a limit.
constexpr std::uint32_t kListenPollMs = 500;
// A lip-sync with a timeout that the module has not ended this long after
// the timeout is given up: the module is gone or no longer listens, and a
// script must not wait for ever.
constexpr std::uint64_t kLipsyncEndGraceMs = 5000;
// Waits are cut into slices this long, so Ctrl+C is seen at once.
constexpr std::uint32_t kInterruptSliceMs = 50;

constexpr const char* kContinuousListening = "Continuos listening...";
constexpr const char* kReceivedToken = "Received Token %d";
constexpr const char* kReceivedTokenListening = "Received Token %d. Now listening...";
constexpr const char* kTokenMixed =
    "Token will be mixed with the next sound played,\r\ndelayed by the specified time.\r\n\r\nMake sure the sound "
    "has been compressed at 9.3kHz!";
constexpr const char* kGenerateFailed = "Could not generate the token wave files.\n";

std::string Format(const char* format, int value) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string PinStatus(int pin, std::optional<std::int32_t> value) {
    char text[64];
    std::snprintf(text, sizeof text, kPinStatusFormat, pin, PinValueCharacter(value));
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsDialTone(const std::string& number) { return Lower(number) == kDialToneWord; }

void PrintLine(std::ostream& out, const std::string& line) {
    // Flushed line by line: a script reads a stream of readings as they come.
    out << line << std::endl;
}

int Interrupted(CCtlSession& session, const std::string& what) {
    session.Ui().Note("orvanictl: " + what + " stopped");
    return kExitCancelled;
}

// Sleeps `ms`, or less when Ctrl+C comes. True when it came.
bool SleepUnlessInterrupted(std::uint32_t ms) {
    const std::uint64_t end = platform::NowMs() + ms;
    for (std::uint64_t now = platform::NowMs(); now < end; now = platform::NowMs()) {
        if (CInterruptScope::Interrupted()) return true;
        platform::SleepMs(static_cast<std::uint32_t>(std::min<std::uint64_t>(end - now, kInterruptSliceMs)));
    }
    return CInterruptScope::Interrupted();
}

// Reading a pin is only possible by making it an input: without a mode the
// pins are read in the mode a module gives them at power-up (weak pull-up),
// which drives nothing.
int Pins(CCtlSession& session, const CtlRequest& request, const ToolRequest& tool, std::ostream& out) {
    if (!session.Allowed(kCmdConfigurePins, -1, -1, "pins need a module with version ID 1 or more"))
        return kExitFailure;
    CVoiceModule& module = session.Data().module;
    const int count = PinCountForVersion(session.Connection().versionId);
    if (tool.mode >= 0 && tool.pin > count) {
        session.Ui().Note("orvanictl: this module has pins IO1 to IO" + std::to_string(count));
        return kExitFailure;
    }
    const int firstPin = tool.mode >= 0 ? tool.pin : 1;
    const int lastPin = tool.mode >= 0 ? tool.pin : count;
    const int mode = tool.mode >= 0 ? tool.mode : kInitialPinMode;
    nlohmann::ordered_json pins = nlohmann::ordered_json::array();
    bool allRead = true;
    for (int pin = firstPin; pin <= lastPin; ++pin) {
        if (CInterruptScope::Interrupted()) return Interrupted(session, "reading the pins");
        std::optional<std::int32_t> value;
        std::int32_t level = 0;
        if (PinModeIsOutput(mode)) {
            if (module.SetPin(pin, mode)) value = mode;  // an output shows the level it drives
        } else if (module.QueryPin(pin, mode, level)) {
            value = level;
        }
        allRead = allRead && value.has_value();
        if (request.json) {
            pins.push_back({{"pin", pin},
                            {"mode", mode},
                            {"modeName", PinModeName(mode)},
                            {"value", std::string(1, PinValueCharacter(value))}});
        } else {
            PrintLine(out, PinStatus(pin, value));
        }
    }
    if (request.json) out << nlohmann::ordered_json{{"pins", pins}}.dump(2) << "\n";
    return allRead ? kExitSuccess : kExitFailure;
}

int Dial(CCtlSession& session, const ToolRequest& tool, std::ostream& out) {
    if (!session.Allowed(kCmdDialTones, -1, -1, "dial tones need a module with version ID 2 or more"))
        return kExitFailure;
    CVoiceModule& module = session.Data().module;
    if (IsDialTone(tool.number)) {
        if (!module.PlayTone(CVoiceModule::kDialToneKey, kDialToneCount)) return kExitFailure;
        PrintLine(out, "Played the dial tone.");
        return kExitSuccess;
    }
    const DialNumber number = ComposeDialNumber(tool.number);
    if (!number.dropped.empty())
        session.Ui().Note("orvanictl: not on the keypad, left out: \"" + number.dropped + "\"");
    const int duration = NormalizeToneDuration(tool.durationMs);
    if (duration != tool.durationMs)
        session.Ui().Note("orvanictl: tones last " + std::to_string(duration) + " ms (40 to 1280 in steps of 40)");
    for (const DialStep& step : number.steps) {
        if (CInterruptScope::Interrupted()) return Interrupted(session, "dialling");
        if (step.pause) {
            if (SleepUnlessInterrupted(kDialPauseMs)) return Interrupted(session, "dialling");
            continue;
        }
        // A tone that failed has been reported; the rest of the number is not
        // dialled, so one fault does not bring a message for every digit.
        if (!module.PlayTone(step.key, duration)) return kExitFailure;
        std::this_thread::yield();
    }
    PrintLine(out, "Dialled " + number.kept);
    return kExitSuccess;
}

int TokenSend(CCtlSession& session, const ToolRequest& tool, std::ostream& out) {
    if (!session.Allowed(kCmdSonicNet, -1, -1, "sound tokens need a module with version ID 2 or more"))
        return kExitFailure;
    const int bits = TokenBits(tool.longTokens);
    if (!session.Data().module.SendToken(bits, tool.index, tool.delayMs)) return kExitFailure;
    PrintLine(out, "Sent token " + std::to_string(tool.index) + " (" + std::to_string(bits) + " bits)");
    if (tool.delayMs >= 1) session.Ui().ShowMessage(kTokenMixed, "Information", kIconInformation);
    return kExitSuccess;
}

void PrintToken(std::ostream& out, bool json, const char* format, std::optional<int> token) {
    if (json) {
        PrintLine(out, nlohmann::json{{"token", token ? nlohmann::json(*token) : nlohmann::json()}}.dump());
    } else if (token) {
        PrintLine(out, Format(format, *token));
    }
}

// Listening with a window: the module answers within it. Ctrl+C cannot
// reach into the exchange; it is honoured when the window ends (a second
// Ctrl+C ends the program at once).
int ListenOnce(CCtlSession& session, const CtlRequest& request, const ToolRequest& tool, std::ostream& out) {
    std::int32_t token = -1;
    const bool heard =
        session.Data().module.ReceiveToken(TokenBits(tool.longTokens), tool.rejection, tool.timeoutMs, token);
    if (!heard) return CInterruptScope::Interrupted() ? Interrupted(session, "listening") : kExitFailure;
    // Nothing heard ("Timeout expired." is shown as information): a script
    // must be able to tell, so it is no success.
    PrintToken(out, request.json, kReceivedToken, token >= 0 ? std::optional<int>(token) : std::nullopt);
    if (CInterruptScope::Interrupted()) return Interrupted(session, "listening");
    return token >= 0 ? kExitSuccess : kExitFailure;
}

// Listening without a limit, as the sonic-net tool does it: start, look for
// a token every 500 ms (the lock is free in between), start again after
// each token; Ctrl+C ends the module's listening with Interrupt.
int ListenContinuously(CCtlSession& session, const CtlRequest& request, const ToolRequest& tool,
                       std::ostream& out) {
    CVoiceModule& module = session.Data().module;
    CConsoleUserInterface& ui = session.Ui();
    const int bits = TokenBits(tool.longTokens);
    std::int32_t token = -1;
    if (!module.ReceiveToken(bits, tool.rejection, 0, token)) return kExitFailure;
    ui.ShowPrompt(kContinuousListening);
    int code = kExitCancelled;
    while (!SleepUnlessInterrupted(kListenPollMs)) {
        const int errorsBefore = ui.ErrorCount();
        std::int32_t heard = -1;
        if (!module.ReceiveToken(0, 0, -1, heard)) {
            // Quiet: nothing yet. Shown: the module answered something else,
            // and listening is over.
            if (ui.ErrorCount() == errorsBefore) continue;
            code = kExitFailure;
            break;
        }
        if (heard >= 0) PrintToken(out, request.json, kReceivedTokenListening, heard);
        if (!module.ReceiveToken(bits, tool.rejection, 0, token)) {
            code = kExitFailure;
            break;
        }
    }
    const bool stopped = module.Interrupt();
    ui.HidePrompt();
    if (code != kExitCancelled) return code;
    if (!stopped) {
        ui.ShowMessage("Could not stop listening: the module did not confirm.\n" +
                           platform::ErrorText(platform::LastError()),
                       "Error", kIconError);
        return kExitFailure;
    }
    return Interrupted(session, "listening");
}

int TokenListen(CCtlSession& session, const CtlRequest& request, const ToolRequest& tool, std::ostream& out) {
    if (!session.Allowed(kCmdSonicNet, -1, -1, "sound tokens need a module with version ID 2 or more"))
        return kExitFailure;
    return tool.timeoutMs > 0 ? ListenOnce(session, request, tool, out)
                              : ListenContinuously(session, request, tool, out);
}

// Real-time lip-sync as the lip-sync tool runs it: the module lock is kept
// from start to stop (nothing else may talk to the module meanwhile), a
// reading is taken every 20 ms, and one line is printed per position.
int Lipsync(CCtlSession& session, const CtlRequest& request, const ToolRequest& tool, std::ostream& out) {
    // The tool waits for the module's contents to be read, so no reader
    // thread wants the lock it keeps; here nothing reads in the background,
    // and only the version ID counts.
    InterfaceState state = session.State(-1, -1);
    state.contentComplete = true;
    if (!CommandEnabled(state, kCmdLipSync)) {
        session.Ui().Note("orvanictl: lip-sync needs a module with version ID 12 or more");
        return kExitFailure;
    }
    CVoiceModule& module = session.Data().module;
    CConsoleUserInterface& ui = session.Ui();
    if (!module.StartLipsync(tool.threshold, tool.timeoutSeconds)) {
        module.StopLipsync();  // the lock is kept on every path of the start
        return kExitFailure;
    }
    const std::uint64_t giveUpAt =
        platform::NowMs() + static_cast<std::uint64_t>(tool.timeoutSeconds) * 1000 + kLipsyncEndGraceMs;
    for (;;) {
        if (CInterruptScope::Interrupted()) {
            module.StopLipsync();
            return Interrupted(session, "lip-sync");
        }
        if (tool.timeoutSeconds > 0 && platform::NowMs() >= giveUpAt) {
            module.StopLipsync();
            ui.ShowMessage("The module did not end the lip-sync after its timeout.", "Error", kIconError);
            return kExitFailure;
        }
        const int errorsBefore = ui.ErrorCount();
        std::optional<std::int32_t> position;
        if (!module.ReadLipsync(position)) {
            module.StopLipsync();
            // Quiet: the module ended it (its timeout ran out). Shown: a
            // failed read.
            return ui.ErrorCount() == errorsBefore ? kExitSuccess : kExitFailure;
        }
        if (position) {
            PrintLine(out, request.json ? nlohmann::json{{"position", *position}}.dump() : std::to_string(*position));
        }
        platform::SleepMs(kLipsyncReadIntervalMs);
    }
}

// blipwave's output lines (its error text) go to standard error.
class CToolOutputSink : public platform::IChildOutputSink {
public:
    explicit CToolOutputSink(CConsoleUserInterface& ui) : ui_(ui) {}
    void OnChildLine(const std::string& line, std::uint32_t) override {
        const std::string text = !line.empty() && line.front() == '\r' ? line.substr(1) : line;
        if (!text.empty()) ui_.Note(text);
    }
    void OnChildFinished(platform::ResultWord, std::uint32_t) override {}

private:
    CConsoleUserInterface& ui_;
};

std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

}  // namespace

bool IsToolCommand(const std::string& command) {
    return command == "pins" || command == "dial" || command == "token" || command == "lipsync";
}

bool ToolCommandNeedsModule(const CtlRequest& request, const ToolRequest& tool) {
    return !(request.command == "token" && tool.action == "generate");
}

std::string ToolUsageError(const CtlRequest& request, const ToolRequest& tool) {
    const std::string lengths = "0 to 15 for short tokens, 0 to 255 with --long";
    if (request.command == "pins" && (tool.pin > 0) != (tool.mode >= 0)) return "pins takes PIN and MODE together";
    if (request.command == "dial" && !IsDialTone(tool.number) && ComposeDialNumber(tool.number).kept.empty())
        return "NUMBER has nothing to dial: use 0-9, *, #, A-D and commas (one-second pauses), or \"tone\"";
    if (request.command != "token") return {};
    const int last = LastTokenIndex(tool.longTokens);
    if (tool.action == "send" && tool.index > last)
        return "token INDEX " + std::to_string(tool.index) + " is out of range (" + lengths + ")";
    if (tool.action == "generate" && (tool.first > last || tool.last > last))
        return "token numbers are " + lengths;
    if (tool.action == "generate" && tool.first > tool.last) return "FIRST must not be above LAST";
    return {};
}

int RunTokenGenerate(const ToolRequest& tool, CConsoleUserInterface& ui, std::ostream& out) {
    CInterruptScope interrupt;
    // The runner starts the child in the program's folder: a relative root
    // must still mean the folder the user is in.
    const std::string root = Absolute(tool.root);
    platform::ChildCommand command;
    command.workingFolder = platform::ProgramFolder();
    command.argv = TokenWaveArguments(command.workingFolder, TokenBits(tool.longTokens), tool.first, tool.last, root,
                                      kGeneratedTokenAttenuation);
    CToolOutputSink sink(ui);
    platform::CChildRunner runner;
    const platform::ResultWord result = runner.Run(command, sink, CInterruptScope::Pump(runner));
    if (platform::ChildSucceeded(result)) {
        for (int token = tool.first; token <= tool.last; ++token) PrintLine(out, TokenWaveFileName(root, token));
        return kExitSuccess;
    }
    if (result == platform::kErrorCancelled || CInterruptScope::Interrupted()) {
        ui.Note(std::string("orvanictl: ") + update::kTextCanceled);
        return kExitCancelled;
    }
    std::string detail;
    if (platform::ChildRan(result)) {
        detail = Format(update::kTextReturnCode, platform::ChildExitCode(result));
    } else {
        detail = std::string(update::kTextSystemError) + platform::ErrorText(result) + " (" + command.argv.front() + ")";
    }
    ui.ShowMessage(kGenerateFailed + detail, "Error", kIconError);
    return kExitFailure;
}

int RunToolCommand(CCtlSession& session, const CtlRequest& request, const ToolRequest& tool, std::ostream& out) {
    // Only a listening window can hold the program in one exchange for long.
    const bool longExchange = request.command == "token" && tool.action == "listen" && tool.timeoutMs > 0;
    CInterruptScope interrupt(longExchange);
    const int errorsBefore = session.Ui().ErrorCount();
    if (!session.Connect(request.port)) return kExitFailure;
    int code = kExitUsage;
    if (CInterruptScope::Interrupted()) {
        code = Interrupted(session, request.command);
    } else if (request.command == "pins") {
        code = Pins(session, request, tool, out);
    } else if (request.command == "dial") {
        code = Dial(session, tool, out);
    } else if (request.command == "lipsync") {
        code = Lipsync(session, request, tool, out);
    } else if (tool.action == "send") {
        code = TokenSend(session, tool, out);
    } else if (tool.action == "listen") {
        code = TokenListen(session, request, tool, out);
    }
    session.Disconnect();
    // An error shown on the way (also while connecting or disconnecting)
    // makes the run a failure even when the command itself could go on.
    if (code == kExitSuccess && session.Ui().ErrorCount() > errorsBefore) code = kExitFailure;
    return code;
}
