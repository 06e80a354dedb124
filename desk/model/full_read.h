// A full read of the module's contents without an event loop: the group
// reader, then the command reader from one row over every row, waiting for
// each (orvanictl, benchmarks, tests). The workers' notify target must be
// `waiter`.
#pragma once

#include "desk/model/program_workers.h"
#include "desk/model/worker_waiter.h"

// True when the store's command groups are complete afterwards.
bool ReadAllContents(CProgramWorkers& workers, CWorkerWaiter& waiter, int firstRow = 0);
