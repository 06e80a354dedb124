/*
 * Runs the command-file export and import as the Work step of their worker threads. Each one
 * fetches the shared program data and hands its store, module and progress tracker to the file
 * procedure with the main window disabled, then stores the outcome in the atomic flag that
 * LastResult reads.
 */
#include "desk/model/command_exporter_thread.h"
#include "desk/model/command_file.h"
#include "desk/model/command_importer_thread.h"
#include "desk/model/program_data.h"

namespace {

// Disables the main window for the procedure and enables it again unless it
// was disabled before.
template <class Procedure>
bool WithMainWindowDisabled(IProgramNotify* notify, Procedure procedure) {
    // Without a notify object the procedure still runs, but no window state is read or changed.
    bool wasEnabled = notify ? notify->EnableMainWindow(false) : false;
    bool result = procedure();
    if (notify && wasEnabled) notify->EnableMainWindow(true);
    return result;
}

}  // namespace

void CCommandExporterThread::Work(const std::string& path) {
    CProgramData& data = Data();
    lastResult_ = WithMainWindowDisabled(
        Notify(), [&] { return ExportCommandFile(data.store, path, data.module, data.progress); });
}

void CCommandImporterThread::Work(const std::string& path) {
    CProgramData& data = Data();
    lastResult_ = WithMainWindowDisabled(
        Notify(), [&] { return ImportCommandFile(data.store, path, data.module, data.progress); });
}
