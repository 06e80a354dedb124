// orvanictl: the module on the command line, for headless machines and scripts.
//
//   orvanictl [-p PORT] COMMAND [ARGUMENTS] [OPTIONS]
//
// Exit codes: 0 success, 1 the module (or a file) failed or a question was
// answered no, 2 the command line was wrong, 3 cancelled (Ctrl+C while a
// companion program ran, or while a tool command ran on the module).
#include <algorithm>
#include <iostream>

#include <CLI/CLI.hpp>

#include "common/platform/console.h"
#include "common/platform/paths.h"
#include "common/platform/profile_file.h"
#include "common/platform/program_arguments.h"
#include "common/platform/program_settings.h"
#include "desk/ctl/ctl_commands.h"
#include "desk/ctl/tool_command_line.h"
#include "desk/ctl/tool_commands.h"
#include "desk/ctl/update_commands.h"
#include "desk/ctl/ctl_generate.h"
#include "desk/model/command_label.h"
#include "desk/model/content_limits.h"

namespace {

constexpr const char* kVersionText = "orvanictl " ORVANI_VERSION;

// The settings file stores a sentinel when no port is configured; it is mapped to an empty string
// so callers only test empty().
std::string ConfiguredPort(const std::string& settingsFile) {
    std::string port = platform::GetProfileString(settingsFile, platform::kSettingsSection, platform::kKeyComPort,
                                                  platform::kNoComPort, platform::kMaxComPortLength);
    return port == platform::kNoComPort ? std::string() : port;
}

// Adds a required positional GROUP; the default range 0 to 16 covers the trigger row through the
// password row, and callers can narrow it.
void AddGroup(CLI::App* command, CtlRequest& request, int lowest = 0, int highest = 16) {
    command->add_option("GROUP", request.group, "group 0 (trigger) to 16 (password)")
        ->required()
        ->check(CLI::Range(lowest, highest));
}

// INDEX is range-checked to 0 to 31 at parse time; whether that index exists in the group is left
// to the command.
void AddIndex(CLI::App* command, CtlRequest& request) {
    command->add_option("INDEX", request.index, "command index within the group")
        ->required()
        ->check(CLI::Range(0, 31));
}

}  // namespace

