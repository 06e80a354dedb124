#include "desk/model/group_reader_thread.h"

#include "desk/model/program_data.h"
#include "desk/model/progress_range.h"

using namespace model;

namespace {
// Steps besides one per grammar: start, mask, sound table, 17 groups.
constexpr std::uint32_t kFixedSteps = 20;
}  // namespace

void CGroupReaderThread::Work(const Void&) {
    CProgramData& data = Data();
    CContentStore& store = data.store;
    CVoiceModule& module = data.module;
    const int grammars = store.GrammarCount();
    CProgressRange range(data.progress, static_cast<std::uint32_t>(grammars) + kFixedSteps);
    range.Advance();
    std::uint32_t mask = 0;
    if (!module.ReadGroupMask(mask)) return;
    if (!KeepGoing()) return;
    range.Advance();
    if (store.Features().soundTable) store.ReadSoundTable(module);
    if (!KeepGoing()) return;
    range.Advance();
    for (int row = 0; row < kCommandGroupCount; ++row) {
        if (mask & (1u << row)) {
            // A failed count leaves the row unknown (the module layer has
            // said why); the pass goes on, only a failed mask read ends it.
            store.ReadGroupCount(module, row);
        } else {
            store.ClearGroup(row);
        }
        if (!KeepGoing()) return;
        range.Advance();
    }
    for (int grammar = 0; grammar < grammars; ++grammar) {
        store.ReadGrammarWordCount(module, grammar);
        if (!KeepGoing()) return;
        range.Advance();
    }
}
