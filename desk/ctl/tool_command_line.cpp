/*
 * Registers the pins, dial, token and lipsync subcommands on a CLI11 app and binds each positional
 * argument and option straight to a field of ToolRequest, with the --json flags going to
 * CtlRequest instead. CLI11 enforces the range checks given here while it parses. Limits that
 * depend on another option, such as 4-bit token numbers or a module's pin count, are not checked
 * here. After every footer is set, the shared exit-code line is appended to each command's help.
 */
#include "desk/ctl/tool_command_line.h"

void AddToolCommands(CLI::App& app, CtlRequest& request, ToolRequest& tool) {
    auto* pins = app.add_subcommand("pins", "read every I/O pin, or set one pin's mode");
    // The range allows six pins whatever the module is; Pins rejects a pin above the connected
    // module's count once its version ID is known.
    pins->add_option("PIN", tool.pin, "pin 1 to 6 (IO1..IO6; modules before version ID 8 have three)")
        ->check(CLI::Range(1, 6));
    pins->add_option("MODE", tool.mode,
                     "0 Output Low, 1 Output High, 2 Input Hi-Z, 3 Input Strong PU, 4 Input Weak PU")
        ->check(CLI::Range(0, 4));
    pins->add_flag("--json", request.json, "print JSON");
    pins->footer("Prints \"Pin IOn - Value: c\" per pin: 1, 0, or ? when the read failed. Without PIN and MODE "
                 "every pin is read, in mode 4 (a pin is read by making it an input). An output shows the level "
                 "it drives.");
    auto* dial = app.add_subcommand("dial", "dial a phone number with DTMF tones, or play the dial tone");
    dial->add_option("NUMBER", tool.number, "0-9, *, #, A-D; a comma pauses one second; \"tone\": the dial tone")
        ->required();
    dial->add_option("--duration", tool.durationMs, "tone length in ms (default 120), rounded to 40 to 1280 in "
                                                    "steps of 40");
    dial->footer("Other characters (spaces, dashes, lower-case letters) are left out, as the dialer does.");
    auto* token = app.add_subcommand("token", "send, listen for or generate sonic tokens");
    // Exactly one of send, listen or generate must follow token, so a bare "token" is a usage
    // error.
    token->require_subcommand(1, 1);
    // Options that a token subcommand does not know are handed on to the token command for
    // matching.
    token->fallthrough();
    auto* send = token->add_subcommand("send", "send one token");
    // Only the 8-bit limit of 255 is checked here; the 15 limit without --long depends on another
    // flag and is left to ToolUsageError.
    send->add_option("INDEX", tool.index, "0 to 15, or 0 to 255 with --long")->required()->check(CLI::Range(0, 255));
    send->add_flag("--long", tool.longTokens, "8-bit tokens (default: 4-bit)");
    send->add_option("--delay", tool.delayMs, "ms 0 to 28090: mix the token into the next sound played")
        ->check(CLI::Range(0, model::kLongestTokenTimeMs));
    auto* listen = token->add_subcommand("listen", "listen for tokens and print each one heard");
    listen->add_flag("--long", tool.longTokens, "8-bit tokens (default: 4-bit)");
    listen->add_option("--rejection", tool.rejection, "rejection level 0 to 2 (default 1)")
        ->check(CLI::Range(model::kLowestRejection, model::kHighestRejection));
    // Zero stays allowed because TokenListen takes a timeout of 0 to mean listening continuously
    // until Ctrl+C.
    listen->add_option("--timeout", tool.timeoutMs, "ms 1 to 28090: listen once; 0 (default): until Ctrl+C")
        ->check(CLI::Range(0, model::kLongestTokenTimeMs));
    listen->add_flag("--json", request.json, "print one JSON object per token");
    listen->footer("Prints \"Received Token N\" (once; exit 1 when the time ran out) or \"Received Token N. Now "
                   "listening...\" per token until Ctrl+C, which stops the module's listening and exits 3.");
    auto* generate = token->add_subcommand("generate", "write token wave files ROOT_NNN.wav (no module needed)");
    generate->add_option("FIRST", tool.first, "first token")->required()->check(CLI::Range(0, 255));
    generate->add_option("LAST", tool.last, "last token")->required()->check(CLI::Range(0, 255));
    generate->add_option("ROOT", tool.root, "path and name prefix of the files")->required();
    generate->add_flag("--long", tool.longTokens, "8-bit tokens (default: 4-bit, 0 to 15)");
    auto* lipsync = app.add_subcommand("lipsync", "real-time lip-sync: print mouth positions (0-31), one a line");
    lipsync->add_option("--threshold", tool.threshold, "0 to 1023 (default 270)")
        ->check(CLI::Range(model::kLowestLipsyncThreshold, model::kHighestLipsyncThreshold));
    lipsync->add_option("--timeout", tool.timeoutSeconds, "seconds 1 to 255; 0 (default): until Ctrl+C")
        ->check(CLI::Range(0, model::kLongestLipsyncTimeout));
    lipsync->add_flag("--json", request.json, "print one JSON object per position");
    lipsync->footer("Ends with 0 when the module's timeout runs out, 1 when a reading fails, 3 on Ctrl+C.");
    // This runs after all footers are set so the exit-code line lands last; send and generate have
    // no footer and get only that line.
    for (CLI::App* command : {pins, dial, send, listen, generate, lipsync}) {
        const std::string text = command->get_footer();
        // An empty footer gets no leading newline, so the help does not start with a blank line.
        command->footer((text.empty() ? "" : text + "\n") +
                        "Exit codes: 0 done, 1 failed, 2 usage, 3 interrupted (Ctrl+C).");
    }
}

