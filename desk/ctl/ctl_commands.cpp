/*
 * Implements orvanictl's commands on top of a CCtlSession. RunModuleCommand connects, picks a
 * handler by command name, reads the module's contents into the store first when that handler
 * needs them, runs it and then disconnects. Handlers that act on one command keep the same order:
 * CommandExists checks the index against the store, session.Allowed checks that the module accepts
 * the command now, destructive ones ask Confirm, and only then is the store or module changed and
 * a result line written to out. A run also ends in failure when an error box was shown along the
 * way.
 */
#include "desk/ctl/ctl_commands.h"

#include <cstdio>
#include <functional>
#include <map>

#include "common/serial/port_enumeration.h"
#include "desk/ctl/ctl_generate.h"
#include "desk/ctl/module_listing.h"
#include "desk/model/command_label.h"
#include "desk/model/content_limits.h"
#include "desk/model/word_set_labels.h"

using namespace model;

namespace {

// A phase that timed out (nobody spoke) is offered again this many times at
// most, so `--yes` in a script cannot loop for ever.
constexpr int kMaxTrainingAttempts = 3;
// The number of languages a module with version ID 0 offers; modules from version ID 1 on offer
// kRecognitionLanguages.
constexpr int kLanguagesVersion0 = 4;

constexpr const char* kRemoveConfirm =
    "This operation will remove the selected command.\n\nAre you sure you want to proceed?";
constexpr const char* kEraseConfirm =
    "This operation will erase training data for the selected command.\n\nAre you sure you want to proceed?";
constexpr const char* kKeepTrainingQuestion =
    "Trained command is similar to existing command %d.\n\nKeep current training anyway?";
constexpr const char* kResetDone = "Reset completed successfully.";

// What one reset word means: the confirmation text, the module's reset code, and which parts of
// the store ClearAfterReset empties afterwards.
struct ResetKind {
    const char* confirm;
    std::int32_t what;
    bool commands;
    bool messages;
};
const std::map<std::string, ResetKind> kResets = {
    {"commands",
     {"This operation will delete all commands and groups you have defined.\n\nAre you sure you want to proceed?",
      CVoiceModule::kResetCommands, true, false}},
    {"messages",
     {"This operation will delete all messages you have recorded.\n\nAre you sure you want to proceed?",
      CVoiceModule::kResetMessages, false, true}},
    {"all",
     {"This operation will delete all defined commands and recorded messages.\n\nAre you sure you want to proceed?",
      CVoiceModule::kResetAll, true, true}},
};

// Builds the phrase used in result and error lines: index 3 in group 1 gives "command 3 of group
// 1".
std::string Where(int group, int index) {
    return "command " + std::to_string(index) + " of group " + std::to_string(group);
}

// A refusal is reported as cancelled, and the caller then returns failure without touching the
// module.
bool Confirm(CCtlSession& session, const char* text) {
    if (session.Ui().Ask(text, "Confirmation")) return true;
    session.Ui().Note("orvanictl: cancelled");
    return false;
}

// The command exists in the store (after the full read).
bool CommandExists(CCtlSession& session, int group, int index) {
    // Any negative index fails here, and a negative count prints as 0 in the message.
    int count = session.Data().store.CountOf(group);
    if (index >= 0 && index < count) return true;
    session.Ui().Note("orvanictl: group " + std::to_string(group) + " has no command " + std::to_string(index) +
                      " (it has " + std::to_string(std::max(count, 0)) + ")");
    return false;
}

int Info(CCtlSession& session, const CtlRequest& request, std::ostream& out) {
    CVoiceProxy* proxy = session.Data().module.CurrentTransport();
    const ConnectionState& state = session.Connection();
    // Without a current transport, the device and detail print as empty strings.
    std::string device = proxy ? proxy->GetDeviceName() : "";
    std::string detail = proxy ? proxy->GetDeviceDetail() : "";
    if (request.json) {
        out << InfoToJson(state, device, detail).dump(2) << "\n";
    } else {
        out << "Port:       " << state.port << "\n"
            << "Device:     " << device << "\n"
            << "Detail:     " << detail << "\n"
            << "Version ID: " << state.versionId << "\n"
            << "Language:   " << state.language << " (" << RecognitionLanguageName(state.language) << ")\n";
    }
    return kExitSuccess;
}

int List(CCtlSession& session, const CtlRequest& request, std::ostream& out, bool complete) {
    ModuleListing listing = CollectListing(session.Data().store, request.group);
    if (request.json) {
        out << ListingToJson(listing).dump(2) << "\n";
    } else {
        // A group below 0 (none given) is passed as the flag that lists every group.
        out << ListingToText(listing, request.group < 0);
    }
    // What could be read is listed (placeholders for the rest); a read that
    // failed on the way (reported above) still makes the run a failure for
    // scripts.
    return complete && listing.complete ? kExitSuccess : kExitFailure;
}

// Runs one command-file worker to its end.
template <class Worker>
int RunFileWorker(CCtlSession& session, Worker& worker, const std::string& path, const char* verb) {
    // Counted first, so the note below is added only when the worker failed without showing an
    // error box of its own.
    int errorsBefore = session.Ui().ErrorCount();
    // The path is set before the worker starts, and the worker is stopped only after WaitIdle
    // returns.
    worker.Request(path);
    worker.Start();
    session.Waiter().WaitIdle(worker);
    worker.Stop();
    if (worker.LastResult()) return kExitSuccess;
    if (session.Ui().ErrorCount() == errorsBefore)
        session.Ui().Note(std::string("orvanictl: could not ") + verb + " \"" + path + "\"");
    return kExitFailure;
}

int Export(CCtlSession& session, const CtlRequest& request) {
    if (!session.Allowed(kCmdExportCommands, -1, -1, "export needs a module with version ID 12 or more"))
        return kExitFailure;
    return RunFileWorker(session, session.Workers().exporter, request.file, "export to");
}

int Import(CCtlSession& session, const CtlRequest& request) {
    if (!session.Allowed(kCmdImportCommands, -1, -1, "import needs a module with version ID 12 or more"))
        return kExitFailure;
    return RunFileWorker(session, session.Workers().importer, request.file, "import");
}

int Add(CCtlSession& session, const CtlRequest& request, std::ostream& out) {
    const int g = request.group;
    if (!session.Allowed(kCmdAddCommand, g, -1, "no room for another command in group " + std::to_string(g)))
        return kExitFailure;
    // New commands go at the end: a group holding 3 commands gets command 3.
    int position = session.Data().store.CountOf(g);
    if (!session.Data().store.CreateCommand(session.Data().module, g, position)) return kExitFailure;
    out << "Added " << Where(g, position) << ".\n";
    return kExitSuccess;
}

int Insert(CCtlSession& session, const CtlRequest& request, std::ostream& out) {
    const int g = request.group;
    // Insert needs an existing index, and the new command is created at that index.
    if (!CommandExists(session, g, request.index)) return kExitFailure;
    if (!session.Allowed(kCmdInsertCommand, g, request.index,
                         "no room for another command in group " + std::to_string(g)))
        return kExitFailure;
    if (!session.Data().store.CreateCommand(session.Data().module, g, request.index)) return kExitFailure;
    out << "Inserted " << Where(g, request.index) << ".\n";
    return kExitSuccess;
}

int Remove(CCtlSession& session, const CtlRequest& request, std::ostream& out) {
    const int g = request.group;
    if (!CommandExists(session, g, request.index)) return kExitFailure;
    if (!session.Allowed(kCmdRemoveCommand, g, request.index, "cannot remove " + Where(g, request.index)))
        return kExitFailure;
    if (!Confirm(session, kRemoveConfirm)) return kExitFailure;
    if (!session.Data().store.RemoveCommand(session.Data().module, g, request.index)) return kExitFailure;
    out << "Removed " << Where(g, request.index) << ".\n";
    return kExitSuccess;
}

int Rename(CCtlSession& session, const CtlRequest& request, std::ostream& out) {
    const int g = request.group;
    if (!CommandExists(session, g, request.index)) return kExitFailure;
    if (!session.Allowed(kCmdRenameCommand, g, request.index, "cannot rename " + Where(g, request.index)))
        return kExitFailure;
    // The label is normalized first and then checked in encoded form, so the duplicate test and
    // the rename use the same text.
    std::string typed = NormalizeTypedLabel(request.label);
    if (!session.Data().store.LabelIsAcceptable(g, request.index, EncodeLabel(typed))) {
        session.Ui().Note("orvanictl: another command of group " + std::to_string(g) + " is already called " + typed);
        return kExitFailure;
    }
    if (!session.Data().store.Rename(session.Data().module, g, request.index, typed)) return kExitFailure;
    out << "Renamed " << Where(g, request.index) << " to " << typed << ".\n";
    return kExitSuccess;
}

int Erase(CCtlSession& session, const CtlRequest& request, std::ostream& out) {
    const int g = request.group;
    if (!CommandExists(session, g, request.index)) return kExitFailure;
    if (!session.Allowed(kCmdEraseTraining, g, request.index, Where(g, request.index) + " is not trained"))
        return kExitFailure;
    if (!Confirm(session, kEraseConfirm)) return kExitFailure;
    if (!session.Data().store.EraseTraining(session.Data().module, g, request.index)) return kExitFailure;
    out << "Erased the training of " << Where(g, request.index) << ".\n";
    return kExitSuccess;
}

// One phase of training as the training dialog runs it. True to go on.
bool TrainPhase(CCtlSession& session, int g, int i, int phase) {
    CContentStore& store = session.Data().store;
    CVoiceModule& module = session.Data().module;
    // Each attempt announces the phase. In phase 1 the command's training is erased before every
    // attempt, retries included.
    for (int attempt = 1;; ++attempt) {
        session.Ui().Note("Phase " + std::to_string(phase) + "/2: say the word for " + Where(g, i) +
                          " within 5 seconds.");
        if (phase == 1) store.EraseTraining(module, g, i);
        std::int32_t outcome = kOutcomeFailed;
        bool trained = store.TrainCommand(module, g, i, outcome);
        // Only a timeout is retried, and only on attempts 1 and 2 with the user's consent. A
        // timeout on the third attempt falls through and fails.
        if (!trained && outcome == kOutcomeTimedOut && attempt < kMaxTrainingAttempts &&
            session.Ui().Ask("Nobody spoke. Try phase " + std::to_string(phase) + " again?", "Confirmation"))
            continue;
        if (!trained || outcome == kOutcomeConflictUnknown) return false;
        if (outcome < -1) return true;  // no conflict
        // Any other outcome is taken as the number of the similar command: the module's message,
        // if any, is shown, and the user decides whether to keep the training.
        if (!module.MessageText().empty()) session.Ui().Note(module.MessageText());
        // 160 bytes hold the question with any int value, and snprintf truncates rather than
        // writing past the buffer.
        char question[160];
        std::snprintf(question, sizeof question, kKeepTrainingQuestion, static_cast<int>(outcome));
        return session.Ui().ShowMessage(question, "Warning", kIconWarning, kButtonsYesNo) == kResultYes;
    }
}

int Train(CCtlSession& session, const CtlRequest& request, std::ostream& out) {
    const int g = request.group;
    const int i = request.index;
    if (!CommandExists(session, g, i)) return kExitFailure;
    if (!session.Allowed(kCmdTrainCommand, g, i, Where(g, i) + " is already trained (erase it first)"))
        return kExitFailure;
    // Both phases must succeed. A failed or rejected phase erases the training, so no partial
    // training is left.
    for (int phase = 1; phase <= 2; ++phase) {
        if (!TrainPhase(session, g, i, phase)) {
            session.Data().store.EraseTraining(session.Data().module, g, i);
            session.Ui().Note("orvanictl: training of " + Where(g, i) + " not kept");
            return kExitFailure;
        }
    }
    CommandSnapshot c;
    session.Data().store.TryReadCommand(g, i, c);
    // valueA is printed as the number of trainings and valueB as the similar command, as read back
    // from the store.
    out << "Trained " << Where(g, i) << " (" << c.valueA << " trainings";
    if (c.conflict) out << ", similar to " << c.valueB;
    out << ").\n";
    return kExitSuccess;
}

int Test(CCtlSession& session, const CtlRequest& request, std::ostream& out) {
    const int row = request.group;
    if (!session.Allowed(kCmdTestGroup, row, -1, "nothing to test in group " + std::to_string(row)))
        return kExitFailure;
    std::int32_t outcome = session.Data().store.Test(session.Data().module, row);
    if (outcome == kOutcomeFailed || outcome == kOutcomeConflictUnknown) return kExitFailure;
    CommandSnapshot c;
    // In a command group row a negative outcome is a trigger word: outcome -1 is word 0 and -3 is
    // word 2.
    if (IsCommandGroupRow(row) && outcome < 0) {
        out << "Recognized trigger word " << (-outcome - 1) << ".\n";
    } else {
        // Otherwise the outcome is the recognized index, and its label is read from the store.
        session.Data().store.TryReadCommand(row, outcome, c);
        out << "Recognized " << (IsCommandGroupRow(row) ? "command " : "word ") << outcome << " ("
            << DecodeLabel(c.label) << ").\n";
    }
    return kExitSuccess;
}

int Reset(CCtlSession& session, const CtlRequest& request) {
    // at throws std::out_of_range for any word other than the three in kResets.
    const ResetKind& kind = kResets.at(request.what);
    if (!session.Allowed(kCmdResetAll, -1, -1, "cannot reset now")) return kExitFailure;
    if (!Confirm(session, kind.confirm)) return kExitFailure;
    if (!session.Data().module.ResetMemory(kind.what)) return kExitFailure;
    // The store drops what the module just erased, so later reads in this run do not show deleted
    // commands or messages.
    session.Data().store.ClearAfterReset(kind.commands, kind.messages);
    session.Ui().ShowMessage(kResetDone, "Information", kIconInformation);
    return kExitSuccess;
}

void PrintSettings(const RecognitionSettings& s, std::ostream& out) {
    // Indexed by the 0-based micDistance, so it must be 0, 1 or 2; the output shows it 1-based.
    static const char* kDistances[] = {"headset", "arm's length", "far"};
    // Trailing silence is shown in milliseconds as (value + 4) * 25: 0 gives 100 ms and 8 gives
    // 300 ms.
    out << "Knob (confidence):   " << s.knob << "\n"
        << "Level (strictness):  " << s.level << "\n"
        << "Microphone distance: " << s.micDistance + 1 << " (" << kDistances[s.micDistance] << ")\n"
        << "Trailing silence:    " << s.trailingSilence << " (" << (s.trailingSilence + 4) * 25 << " ms)\n"
        << "Fast recognition:    " << s.fastRecognition << "\n";
}

int Settings(CCtlSession& session, const CtlRequest& request, std::ostream& out) {
    // Starts from the stored settings, so options that are not given keep their saved values.
    RecognitionSettings s = LoadRecognitionSettings(session.SettingsFile());
    if (request.knob) s.knob = *request.knob;
    if (request.level) s.level = *request.level;
    // --distance is 1-based on the command line and stored 0-based.
    if (request.distance) s.micDistance = *request.distance - 1;
    if (request.silence) s.trailingSilence = *request.silence;
    if (request.fast) s.fastRecognition = *request.fast;
    // Settings are applied first and saved only once the module took them, so a rejected value
    // never reaches the settings file. A failed save is only a note, and the command still
    // succeeds.
    if (!ApplyRecognitionSettings(session.Data().module, s, session.Connection().versionId)) return kExitFailure;
    // Applied settings are kept, so the next connection applies them again.
    if (!SaveRecognitionSettings(session.SettingsFile(), s))
        session.Ui().Note("orvanictl: applied, but could not save the settings in " + session.SettingsFile());
    PrintSettings(s, out);
    return kExitSuccess;
}

int Language(CCtlSession& session, const CtlRequest& request, std::ostream& out) {
    const ConnectionState& state = session.Connection();
    int language = state.language;
    if (request.language) {
        // The range is checked before asking the module: version ID 0 offers 4 languages, 0 to 3.
        const int available = state.versionId >= 1 ? kRecognitionLanguages : kLanguagesVersion0;
        if (*request.language >= available) {
            session.Ui().Note("orvanictl: this module offers languages 0 to " + std::to_string(available - 1));
            return kExitFailure;
        }
        if (!session.Allowed(kCmdSetLanguage, -1, -1, "cannot set the language now")) return kExitFailure;
        if (!session.Data().module.SetLanguage(*request.language)) return kExitFailure;
        // The printed language changes only after SetLanguage succeeded. Without the option, the
        // connection's current language is printed.
        language = *request.language;
    }
    out << "Language: " << language << " (" << RecognitionLanguageName(language) << ")\n";
    return kExitSuccess;
}

}  // namespace

