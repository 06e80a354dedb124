// CCommandImporterThread: reads one command file into the module on a thread
// of its own (see command_exporter_thread.h).
#pragma once

#include <atomic>
#include <string>

#include "desk/model/program_thread.h"

class CCommandImporterThread : public CProgramThreadImpl<CCommandImporterThread, std::string> {
public:
    explicit CCommandImporterThread(CProgramData& data) : CProgramThreadImpl(data, "CCommandImporterThread") {}
    ~CCommandImporterThread() { Stop(); }

    // path: the file to read.
    void Work(const std::string& path);
    // Result of the last pass (yes when the whole file was applied).
    bool LastResult() const { return lastResult_.load(); }

private:
    std::atomic<bool> lastResult_{false};
};
