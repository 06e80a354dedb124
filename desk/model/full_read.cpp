/*
 * Runs the group reader to completion, then the command reader from firstRow, blocking on the
 * waiter each time; reports whether the store's groups ended complete.
 */
#include "desk/model/full_read.h"

#include "desk/model/program_data.h"

bool ReadAllContents(CProgramWorkers& workers, CWorkerWaiter& waiter, int firstRow) {
    workers.groupReader.Start();
    workers.groupReader.Request(Void{});
    waiter.WaitIdle(workers.groupReader);
    workers.commandReader.Request(firstRow);
    workers.commandReader.Start();
    waiter.WaitIdle(workers.commandReader);
    return workers.groupReader.Data().store.ContentComplete();
}
