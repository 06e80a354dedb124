// What code generation reads of the content store: the commands of groups 0
// to 16 with their labels.
//
// Taken once, before the template runs, so a template that loops back over
// the groups sees the same contents every time and the store's locks are not
// held while the output is written.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "desk/model/content_limits.h"

class CContentStore;

struct CodeContent {
    // Labels in the module's form ("CMD^B"), one per command; a group's
    // command count is the size of its list.
    std::array<std::vector<std::string>, model::kCommandGroupCount> groups;
};

// Waits until no reader holds the store, then copies groups 0..16, each under
// its group lock (blocking: a reader that is still filling a group is waited
// for). A group whose count is unknown counts as empty.
CodeContent TakeCodeContent(CContentStore& store);