int main(int argc, char** argv) {
    CtlRequest request;
    ToolRequest tool;
    bool yes = false;
    bool verbose = false;

    CLI::App app{"orvanictl: inspect and edit an Orvani speech module over its serial port.", "orvanictl"};
    app.set_version_flag("--version", kVersionText);
    // Exactly one subcommand must be given; none or two makes parse throw, and the run ends with
    // the usage code.
    app.require_subcommand(1, 1);
    // Lets the main app's options, such as -p, follow the subcommand name.
    app.fallthrough();
    app.add_option("-p,--port", request.port, "serial port (default: the configured one)");
    app.add_flag("-y,--yes", yes, "answer yes to every question");
    app.add_flag("-v,--verbose", verbose, "show connection status texts");

    app.add_subcommand("ports", "list serial ports: name, friendly name, hardware identifier");
    auto* info = app.add_subcommand("info", "device name and detail, version ID, language");
    info->add_flag("--json", request.json, "print JSON");
    auto* list = app.add_subcommand("list", "groups, commands, sound table, grammars and messages");
    // GROUP is optional here; when it is absent, the request's group is set to -1 after parsing so
    // that every group is listed.
    list->add_option("GROUP", request.group, "only this group (0 to 16)")->check(CLI::Range(0, 16));
    list->add_flag("--json", request.json, "print JSON");
    app.add_subcommand("export", "write every trained command to a command file")
        ->add_option("FILE", request.file, "command file (*.vrcmd)")->required();
    app.add_subcommand("import", "load a command file into the module")
        ->add_option("FILE", request.file, "command file (*.vrcmd)")->required()->check(CLI::ExistingFile);
    AddGroup(app.add_subcommand("add", "add a command at the end of a group"), request);
    // These four subcommands share GROUP and INDEX and differ only in their help text, which is
    // picked by comparing the name.
    for (const char* name : {"insert", "remove", "erase", "train"}) {
        const char* what = std::string(name) == "insert"   ? "insert a command before INDEX"
                           : std::string(name) == "remove" ? "remove a command"
                           : std::string(name) == "erase"  ? "erase a command's training"
                                                           : "train a command (two phases)";
        auto* command = app.add_subcommand(name, what);
        AddGroup(command, request);
        AddIndex(command, request);
    }
    auto* rename = app.add_subcommand("rename", "set a command's label");
    AddGroup(rename, request);
    AddIndex(rename, request);
    rename->add_option("LABEL", request.label, "A-Z, 0-9, _ (space and - become _); at most 31 module characters")
        ->required();
    // The range runs past the 17 command groups because group-list rows 19 to 21 are word sets and
    // 22 to 49 are grammars.
    auto* test = app.add_subcommand("test", "test recognition in a group, word set (19-21) or grammar (22-49)");
    test->add_option("GROUP", request.group, "group-list row")->required()->check(CLI::Range(0, 49));
    app.add_subcommand("reset", "erase commands, messages or all")
        ->add_option("WHAT", request.what, "commands, messages or all")
        ->required()
        ->check(CLI::IsMember({"commands", "messages", "all"}));
    auto* settings = app.add_subcommand("settings", "show the recognition settings, or apply and keep the ones given");
    settings->add_option("--knob", request.knob, "confidence threshold 0 (looser) to 4 (stricter)")
        ->check(CLI::Range(0, 4));
    settings->add_option("--level", request.level, "strictness 1 (easy) to 5 (hardest)")->check(CLI::Range(1, 5));
    settings->add_option("--distance", request.distance, "microphone distance 1 (headset), 2 (arm's length), 3 (far)")
        ->check(CLI::Range(1, 3));
    // Worked example: 0 gives (0 + 4) x 25 = 100 ms, and 31 gives 35 x 25 = 875 ms.
    settings->add_option("--silence", request.silence, "trailing silence 0 to 31 ((n + 4) x 25 ms)")
        ->check(CLI::Range(0, 31));
    settings->add_option("--fast", request.fast, "fast recognition 0 or 1")->check(CLI::Range(0, 1));
    app.add_subcommand("language", "show the recognition language, or set it (0 English, 1 Italian, 2 Japanese, "
                                   "3 German, 4 Spanish, 5 French)")
        ->add_option("N", request.language, "language number")
        ->check(CLI::Range(0, 5));

    auto* buildData = app.add_subcommand("build-data", "build custom data from vendor projects; print its contents");
    buildData->add_option("PROJECT", request.files, "QuickSynthesis (*.qxp), QuickT2SI (*.rsc) or Acoustic Model "
                                                    "Combiner (*.amc) projects, in build order")
        ->required();
    buildData->add_option("-o,--output", request.outputPrefix,
                          std::string("output path without extension (default: ") + kDefaultDataPrefix + ")");
    buildData->add_flag("--old-format", request.oldFormat, "Orvani 2.0 data area (the builder's own addresses)");
    buildData->add_flag("--json", request.json, "print JSON");
    auto* download = app.add_subcommand("download", "write a custom data image into the module's flash");
    // expected(1) allows a single file, since request.files is the same vector build-data fills
    // with several projects.
    download->add_option("FILE", request.files, "Intel HEX image (*.hex)")
        ->required()
        ->expected(1)
        ->check(CLI::ExistingFile);
    download->add_flag("--slow", request.slow, "Slow Transfer: stay at 115200 baud");
    auto* firmware = app.add_subcommand("update-firmware", "check a firmware file and write it into the module");
    firmware->add_option("FILE", request.files, "firmware update file (*.ORNFW)")->required()->expected(1);
    firmware->add_flag("--check-only", request.checkOnly, "only check the file");
    firmware->add_flag("--slow", request.slow, "Slow Transfer: stay at 115200 baud");
    auto* generate = app.add_subcommand("generate", "write source code for a host program from a code template");
    // --list and --template exclude each other; OUT is not required at parse time, so --list works
    // without it and its absence is checked after parsing.
    auto* listOption = generate->add_flag("--list", request.listTemplates, "list the templates of Config.ini");
    generate->add_option("--template", request.templateName, "template file of Config.ini (default: the host's)")
        ->excludes(listOption);
    generate->add_option("OUT", request.file, "file to write");

    // The tool commands register their own subcommands, which fill both request and tool.
    AddToolCommands(app, request, tool);

    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
        std::reverse(arguments.begin(), arguments.end());
        app.parse(arguments);
    } catch (const CLI::ParseError& e) {
        // An exit code of 0 means --help or --version; app.exit prints that text and returns 0.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::cerr << "orvanictl: " << e.what() << "\nRun \"orvanictl --help\" for usage.\n";
        return kExitUsage;
    }
    // require_subcommand(1, 1) guarantees that front() exists.
    request.command = app.get_subcommands().front()->get_name();
    // count() tells an absent GROUP apart from an explicit 0, which would otherwise look the same.
    if (request.command == "list" && app.get_subcommands().front()->count("GROUP") == 0) request.group = -1;

    // The label is checked before any port is opened. Example: ROOM_12 has 7 typed characters but
    // encodes to 9 module characters, because each digit takes 2.
    if (request.command == "rename") {
        std::string typed = model::NormalizeTypedLabel(request.label);
        if (typed.empty() || model::EncodedLabelLength(typed) > static_cast<std::size_t>(model::kMaxLabelChars)) {
            std::cerr << "orvanictl: a label needs 1 to 31 module characters of A-Z, 0-9 and _ (a digit takes 2)\n";
            return kExitUsage;
        }
    }
    // token carries a nested subcommand, and that subcommand's name is the action.
    if (request.command == "token") tool.action = app.get_subcommands().front()->get_subcommands().front()->get_name();
    // Tool usage is checked before the port lookup, so a bad combination gets help pointing at the
    // exact subcommand.
    if (IsToolCommand(request.command)) {
        if (std::string problem = ToolUsageError(request, tool); !problem.empty()) {
            const std::string name = request.command + (tool.action.empty() ? "" : " " + tool.action);
            std::cerr << "orvanictl: " << problem << "\nRun \"orvanictl " << name << " --help\" for usage.\n";
            return kExitUsage;
        }
    }
    // ports and generate --list need neither a module nor the settings file, so they return before
    // any port is looked up.
    if (request.command == "ports") return RunPorts(request, std::cout);
    if (request.command == "generate" && request.listTemplates)
        return ListTemplates(platform::ConfigFilePath(), std::cout, std::cerr);
    // OUT is checked here rather than by CLI11 because --list makes it optional.
    if (request.command == "generate" && request.file.empty()) {
        std::cerr << "orvanictl: generate needs the file to write (or --list)\n";
        return kExitUsage;
    }
    const std::string settingsFile = platform::SettingsFilePath();
    // The port from -p wins; the configured port fills in only when the command needs one and none
    // was given.
    if (IsUpdateCommand(request.command)) {
        if (UpdateCommandNeedsPort(request) && request.port.empty()) request.port = ConfiguredPort(settingsFile);
        if (UpdateCommandNeedsPort(request) && request.port.empty()) {
            std::cerr << "orvanictl: no port configured; give one with -p PORT (see \"orvanictl ports\")\n";
            return kExitUsage;
        }
        // One console check feeds both the UI and the update runner so that they agree on whether
        // stderr is a terminal.
        const bool terminal = platform::StandardErrorIsConsole();
        CConsoleUserInterface ui(std::cin, std::cerr, yes, terminal);
        return RunUpdateCommand(request, ui, std::cout, std::cerr, terminal);
    }
    if (IsToolCommand(request.command)) {
        CConsoleUserInterface ui(std::cin, std::cerr, yes, platform::StandardErrorIsConsole());
        ui.SetVerbose(verbose);
        // Tool commands that need no module run without a session, a port or the settings file.
        if (!ToolCommandNeedsModule(request, tool)) return RunTokenGenerate(tool, ui, std::cout);
        if (request.port.empty()) request.port = ConfiguredPort(settingsFile);
        if (request.port.empty()) {
            std::cerr << "orvanictl: no port configured; give one with -p PORT (see \"orvanictl ports\")\n";
            return kExitUsage;
        }
        // ui is declared before session, so session, which holds a reference to ui, is destroyed
        // first while its destructor still disconnects through it.
        CCtlSession session(ui, settingsFile);
        return RunToolCommand(session, request, tool, std::cout);
    }
    // Each setting counts as given when it was set on the command line; settings with none of them
    // only shows the stored values and needs no port.
    const bool anySetting = request.knob || request.level || request.distance || request.silence || request.fast;
    if (request.command == "settings" && !anySetting) return ShowStoredSettings(settingsFile, std::cout);
    if (request.port.empty()) request.port = ConfiguredPort(settingsFile);
    if (request.port.empty()) {
        std::cerr << "orvanictl: no port configured; give one with -p PORT (see \"orvanictl ports\")\n";
        return kExitUsage;
    }

    // As with the tool path, ui must outlive the session, which is why it is declared first.
    CConsoleUserInterface ui(std::cin, std::cerr, yes, platform::StandardErrorIsConsole());
    ui.SetVerbose(verbose);
    CCtlSession session(ui, settingsFile);
    return RunModuleCommand(session, request, std::cout);
}