// Prints one tab-separated line per port; the request is not used.
int RunPorts(const CtlRequest& request, std::ostream& out) {
    (void)request;
    for (const PortRecord& port : ListPortRecords()) {
        out << port.portName << "\t" << port.friendlyName << "\t" << port.hardwareId << "\n";
    }
    return kExitSuccess;
}

// Reads only the settings file, with no connection.
int ShowStoredSettings(const std::string& settingsFile, std::ostream& out) {
    PrintSettings(LoadRecognitionSettings(settingsFile), out);
    return kExitSuccess;
}

int RunModuleCommand(CCtlSession& session, const CtlRequest& request, std::ostream& out) {
    // Counted from before the connection: a step of it that failed (a
    // recognition setting the module did not take) is an error the user was
    // shown, even though the connection went on.
    const int errorsBefore = session.Ui().ErrorCount();
    // A failed connection ends the run with failure before any handler runs.
    if (!session.Connect(request.port)) return kExitFailure;
    bool complete = true;
    struct Handler {
        bool readsContents;  // the module's contents are read before it runs
        std::function<int()> run;
    };
    // The lambdas capture by reference, so List sees the complete flag that ReadAll sets just
    // before it runs.
    const std::map<std::string, Handler> handlers = {
        {"info", {false, [&] { return Info(session, request, out); }}},
        {"list", {true, [&] { return List(session, request, out, complete); }}},
        {"export", {true, [&] { return Export(session, request); }}},
        {"import", {true, [&] { return Import(session, request); }}},
        {"add", {true, [&] { return Add(session, request, out); }}},
        {"insert", {true, [&] { return Insert(session, request, out); }}},
        {"remove", {true, [&] { return Remove(session, request, out); }}},
        {"rename", {true, [&] { return Rename(session, request, out); }}},
        {"erase", {true, [&] { return Erase(session, request, out); }}},
        {"train", {true, [&] { return Train(session, request, out); }}},
        {"test", {true, [&] { return Test(session, request, out); }}},
        {"reset", {false, [&] { return Reset(session, request); }}},
        {"settings", {false, [&] { return Settings(session, request, out); }}},
        {"language", {false, [&] { return Language(session, request, out); }}},
        {"generate", {true, [&] { return GenerateCodeCommand(session, request, out); }}},
    };
    // An unknown command name gives kExitUsage, and the session is still disconnected.
    int code = kExitUsage;
    if (auto it = handlers.find(request.command); it != handlers.end()) {
        if (it->second.readsContents) {
            // Reading starts at the requested group when it is a valid row, otherwise at row 0.
            const int first = (request.group >= 0 && request.group < kRowCount) ? request.group : 0;
            complete = session.ReadAll(first);
        }
        code = it->second.run();
    }
    session.Disconnect();
    // An error shown on the way (a failed read, a failed step, a setting not
    // restored while disconnecting) makes the run a failure even when the
    // command itself could go on.
    if (code == kExitSuccess && session.Ui().ErrorCount() > errorsBefore) code = kExitFailure;
    return code;
}
