/*
 * Copies each group's command labels out of the content store: after waiting for the store's
 * readers, it locks one group at a time through a scoped holder that unlocks it when that loop
 * pass ends.
 */
#include "desk/model/code_content.h"

#include "desk/model/content_store.h"

namespace {

// Holds one group of the store for the copy.
class CHeldGroup {
public:
    CHeldGroup(CContentStore& store, int row) : store_(store), row_(row) { store_.LockGroup(row_); }
    ~CHeldGroup() { store_.UnlockGroup(row_); }
    CHeldGroup(const CHeldGroup&) = delete;
    CHeldGroup& operator=(const CHeldGroup&) = delete;

private:
    CContentStore& store_;
    int row_;
};

}  // namespace

CodeContent TakeCodeContent(CContentStore& store) {
    store.WaitForReaders();
    CodeContent content;
    for (int row = 0; row < model::kCommandGroupCount; ++row) {
        CHeldGroup held(store, row);
        GroupSnapshot group = store.GroupStateHeld(row);
        // A group whose count is unknown is skipped, so its label list stays empty.
        if (!group.countKnown) continue;
        auto& labels = content.groups[static_cast<std::size_t>(row)];
        for (int i = 0; i < group.count; ++i) labels.push_back(store.CommandStateHeld(row, i).label);
    }
    return content;
}
