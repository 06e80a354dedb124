// CCommandReaderThread: reads the commands of the requested group-list row
// first, then of every other row (wrapping round), skipping what is loaded;
// switching rows later is then instant.
#pragma once

#include "desk/model/program_thread.h"

class CCommandReaderThread : public CProgramThreadImpl<CCommandReaderThread, int> {
public:
    explicit CCommandReaderThread(CProgramData& data) : CProgramThreadImpl(data, "CCommandReaderThread") {}
    ~CCommandReaderThread() { Stop(); }

    // row: the group-list row to read first.
    void Work(const int& row);

private:
    // False when a count read failed (ends the pass).
    bool ReadRow(int row, std::uint32_t range);
};
