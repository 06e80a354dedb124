// The four workers of a front end, and starting the readers at connection.
#pragma once

#include <cstdint>

#include "desk/model/command_exporter_thread.h"
#include "desk/model/command_importer_thread.h"
#include "desk/model/command_reader_thread.h"
#include "desk/model/group_reader_thread.h"

struct CProgramWorkers {
    explicit CProgramWorkers(CProgramData& data)
        : groupReader(data), commandReader(data), exporter(data), importer(data) {}

    void SetNotify(IProgramNotify* notify) {
        groupReader.SetNotify(notify);
        commandReader.SetNotify(notify);
        exporter.SetNotify(notify);
        importer.SetNotify(notify);
    }
    // At connection: start the group reader and request it once; request the
    // command reader for `selectedRow` when a row is selected (it is started
    // when the group reader first completes). Returns the requests made (the
    // front end adds them to its busy count).
    int StartReaders(int selectedRow) {
        groupReader.Start();
        groupReader.Request(Void{});
        if (selectedRow < 0) return 1;
        commandReader.Request(selectedRow);
        return 2;
    }
    // At disconnection: the group reader, then the command reader.
    void StopReaders(const std::function<void()>& pump = {}) {
        groupReader.Stop(pump);
        commandReader.Stop(pump);
    }

    CGroupReaderThread groupReader;
    CCommandReaderThread commandReader;
    CCommandExporterThread exporter;
    CCommandImporterThread importer;
};
