// CGroupReaderThread: reads the group mask, the sound table and every group
// and grammar count into the content store (one pass per request).
#pragma once

#include "desk/model/program_thread.h"

class CGroupReaderThread : public CProgramThreadImpl<CGroupReaderThread, Void> {
public:
    explicit CGroupReaderThread(CProgramData& data) : CProgramThreadImpl(data, "CGroupReaderThread") {}
    ~CGroupReaderThread() { Stop(); }

    void Work(const Void&);
};
