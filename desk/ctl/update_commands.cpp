/*
 * Runs the build-data, download and update-firmware commands. RunUpdateCommand creates one console
 * progress view on the error stream and one interrupt scope, then dispatches by command name. Each
 * path drives a child process through CChildRunner with CInterruptScope::Pump. build-data imports
 * the projects and builds them, rebuilding once if the user accepts a warning, then copies the
 * result to PREFIX.hex and prints its rows. update-firmware checks the file and prints its row;
 * unless only checking, it passes the file to the same Download path as download.
 */
#include "desk/ctl/update_commands.h"

#include <atomic>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "common/platform/atomic_file.h"
#include "common/platform/child_runner.h"
#include "common/platform/paths.h"
#include "desk/ctl/console_update_view.h"
#include "desk/ctl/interrupt_scope.h"
#include "desk/update/data_build.h"
#include "desk/update/download_job.h"
#include "desk/update/firmware_file.h"
#include "desk/update/update_texts.h"

namespace {

// Resolves a path against the current folder and normalizes it, so "a/../data.qxp" from /home/u
// becomes /home/u/data.qxp; if the filesystem call reports an error, the path comes back
// unchanged.
std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

int Cancelled(CConsoleUserInterface& ui) {
    ui.Note(std::string("orvanictl: ") + update::kTextCanceled);
    return kExitCancelled;
}

// A cancelled result or a Ctrl+C seen by the interrupt scope counts as cancellation even when the
// child reported some other error; only otherwise is the failure text shown and exit 1 returned.
int CancelledOrFailed(platform::ResultWord result, const std::string& failureText, CConsoleUserInterface& ui) {
    if (result == platform::kErrorCancelled || CInterruptScope::Interrupted()) return Cancelled(ui);
    ui.ShowMessage(failureText, update::kCaptionError, kIconError);
    return kExitFailure;
}

// JSON output is one object holding the hex path and a rows array; plain text prints only
// tab-separated index and label lines, without the hex path.
void PrintRows(const std::string& hexFile, const std::vector<update::ResultRow>& rows, bool json, std::ostream& out) {
    if (json) {
        nlohmann::ordered_json document;
        document["hex"] = hexFile;
        document["rows"] = nlohmann::ordered_json::array();
        for (const update::ResultRow& row : rows)
            document["rows"].push_back({{"index", row.index}, {"label", row.label}});
        out << document.dump(2) << "\n";
        return;
    }
    for (const update::ResultRow& row : rows) out << row.index << "\t" << row.label << "\n";
}

// Import gets the absolute path, but the notes quote the file as the user typed it. A duplicate is
// only noted, while a second sound table or an unsupported file stops with a usage exit before
// anything is built.
int BuildData(const CtlRequest& request, CConsoleUserInterface& ui, std::ostream& out, CConsoleUpdateView& view) {
    update::CDataProjectList projects;
    for (const std::string& file : request.files) {
        switch (projects.Import(Absolute(file))) {
            case update::ImportOutcome::kAdded: break;
            case update::ImportOutcome::kAlreadyListed:
                ui.Note("orvanictl: \"" + file + "\" is listed twice; it is built once");
                break;
            case update::ImportOutcome::kSecondSoundTable:
                ui.Note("orvanictl: \"" + file + "\": custom data holds one sound table project (*.qxp) at most");
                return kExitUsage;
            case update::ImportOutcome::kUnsupported:
                ui.Note("orvanictl: \"" + file + "\" is no project of a supported kind (*.qxp, *.rsc, *.amc)");
                return kExitUsage;
        }
    }
    update::CDataBuildJob job(platform::ProgramFolder());
    platform::CChildRunner runner;
    // A kBuildChanged result asks the user first; only after OK is the build repeated, with the
    // third argument set to true.
    int result = job.Build(projects, request.oldFormat, false, view, runner, CInterruptScope::Pump(runner));
    if (result == update::kBuildChanged) {
        const MessageResult answer = ui.ShowMessage(view.Status() + update::kTextContinueAnyway,
                                                    update::kCaptionWarning, kIconWarning, kButtonsOkCancel);
        // The interrupt check comes after the question, so a Ctrl+C during the prompt exits 3
        // (cancelled) rather than 1 like a refused prompt.
        if (CInterruptScope::Interrupted()) return Cancelled(ui);
        if (answer != kResultOk) return kExitFailure;
        result = job.Build(projects, request.oldFormat, true, view, runner, CInterruptScope::Pump(runner));
    }
    if (result != update::kBuildSucceeded)
        return CancelledOrFailed(job.LastError(), update::BuildFailureText(job.LastError()), ui);

    // Without -o the output is "userdata.hex" in the current folder, made absolute for the
    // messages and the JSON.
    const std::string prefix = request.outputPrefix.empty() ? kDefaultDataPrefix : request.outputPrefix;
    const std::string hexFile = Absolute(prefix + ".hex");
    std::string image;
    // The short-circuit skips the write when the read failed; either way the last platform error
    // is reported with the hex path.
    if (!platform::ReadWholeFile(job.DownloadFile(), image) || !platform::WriteFileAtomically(hexFile, image)) {
        ui.ShowMessage("Could not write \"" + hexFile + "\":\n" + platform::ErrorText(platform::LastError()),
                       update::kCaptionError, kIconError);
        return kExitFailure;
    }
    PrintRows(hexFile, job.Rows(), request.json, out);
    return kExitSuccess;
}

int Download(const CtlRequest& request, const std::string& file, bool firmware, CConsoleUserInterface& ui,
             CConsoleUpdateView& view) {
    update::DownloadRequest download;
    download.programFolder = platform::ProgramFolder();
    download.port = request.port;
    download.file = Absolute(file);
    download.slowTransfer = request.slow;
    download.firmware = firmware;
    // Checked before the child starts, so a Ctrl+C during earlier steps such as the firmware check
    // never begins a transfer.
    if (CInterruptScope::Interrupted()) return Cancelled(ui);
    platform::CChildRunner runner;
    const platform::ResultWord result = update::RunDownload(download, view, runner, CInterruptScope::Pump(runner));
    if (platform::ChildSucceeded(result)) return kExitSuccess;
    return CancelledOrFailed(result, update::DownloadFailureText(result), ui);
}

int UpdateFirmware(const CtlRequest& request, CConsoleUserInterface& ui, std::ostream& out,
                   CConsoleUpdateView& view) {
    // front() needs a non-empty file list.
    const std::string path = Absolute(request.files.front());
    update::CFirmwareUpdate firmware;
    const update::FirmwareFileCheck& check = firmware.Load(path, view);
    // The row is printed before validity is judged, so the user sees what the file claims even
    // when the command then fails.
    if (check.hasRow) out << check.IndexText() << "\t" << check.description << "\n";
    if (!check.Valid() || firmware.DownloadFile().empty()) return kExitFailure;
    // With --check-only a valid file ends here with success and no port is used, which is why
    // UpdateCommandNeedsPort excludes that case.
    if (request.checkOnly) return kExitSuccess;
    return Download(request, firmware.DownloadFile(), true, ui, view);
}

}  // namespace

bool IsUpdateCommand(const std::string& command) {
    return command == "build-data" || command == "download" || command == "update-firmware";
}

bool UpdateCommandNeedsPort(const CtlRequest& request) {
    return request.command == "download" || (request.command == "update-firmware" && !request.checkOnly);
}

// The view and the interrupt scope live for the whole command; a name matching none of the three
// returns the usage exit.
int RunUpdateCommand(const CtlRequest& request, CConsoleUserInterface& ui, std::ostream& out, std::ostream& err,
                     bool drawBar) {
    CConsoleUpdateView view(err, drawBar);
    CInterruptScope interrupt;
    if (request.command == "build-data") return BuildData(request, ui, out, view);
    if (request.command == "download") return Download(request, request.files.front(), false, ui, view);
    if (request.command == "update-firmware") return UpdateFirmware(request, ui, out, view);
    return kExitUsage;
}
