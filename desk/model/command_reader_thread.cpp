/*
 * Loads the module's contents into the content store on a worker thread, one group-list row at a
 * time. It starts at the requested row and wraps round to the rows before it. Each row takes one
 * share of a progress range, and a group row splits its work further among its commands.
 */
#include "desk/model/command_reader_thread.h"

#include "desk/model/program_data.h"
#include "desk/model/progress_range.h"

using namespace model;

bool CCommandReaderThread::ReadRow(int row, std::uint32_t range) {
    CProgramData& data = Data();
    CContentStore& store = data.store;
    CVoiceModule& module = data.module;
    if (row == kSoundTableRow || IsWordSetRow(row)) {
        // The sound table is read by the group reader; word sets are fixed labels.
        data.progress.Advance(range);
    } else if (row == kMessageRow) {
        data.progress.Advance(range);
        // A module without the message feature has no slots to read, but the row still counts as
        // done.
        if (!store.Features().messages) return true;
        CProgressRange slots(data.progress, kMessageSlots);
        for (int slot = 0; slot < kMessageSlots && KeepGoing(); ++slot) {
            store.ReadMessageSlot(module, slot);
            slots.Advance();
        }
    } else if (IsGrammarRow(row)) {
        store.ReadGrammarWords(module, row);
        data.progress.Advance(range);
    } else {
        int count = store.ReadGroupCount(module, row);
        data.progress.Advance(range);
        // A negative count marks a failed read, and Work ends the whole pass on it.
        if (count < 0) return false;
        CProgressRange commands(data.progress, static_cast<std::uint32_t>(count));
        // The count may change under us (a command added or removed).
        for (int index = 0; index < store.CountWait(row); ++index) {
            if (!KeepGoing()) break;
            commands.Advance();
            store.ReadCommand(module, row, index);
        }
    }
    return true;
}

void CCommandReaderThread::Work(const int& first) {
    CProgramData& data = Data();
    const int rows = data.store.GrammarCount() + kFirstGrammarRow;
    // An out-of-range first row falls back to row 0. With 23 rows, first 5 reads rows 5..22 and
    // then 0..4.
    const int start = (first >= 0 && first < rows) ? first : 0;
    CProgressRange range(data.progress, static_cast<std::uint32_t>(rows));
    for (int k = 0; k < rows; ++k) {
        if (!KeepGoing()) break;
        if (!ReadRow((start + k) % rows, range.Handle())) break;
    }
}
