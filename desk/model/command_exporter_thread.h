// CCommandExporterThread and CCommandImporterThread: one command file each,
// on a thread of their own, with the main window disabled while they run.
// Once started, a file procedure runs to its end (it does not consult
// KeepGoing).
#pragma once

#include <atomic>
#include <string>

#include "desk/model/program_thread.h"

class CCommandExporterThread : public CProgramThreadImpl<CCommandExporterThread, std::string> {
public:
    explicit CCommandExporterThread(CProgramData& data) : CProgramThreadImpl(data, "CCommandExporterThread") {}
    ~CCommandExporterThread() { Stop(); }

    // path: the file to write.
    void Work(const std::string& path);
    // Result of the last pass (yes when every command was exported).
    bool LastResult() const { return lastResult_.load(); }

private:
    std::atomic<bool> lastResult_{false};
};
